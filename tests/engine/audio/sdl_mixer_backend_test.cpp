#include "engine/audio/sdl_mixer_backend.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/audio.hpp"

namespace ic {
namespace {

// Drives the device backend through SDL's silent driver: every clip converts and
// loads, and starting, bending, stopping and closing voices is safe in any order.
TEST(SdlMixerBackend, PlaysEveryClipOnTheSilentDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMixerBackend device;
    std::string why;
    if (!device.open(why)) GTEST_SKIP() << why;
    Audio audio;
    audio.setBackend(&device);
    audio.setVolume(0.5f);
    const VoiceId hum = audio.play("engine", true, 0.6f, 1.0f);
    const VoiceId roar = audio.play("missile_flight", true, 0.8f, 0.7f);
    for (const auto& name : soundClipNames()) EXPECT_NE(audio.play(name, false, 1.0f), 0u) << name;
    audio.adjust(hum, 0.9f, 1.8f);
    audio.stop(roar);
    audio.stop(roar);
    audio.adjust(roar, 1.0f, 1.0f);
    audio.stopAll();
    audio.setBackend(nullptr);
    device.close();
    EXPECT_FALSE(device.isOpen());
}

TEST(SdlMixerBackend, LoopReadsAtItsPitchAndWrapsAround) {
    // Stereo frames whose left sample is 100 x its index, right the negative.
    const std::int16_t frames[] = {0, 0, 100, -100, 200, -200, 300, -300};
    struct Case {
        float pitch;
        double start;
        std::vector<std::int16_t> heard;
    };
    const Case cases[] = {
        {1.0f, 0, {0, 0, 100, -100, 200, -200, 300, -300, 0, 0}},
        {2.0f, 0, {0, 0, 200, -200, 0, 0, 200, -200, 0, 0}},
        {0.5f, 2, {200, -200, 250, -250, 300, -300, 150, -150, 0, 0}},  // between last and first: blended
    };
    for (const auto& c : cases) {
        SdlMixerBackend::Loop loop;
        loop.frames = frames;
        loop.frameCount = 4;
        loop.channels = 2;
        loop.position = c.start;
        loop.pitch = c.pitch;
        std::vector<std::int16_t> out(10);
        SdlMixerBackend::readLoop(loop, out.data(), 5);
        EXPECT_EQ(out, c.heard) << "pitch " << c.pitch;
    }
}

}  // namespace
}  // namespace ic
