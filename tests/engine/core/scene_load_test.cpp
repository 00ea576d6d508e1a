// Scene loads asked for during play: at the end of the frame, with survivors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Asks for scene loads while the scene Stay is running and checks that the switch waits for the
// end of the frame. The fixture runs one frame and empties the log first, so start-up lines do not
// mix with those of the load. Each test then makes its request, lets a frame pass and looks at the
// scene's name, the objects left and the order of the hooks.
class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load("Stay")) << h.error;
        h.frames(1);
        h.take();
    }
    Harness h;
};

TEST_F(SceneLoad, TakesEffectAtTheEndOfTheFrameAndKeepsSurvivorsRunning) {
    auto& keeper = h.get<Probe>("Keeper");
    auto& ticker = h.get<Ticker>("Keeper");
    keeper.run();  // Run 1 after 0.5 s
    keeper.schedule();
    // This call must die with Local: no Poke of it may turn up in the frames after the load.
    h.get<Probe>("Local").schedule();
    h.get<Director>("Ctl").load();
    EXPECT_EQ(h.engine.sceneName(), "Stay");
    EXPECT_NE(h.engine.findPath("Local"), nullptr);

    h.frames(1, 0.1);
    // Run 0 was logged by run() itself, before the frame. The old scene is then taken down before
    // the new one is created, and Arrival's onStart waits for the next frame.
    EXPECT_THAT(h.take(), ElementsAre("Keeper:Run 0", "Local:onDisable", "Local:onDestroy",
                                      "Arrival:onCreate", "Arrival:onEnable"));
    EXPECT_EQ(h.engine.sceneName(), "Next");
    EXPECT_EQ(h.engine.sceneNumber(), 5);
    EXPECT_EQ(h.engine.findPath("Local"), nullptr);
    EXPECT_EQ(h.engine.findPath("Ctl"), nullptr);
    ASSERT_NE(h.engine.findPath("Keeper"), nullptr);

    // The reference taken before the load is still valid, because Keeper was not rebuilt.
    const int framesBefore = ticker.frames;
    h.frames(5, 0.1);
    EXPECT_EQ(ticker.frames, framesBefore + 5);
    // Keeper's clock runs on through the load: 0.1 s in the loading frame and four more frames
    // reach the 0.5 s of Run 1.
    EXPECT_THAT(h.take(), ElementsAre("Arrival:onStart", "Keeper:Poke", "Keeper:Run 1", "Keeper:Run 2"));
}

TEST_F(SceneLoad, TheLastRequestOfAFrameWins) {
    h.engine.loadScene("Next");
    h.engine.loadScene("Order");
    h.frames(1);
    EXPECT_EQ(h.engine.sceneName(), "Order");
    EXPECT_EQ(h.engine.findPath("Arrival"), nullptr);
    // Not one line from Arrival: the first request was dropped, not carried out and then replaced.
    EXPECT_THAT(test::only(h.take(), "Arrival"), IsEmpty());
}

TEST_F(SceneLoad, ByBuildNumber) {
    h.get<Director>("Ctl").loadNumber(5);
    h.frames(1);
    EXPECT_EQ(h.engine.sceneName(), "Next");

    h.take();
    // A number outside the list is refused during the call, so no frame is needed to see the
    // message.
    h.engine.loadScene(99);
    EXPECT_THAT(h.take(), ElementsAre("no scene number 99 in the build list"));
    EXPECT_FALSE(h.engine.loadPending());
}

TEST_F(SceneLoad, AnUnknownSceneLeavesTheCurrentOneAsItWas) {
    Object* local = h.engine.findPath("Local");
    h.engine.loadScene("Nowhere");
    h.frames(1);
    const auto lines = h.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("Nowhere.json"));
    EXPECT_EQ(h.engine.sceneName(), "Stay");
    // The same address shows that Stay was left alone rather than loaded again.
    EXPECT_EQ(h.engine.findPath("Local"), local);
}

TEST_F(SceneLoad, AnObjectKeptAtRunTimeSurvivesWithItsWholeTree) {
    Object& ctl = h.object("Ctl");
    Object& child = h.engine.createObject("Cable", &ctl);
    child.addComponent<Probe>().quiet = true;
    h.engine.keepAcrossLoads(child);  // keeps the root it belongs to
    h.get<Director>("Ctl").load();
    h.frames(1);
    h.take();
    EXPECT_EQ(h.engine.findPath("Ctl/Cable"), &child);
    // Loaded objects get onStart in the frame after their load, so a second start of Cable would
    // show in this one.
    h.frames(1);
    EXPECT_THAT(test::only(h.take(), "Cable"), IsEmpty())
        << "kept objects are neither created nor started again";
    EXPECT_TRUE(child.activeInHierarchy());
}

}  // namespace
}  // namespace ic
