// The order of a frame's phases and of components within a phase.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Writes the physics step into the same log, so it shows among the hooks.
class StepRecorder : public Subsystem {
public:
    explicit StepRecorder(Log& log) : log_(log) {}
    void fixedStep(float) override { log_.write("physics"); }

private:
    Log& log_;
};

// Wakes `sleeper` from its started hook.
class Waker : public Component {
public:
    Ref<Object> sleeper;
    void onStart() override { sleeper->setActive(true); }
    static void describe(Describe<Waker>& d) { d.field("sleeper", &Waker::sleeper); }
};
IC_REGISTER_COMPONENT(Waker);

// Adds a Probe to `host` from its first frame hook.
class LateAdder : public Component {
public:
    Ref<Object> host;
    void onFrame() override {
        if (!done_) host->addComponent<Probe>();
        done_ = true;
    }
    static void describe(Describe<LateAdder>& d) { d.field("host", &LateAdder::host); }

private:
    bool done_ = false;
};
IC_REGISTER_COMPONENT(LateAdder);

// Looks for an active object tagged `tag` from its created hook.
class TagSeeker : public Component {
public:
    std::string tag;
    bool found = false;
    void onCreate() override { found = engine().findTag(tag) != nullptr; }
    static void describe(Describe<TagSeeker>& d) { d.field("tag", &TagSeeker::tag); }
};
IC_REGISTER_COMPONENT(TagSeeker);

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Harness h;
    StepRecorder physics(h.engine.log());
    h.engine.addSubsystem(physics);
    h.engine.setDrawCallback([&] { h.engine.log().write("draw"); });
    h.engine.time().setFixedDeltaTime(0.02f);
    constexpr double dt = 0.02;  // one fixed step a frame

    ASSERT_TRUE(h.load("Order")) << h.error;
    // Created and enabled per object in scene order; the inactive object gets nothing.
    EXPECT_THAT(h.take(), ElementsAre("A:onCreate", "A:onEnable", "B:onCreate", "B:onEnable",
                                      "B/Child:onCreate", "B/Child:onEnable"));

    // Frame 1: nothing has started, so the fixed step runs only the physics step.
    h.frames(1, dt);
    EXPECT_THAT(h.take(), ElementsAre("physics", "A:onStart", "B:onStart", "B/Child:onStart", "A:onFrame",
                                      "B:onFrame", "B/Child:onFrame", "A:onLateFrame", "B:onLateFrame",
                                      "B/Child:onLateFrame", "draw"));

    // A delayed call and a sequence both due in frame 2.
    auto& a = h.get<Probe>("A");
    a.schedule();
    a.run();
    EXPECT_THAT(h.take(), ElementsAre("A:Run 0"));
    h.frames(1, dt);
    EXPECT_THAT(h.take(), ElementsAre("A:onFixedStep", "B:onFixedStep", "B/Child:onFixedStep", "physics",
                                      "A:onFrame", "B:onFrame", "B/Child:onFrame", "A:Poke", "A:Run 1",
                                      "A:onLateFrame", "B:onLateFrame", "B/Child:onLateFrame", "draw"));

    // Frame 3: a destroy and a scene load, both carried out after drawing, destroys first.
    h.engine.destroy(h.object("B/Child"));
    h.engine.loadScene("Order");
    h.frames(1, dt);
    EXPECT_THAT(h.take(), ElementsAre("A:onFixedStep", "B:onFixedStep", "B/Child:onFixedStep", "physics",
                                      "A:onFrame", "B:onFrame", "B/Child:onFrame", "A:Run 2", "A:onLateFrame",
                                      "B:onLateFrame", "B/Child:onLateFrame", "draw", "B/Child:onDisable",
                                      "B/Child:onDestroy", "A:onDisable", "A:onDestroy", "B:onDisable",
                                      "B:onDestroy", "A:onCreate", "A:onEnable", "B:onCreate", "B:onEnable",
                                      "B/Child:onCreate", "B/Child:onEnable"));
    h.engine.removeSubsystem(physics);
}

TEST(FrameOrder, EveryCreatedHookOfALoadedSceneRunsBeforeAnyStartedHook) {
    Harness h;
    ASSERT_TRUE(h.load("Order")) << h.error;
    h.frames(1);
    h.take();
    h.engine.loadScene("Templates");  // nested template instances, loaded at the end of the frame
    h.frames(2);
    const auto events = h.take();
    auto isCreate = [](const std::string& e) { return e.ends_with(":onCreate"); };
    auto isStart = [](const std::string& e) { return e.ends_with(":onStart"); };
    const auto lastCreate = std::find_if(events.rbegin(), events.rend(), isCreate).base();
    const auto firstStart = std::find_if(events.begin(), events.end(), isStart);
    EXPECT_LE(lastCreate, firstStart);
    const auto creates = std::count_if(events.begin(), events.end(), isCreate);
    EXPECT_GT(creates, 8);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), isStart), creates);
}

TEST(FrameOrder, ComponentsThatGoLiveDuringTheStartPhaseStartInIt) {
    Harness h;
    Object& sleeper = h.engine.createObject("Sleeper");
    sleeper.setActive(false);
    sleeper.addComponent<Probe>();
    h.engine.createObject("Alarm").addComponent<Waker>().sleeper = sleeper;
    h.engine.createObject("Other").addComponent<Probe>();
    h.take();

    h.frames(1);
    EXPECT_THAT(h.take(),
                ElementsAre("Sleeper:onCreate", "Sleeper:onEnable", "Other:onStart", "Sleeper:onStart",
                            "Other:onFrame", "Sleeper:onFrame", "Other:onLateFrame", "Sleeper:onLateFrame"));
}

TEST(FrameOrder, AComponentThatGoesLiveDuringFrameHooksStartsInTheNextFrame) {
    Harness h;
    Object& host = h.engine.createObject("Host");
    h.engine.createObject("Adder").addComponent<LateAdder>().host = host;
    h.frames(1);
    // Created at once, but its per-frame hooks wait until it has started.
    EXPECT_THAT(h.take(), ElementsAre("Host:onCreate", "Host:onEnable"));
    h.frames(1);
    EXPECT_THAT(h.take(), ElementsAre("Host:onStart", "Host:onFrame", "Host:onLateFrame"));
}

TEST(FrameOrder, WithinAPhaseComponentsRunInTheOrderTheyBecameLive) {
    Harness h;
    for (const char* name : {"First", "Second", "Third"}) h.engine.createObject(name).addComponent<Probe>();
    h.frames(1);
    h.take();

    // Re-enabling moves First behind the others; a disabled one drops out.
    auto& first = h.get<Probe>("First");
    first.setEnabled(false);
    first.setEnabled(true);
    h.get<Probe>("Second").setEnabled(false);
    h.take();
    h.frames(1);
    EXPECT_THAT(test::only(h.take(), ":onFrame"), ElementsAre("Third:onFrame", "First:onFrame"));

    // Inactive objects get no per-frame hooks at all.
    h.object("Third").setActive(false);
    h.object("First").setActive(false);
    h.take();
    h.frames(1);
    EXPECT_THAT(h.take(), IsEmpty());
}

TEST(FrameOrder, CreatedHooksSeeTheWholeLoadedScene) {
    // The seeker comes first in the file; the object it looks for by tag comes later.
    Harness h;
    ASSERT_TRUE(h.load("Seek")) << h.error;
    EXPECT_TRUE(h.get<TagSeeker>("Seeker").found);
}

}  // namespace
}  // namespace ic
