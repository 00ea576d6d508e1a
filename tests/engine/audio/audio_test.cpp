/*
 * Checks sound from scene components down to the samples. Sources start and stop voices on a
 * shared Audio, which by default sends them to a recording backend, so tests read its list of
 * events instead of listening. Order matters in the fixture: Audio is handed to the engine before
 * the scene loads, because sources start playing during the load. The later tests need no scene of
 * their own kind: they refuse a bad clip name and examine the synthesised samples directly.
 */
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/engine_hum.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/audio/synth.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine.provide(&audio);
        ASSERT_TRUE(h.load("AudioYard")) << h.error;
    }
    // Shuts the engine down while both members are still whole, so sources can stop their voices
    // on a live Audio.
    void TearDown() override { h.engine.shutdown(); }
    SoundSource& source(const char* path) { return h.get<SoundSource>(path); }

    Audio audio;  // outlives the scene's destroyed hooks
    Harness h;
};

TEST_F(AudioTest, SourcePlaysWhileEnabledAndStopsWhenDisabled) {
    EXPECT_TRUE(source("Truck").playing());
    EXPECT_FALSE(source("Missile").playing());
    source("Missile").setEnabled(true);
    EXPECT_TRUE(source("Missile").playing());
    h.object("Missile").setActive(false);
    EXPECT_FALSE(source("Missile").playing());
    h.object("Missile").setActive(true);
    EXPECT_TRUE(source("Missile").playing());
    source("Missile").setEnabled(false);
    EXPECT_FALSE(source("Missile").playing());
    // A source plays only while it is enabled and its object is active. Both ways of turning it on
    // start the clip anew, hence two plays: one from enabling, one from reactivating the object.
    EXPECT_EQ(audio.playCount("missile_flight"), 2);
    const auto& events = audio.recorder().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, RecordingBackend::Event::Stop);
}

TEST_F(AudioTest, ClipThatDoesNotLoopEndsAfterItsLengthInRealTime) {
    h.engine.time().setTimeScale(0.001f);  // sounds do not slow down with the game
    const float seconds = audio.clip("warning")->seconds();
    // Two frames short of the clip's end, then four more to land past it. The cast can drop up to
    // one frame, and the margin of two on each side covers that.
    h.frames(static_cast<int>(seconds * 60) - 2);
    EXPECT_TRUE(source("Horn").playing());
    h.frames(4);
    EXPECT_FALSE(source("Horn").playing());
    EXPECT_TRUE(source("Truck").playing());  // a loop goes on
}

TEST_F(AudioTest, HeardVolumeIsSourceVolumeTimesMaster) {
    EXPECT_FLOAT_EQ(source("Truck").mixedVolume(), 0.5f);
    // Heard volume is a product: 0.5 x 0.5 = 0.25 here, and 0.8 x 0.5 = 0.4 once the source is
    // raised.
    audio.setVolume(0.5f);
    EXPECT_FLOAT_EQ(source("Truck").mixedVolume(), 0.25f);
    source("Truck").setVolume(0.8f);
    source("Truck").setPitch(1.5f);
    EXPECT_FLOAT_EQ(source("Truck").mixedVolume(), 0.4f);
    audio.setVolume(0);
    EXPECT_EQ(source("Truck").mixedVolume(), 0.0f);
    const auto& last = audio.recorder().events().back();
    EXPECT_EQ(last.kind, RecordingBackend::Event::Master);
    EXPECT_EQ(last.volume, 0.0f);
    // The event just before the last is still the pitch change. The master volume therefore
    // reaches the device as one event of its own, with no adjustment sent for each voice.
    const auto& adjust = audio.recorder().events()[audio.recorder().events().size() - 2];
    EXPECT_EQ(adjust.kind, RecordingBackend::Event::Adjust);
    EXPECT_FLOAT_EQ(adjust.pitch, 1.5f);
}

TEST_F(AudioTest, OneShotsAreCountedAndPlayOverTheSource) {
    auto& coins = source("Coins");
    // One-shots do not make the source count as playing its own clip, and they can overlap.
    EXPECT_FALSE(coins.playing());
    coins.playOneShot("coin");
    coins.playOneShot(SoundClip{"coin"}, 0.5f);
    EXPECT_EQ(coins.oneShots(), 2);
    EXPECT_EQ(audio.playCount("coin"), 2);
    const auto& last = audio.recorder().events().back();
    EXPECT_EQ(last.clip, "coin");
    EXPECT_FALSE(last.loop);
    // Less than the 0.5 passed in, so the call's volume is scaled further before the device gets
    // it.
    EXPECT_FLOAT_EQ(last.volume, 0.2f);
    h.take();
    // An unknown clip leaves the count at 2 and logs one error.
    coins.playOneShot("kaching");
    EXPECT_EQ(coins.oneShots(), 2);
    EXPECT_EQ(test::only(h.take(), "kaching").size(), 1u);
}

TEST_F(AudioTest, EngineHumRisesWithTheTrucksSpeed) {
    Object& truck = h.object("Truck");
    auto& hum = truck.addComponent<EngineHum>();
    // Two seconds standing still, so pitch and volume have settled at their idle values before the
    // truck moves.
    h.frames(120);
    EXPECT_NEAR(hum.pitch(), hum.IdlePitch, 1e-3f);
    EXPECT_NEAR(source("Truck").Volume, hum.IdleVolume, 1e-3f);
    for (int i = 0; i < 240; ++i) {  // 25 m/s: full speed
        // Moves 25/60, about 0.417 m, before each single frame. The hum works out its speed from
        // the change in position, so one big jump would not read as steady driving. Four seconds
        // of it leave time to settle at the top.
        truck.translate(Vec3(0, 0, 25.0f / 60), Space::World);
        h.frames(1);
    }
    EXPECT_NEAR(hum.speed(), 25.0f, 0.01f);
    EXPECT_NEAR(hum.pitch(), hum.TopPitch, 0.01f);
    const auto& heard = audio.recorder().events().back();  // what the device was told
    EXPECT_EQ(heard.kind, RecordingBackend::Event::Adjust);
    EXPECT_NEAR(heard.pitch, hum.TopPitch, 0.01f);
    EXPECT_NEAR(heard.volume, hum.TopVolume, 0.01f);
}

TEST_F(AudioTest, LoopsMoveToADeviceOpenedAfterTheSceneStarted) {
    RecordingBackend device;
    // A new device gets all the clips, then the current state: the master volume and the loops
    // still running. Past one-shots are not replayed.
    audio.setBackend(&device);
    EXPECT_EQ(device.loaded().size(), soundClipNames().size());
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(device.events().size(), 2u);  // the master volume, then the truck's hum
    EXPECT_EQ(device.events()[1].kind, RecordingBackend::Event::Start);
    EXPECT_EQ(device.events()[1].clip, "engine");
    EXPECT_TRUE(device.events()[1].loop);
    EXPECT_FLOAT_EQ(device.events()[1].volume, 0.5f);
    EXPECT_FALSE(source("Horn").playing());  // its one-shot clip ended with the recorder
    EXPECT_TRUE(source("Truck").playing());
    source("Truck").setEnabled(false);
    EXPECT_EQ(device.events().back().kind, RecordingBackend::Event::Stop);
    // The device is a local and goes away before TearDown shuts the engine down, so Audio must let
    // go of it first.
    audio.setBackend(nullptr);
}

TEST(SoundSceneData, UnknownClipIsRefusedNamingObjectAndClips) {
    const auto dir = std::filesystem::temp_directory_path() / "ic_audio_bad";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Bad.json")
        << R"({"objects": [{"name": "Radio", "components": [{"type": "SoundSource", "Clip": "tune"}]}]})";
    Engine engine;
    engine.setContentRoot(dir);
    std::string error;
    EXPECT_FALSE(engine.loadSceneNow("Bad", &error));
    EXPECT_NE(error.find("Radio"), std::string::npos) << error;
    EXPECT_NE(error.find("tune"), std::string::npos) << error;
    // A clip the file never mentions: the message also lists names that would be accepted.
    EXPECT_NE(error.find("explosion"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(Synth, EveryClipIsMadeAudibleAndRepeatable) {
    ASSERT_EQ(soundClipNames().size(), 9u);
    for (const auto& name : soundClipNames()) {
        const Pcm a = synthesise(name);
        ASSERT_FALSE(a.samples.empty()) << name;
        EXPECT_GT(a.seconds(), 0.03f) << name;
        EXPECT_LT(a.seconds(), 3.0f) << name;
        int peak = 0;
        double energy = 0;
        for (auto s : a.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            // Summed as double because squares of 16-bit samples soon outgrow an int: three at
            // full scale are already too many.
            energy += static_cast<double>(s) * s;
        }
        EXPECT_GT(peak, 16000) << name;  // normalised, not clipped to silence
        EXPECT_LT(peak, 32767) << name;  // headroom kept
        // The root mean square guards against a clip that has one loud peak and is otherwise
        // nearly silent.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(a.samples.size())), 1000.0) << name;
        // Making the clip again must give the same samples, so any noise in it has to come from a
        // fixed sequence.
        EXPECT_EQ(synthesise(name).samples, a.samples) << name;
    }
    EXPECT_TRUE(synthesise("nothing").samples.empty());
}

TEST(Synth, LoopsJoinWithoutAClick) {
    for (const char* name : {"engine", "missile_flight"}) {
        const Pcm p = synthesise(name);
        EXPECT_TRUE(p.loops) << name;
        int step = 0;  // the largest jump between neighbours inside the clip
        for (std::size_t i = 1; i < p.samples.size(); ++i)
            step = std::max(step, std::abs(p.samples[i] - p.samples[i - 1]));
        // When a loop repeats, the last sample is followed by the first. That step may be no
        // larger than the largest one inside the clip: with 900 inside, a seam of 900 passes and
        // 901 fails.
        const int seam = std::abs(p.samples.front() - p.samples.back());
        EXPECT_LE(seam, step) << name;
    }
}

}  // namespace
}  // namespace ic
