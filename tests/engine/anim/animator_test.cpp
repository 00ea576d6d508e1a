/*
 * Plays animation clips by switching named flags on an Animator and checks the poses they leave on
 * scene objects. Setting a flag runs its clip forwards and clearing it runs the clip backwards
 * from wherever it stands, with progress kept between 0 and 1. Most tests load one gate scene
 * through a harness, change a flag, step frames and then compare progress and transform. The last
 * two build their own clips, in code and in scene files, to check how faulty ones are reported.
 */
#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.load("AnimGate")) << h.error; }
    // Looked up by path on each call, so a test needs no stored reference to the component.
    Animator& gate() { return h.get<Animator>("Gate"); }
    Object& bar() { return h.object("Gate/Bar"); }
    // Seconds of scaled game time in 60 frames a second.
    void play(float seconds) { h.frames(static_cast<int>(seconds * 60 + 0.5f)); }
    Harness h;
};

TEST_F(AnimatorTest, FlagPlaysItsClipForwardsInGameTime) {
    EXPECT_FALSE(gate().getBool("IsOpen"));
    EXPECT_EQ(bar().localPosition(), Vec3(0, 1, 0));  // untouched until the flag changes
    gate().setBool("IsOpen", true);
    play(1);
    // Half way after one second means this clip lasts two. The bar goes from y 1 to 3 and from 0
    // to 80 degrees, so the middle is y 2 and 40 degrees.
    EXPECT_NEAR(gate().progress("IsOpen"), 0.5f, 1e-3f);
    EXPECT_NEAR(bar().localPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(bar().localEulerAngles().z, 40.0f, 0.05f);
    play(1.5f);
    EXPECT_FLOAT_EQ(gate().progress("IsOpen"), 1.0f);
    EXPECT_NEAR(bar().localPosition().y, 3.0f, 1e-4f);
    EXPECT_NEAR(bar().localEulerAngles().z, 80.0f, 0.05f);
    EXPECT_FALSE(gate().moving());
}

TEST_F(AnimatorTest, ClearingTheFlagHalfwayPlaysBackFromTheHalfwayPose) {
    gate().setBool("IsOpen", true);
    play(1);
    gate().setBool("IsOpen", false);
    EXPECT_FALSE(gate().getBool("IsOpen"));
    // One frame takes 1/60 s off a two-second clip, so progress drops by 1/120 and y falls from 2
    // to about 1.98.
    h.frames(1);
    EXPECT_LT(bar().localPosition().y, 2.0f);
    EXPECT_GT(bar().localPosition().y, 1.9f);  // no jump to either end
    play(0.5f);
    // Thirty more frames take off another 0.25, and the 1/120 is the single frame played above.
    EXPECT_NEAR(gate().progress("IsOpen"), 0.25f - 1.0f / 120, 1e-3f);
    // Takes off up to 0.5 where only about 0.24 is left, so this also checks that progress stops
    // at 0.
    play(1);
    EXPECT_FLOAT_EQ(gate().progress("IsOpen"), 0.0f);
    EXPECT_NEAR(bar().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(bar().localEulerAngles().z, 0.0f, 0.05f);
}

TEST_F(AnimatorTest, TinyTimeScaleNearlyFreezesIt) {
    h.engine.time().setTimeScale(0.001f);
    gate().setBool("IsOpen", true);
    // 600 frames at a scale of 0.001 are 0.01 s of game time, which is 0.005 of the two-second
    // clip: y = 1 + 2 x 0.005 = 1.01.
    play(10);
    EXPECT_NEAR(gate().progress("IsOpen"), 0.005f, 1e-4f);
    EXPECT_NEAR(bar().localPosition().y, 1.01f, 1e-3f);
}

TEST_F(AnimatorTest, StartsOnAtItsEndPoseAndEasesWithUnevenKeys) {
    // The flag is on from the scene data, and the object must already stand in the end pose
    // without the clip being played to get there.
    EXPECT_TRUE(gate().getBool("IsUp"));
    EXPECT_NEAR(h.object("Gate").localScale().y, 4.0f, 1e-5f);
    gate().setBool("IsUp", false);
    play(0.5f);  // smooth easing: halfway in time is halfway along, at the second key's side
    EXPECT_NEAR(gate().progress("IsUp"), 0.5f, 1e-3f);
    // t = 0.5 falls between keys at 0.25 (2) and 1 (4): 2 + 2 x (0.25 / 0.75).
    EXPECT_NEAR(h.object("Gate").localScale().y, 2.0f + 2.0f / 3.0f, 1e-2f);
}

TEST_F(AnimatorTest, FlagSetWhileInactivePlaysOnceActive) {
    auto& launcher = h.get<Animator>("Launcher");
    launcher.setBool("IsUp", true);
    // While the launcher is inactive the flag is remembered but no time is spent on the clip, so
    // the rail has not turned. The clip starts from its beginning once the object is active.
    play(1);
    EXPECT_NEAR(h.object("Launcher/Rail").localEulerAngles().x, 0.0f, 1e-3f);
    h.object("Launcher").setActive(true);
    play(1.1f);
    EXPECT_TRUE(launcher.getBool("IsUp"));
    EXPECT_NEAR(h.object("Launcher/Rail").localEulerAngles().x, 300.0f, 0.05f);  // -60 as 0..360
}

TEST_F(AnimatorTest, UnknownFlagIsOneErrorNamingObjectAndFlag) {
    // Empties the log of what came before, so the count below covers the bad flag alone.
    h.take();
    EXPECT_FALSE(gate().setBool("IsShut", true));
    const auto errors = test::only(h.take(), "IsShut");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Gate"), std::string::npos);
}

TEST(AnimatorTargets, MissingChildIsOneErrorAndTheOtherTracksStillPlay) {
    Harness h;
    Object& door = h.engine.createObject("Door");
    // Kept inactive while the clips are filled in. Track targets are looked up on activation,
    // which is why the error about the missing child shows up after setActive and not earlier.
    door.setActive(false);
    h.engine.createObject("Leaf", &door);
    auto& anim = door.addComponent<Animator>();
    AnimClip clip;
    clip.flag = "IsOpen";
    clip.tracks.push_back({"Hinge", AnimTrack::Property::Rotation, {Vec3(0), Vec3(0, 90, 0)}, {0, 1}});
    clip.tracks.push_back({"Leaf", AnimTrack::Property::Position, {Vec3(0), Vec3(2, 0, 0)}, {0, 1}});
    anim.Clips.push_back(clip);
    h.take();
    door.setActive(true);
    const auto errors = test::only(h.take(), "Hinge");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Door"), std::string::npos);
    anim.setBool("IsOpen", true);
    // About 1.17 s, enough to finish this clip, which sets no duration of its own.
    h.frames(70);
    EXPECT_NEAR(door.child("Leaf")->localPosition().x, 2.0f, 1e-5f);
}

TEST(AnimatorSceneData, BadClipsAreRefusedWithWhereAndWhat) {
    struct Case {
        const char* clip;
        const char* says;
    };
    // Each row has one fault and the word its message must hold. Key times must not run backwards,
    // and a single key is too few to move between.
    const Case cases[] = {
        {R"({"duration": 1, "tracks": []})", "flag"},
        {R"({"flag": "IsUp", "duration": 0, "tracks": []})", "duration"},
        {R"({"flag": "IsUp", "tracks": [{"property": "colour", "keys": [[0,0,0],[1,1,1]]}]})", "property"},
        {R"({"flag": "IsUp", "tracks": [{"property": "position", "keys": [[0,0,0]]}]})", "keys"},
        {R"({"flag": "IsUp", "tracks": [{"property": "scale", "keys": [[0,0,0],[1,1,1]], "times": [1, 0]}]})",
         "times"},
        {R"({"flag": "IsUp", "easing": "bouncy", "tracks": [{"property":"scale","keys":[[0,0,0],[1,1,0]]}]})",
         "easing"},
    };
    const auto dir = std::filesystem::temp_directory_path() / "ic_anim_bad";
    std::filesystem::create_directories(dir / "scenes");
    for (const auto& c : cases) {
        // The same file is rewritten for each case and closed at the end of the statement, before
        // the engine reads it.
        std::ofstream(dir / "scenes" / "Bad.json")
            << R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "Clips": [)" << c.clip
            << "]}]}]}";
        Engine engine;
        engine.setContentRoot(dir);
        std::string error;
        EXPECT_FALSE(engine.loadSceneNow("Bad", &error)) << c.clip;
        // The error must lead a scene's author to the place: object, field, then the faulty part
        // of the clip.
        EXPECT_NE(error.find("Door"), std::string::npos) << error;
        EXPECT_NE(error.find("Clips"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ic
