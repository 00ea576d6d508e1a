// How long timed sequences and delayed calls live: what ends them, and what does not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Seq/Inner waits 0.5 s in its Run sequence, and has a Poke due after 0.5 s.
struct EndCase {
    const char* name;
    // Applied once both the sequence and the delayed call are waiting.
    std::function<void(Harness&)> act;
    // True where the component still exists afterwards: a delayed call outlives being disabled or
    // deactivated, but not being destroyed.
    bool callStillFires;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class WhatEndsASequence : public ::testing::TestWithParam<EndCase> {};

TEST_P(WhatEndsASequence, ItRunsNoFurtherStepAndItsObjectsDelayedCallsFireOnlyIfItLives) {
    const EndCase& c = GetParam();
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    auto& inner = h.get<Probe>("Seq/Inner");
    // Runs the first step at once, up to its wait, which is why Run 0 is expected.
    inner.run();
    inner.schedule();
    h.frames(1, 0.1);
    EXPECT_THAT(test::only(h.take(), "Seq/Inner:Run"), ElementsAre("Seq/Inner:Run 0"));

    c.act(h);
    h.frames(1, 0.1);  // destroys and loads take effect at its end
    // Only 0.2 s have passed of the 0.5 s wait, so a count of 0 means the sequence was ended, not
    // that it ran out.
    EXPECT_EQ(h.engine.sequenceCount(), 0u);
    // Carries the clock to 1.1 s, past the time of both, while the object is still off or gone.
    h.frames(9, 0.1);
    // Undo whatever the case switched off. The lookups find nothing where the object was destroyed
    // or its scene unloaded, hence the checks.
    if (Object* parent = h.engine.findPath("Seq")) parent->setActive(true);
    if (Object* self = h.engine.findPath("Seq/Inner")) {
        self->setActive(true);
        if (auto* probe = self->get<Probe>()) probe->setEnabled(true);
    }
    h.frames(10, 0.1);
    EXPECT_THAT(test::only(h.take(), "Run"), IsEmpty()) << "coming back does not resume it";
    // The counter belongs to the class, so it can be read even when the probe is gone. It must be
    // 1 and not 2: coming back does not fire the call again.
    EXPECT_EQ(Probe::pokes, c.callStillFires ? 1 : 0);
    EXPECT_EQ(h.engine.delayedCallCount(), 0u);
}

// The first four cases leave the component in place and so keep its call; the last four remove it,
// directly, with its object or parent, or with the scene.
INSTANTIATE_TEST_SUITE_P(
    Sequences, WhatEndsASequence,
    ::testing::Values(
        EndCase{"DeactivatingItsObject", [](Harness& h) { h.object("Seq/Inner").setActive(false); }, true},
        EndCase{"DeactivatingAParent", [](Harness& h) { h.object("Seq").setActive(false); }, true},
        EndCase{"DisablingTheComponent", [](Harness& h) { h.get<Probe>("Seq/Inner").setEnabled(false); },
                true},
        EndCase{"StoppingItsSequences", [](Harness& h) { h.get<Probe>("Seq/Inner").halt(); }, true},
        EndCase{"DestroyingItsObject", [](Harness& h) { h.engine.destroy(h.object("Seq/Inner")); }, false},
        EndCase{"DestroyingAParent", [](Harness& h) { h.engine.destroy(h.object("Seq")); }, false},
        EndCase{"DestroyingTheComponent", [](Harness& h) { h.engine.destroy(h.get<Probe>("Seq/Inner")); },
                false},
        EndCase{"UnloadingTheScene", [](Harness& h) { h.engine.loadScene("Order"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Being disabled does not prevent a start, although disabling a component ends what it already
// runs. Such a sequence must still be found when a parent is deactivated, and it ends at once,
// with no frame in between.
TEST(Sequences, ASequenceOfADisabledComponentEndsWhenItsObjectIsDeactivated) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    auto& inner = h.get<Probe>("Seq/Inner");
    inner.setEnabled(false);
    inner.run();  // its object is active, so it starts
    EXPECT_EQ(h.engine.sequenceCount(), 1u);
    h.object("Seq").setActive(false);
    EXPECT_EQ(h.engine.sequenceCount(), 0u);
    h.frames(10, 0.1);
    EXPECT_THAT(test::only(h.take(), "Run"), ElementsAre("Seq/Inner:Run 0"));
}

TEST(Sequences, OneThatDeactivatesItsOwnObjectFinishesThatStepAndNoMore) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    h.frames(1);
    h.take();
    h.get<Probe>("Seq/Inner").vanish();
    // All of this happens inside vanish(): the step goes on past its own onDisable to its next
    // wait, and only then is the sequence dropped.
    EXPECT_THAT(h.take(), ElementsAre("Seq/Inner:Vanish 0", "Seq/Inner:onDisable", "Seq/Inner:Vanish 1"));
    EXPECT_EQ(h.engine.sequenceCount(), 0u);
    h.frames(3);
    h.object("Seq/Inner").setActive(true);
    h.frames(3);
    // Only onEnable: the sequence does not pick up again and the object is not started a second
    // time.
    EXPECT_THAT(h.take(), ElementsAre("Seq/Inner:onEnable"));
}

TEST(Sequences, OneThatStopsItsComponentsSequencesFinishesThatStepAndNoMore) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    h.frames(1);
    h.take();
    auto& inner = h.get<Probe>("Seq/Inner");
    inner.delay = 5;
    inner.run();  // a second sequence of the same component, stopped as well
    inner.quit();
    h.frames(1);
    h.frames(5);
    EXPECT_THAT(h.take(), ElementsAre("Seq/Inner:Run 0", "Seq/Inner:Quit 0", "Seq/Inner:Quit 1"));
    // The six short frames never reach the end of Run's wait, so its silence proves nothing; this
    // count shows that it was stopped too.
    EXPECT_EQ(h.engine.sequenceCount(), 0u);
}

TEST(Sequences, DueSequencesResumeInTheOrderTheyWereStarted) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    h.frames(1);
    // The child is started before its parent, so the expected order cannot come from the
    // hierarchy.
    h.get<Probe>("Seq/Inner").run();
    h.get<Probe>("Seq").run();
    h.take();
    // Long enough for both waits. Each sequence still takes only one step in the frame, so no Run
    // 2 appears.
    h.frames(1, 1.0);
    EXPECT_THAT(h.take(), ElementsAre("Seq/Inner:Run 1", "Seq:Run 1"));
}

TEST(Sequences, ASequenceCannotStartOnAnInactiveObject) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    auto& inner = h.get<Probe>("Seq/Inner");
    // Inner itself stays switched on; an inactive parent is enough to refuse the start.
    h.object("Seq").setActive(false);
    h.take();
    inner.run();
    EXPECT_THAT(h.take(), ElementsAre("Probe.Run on 'Seq/Inner' not started: its object is inactive"));
    EXPECT_EQ(h.engine.sequenceCount(), 0u);
}

TEST(DelayedCalls, AnUnknownOperationIsRefusedWithOneLine) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    auto& inner = h.get<Probe>("Seq/Inner");
    // The name is looked up when the call is scheduled, not when it falls due, so nothing is
    // queued.
    inner.later = "Explode";
    h.take();
    inner.schedule();
    EXPECT_THAT(h.take(), ElementsAre("Probe has no operation 'Explode' to call later"));
    EXPECT_EQ(h.engine.delayedCallCount(), 0u);
}

TEST(DelayedCalls, CancellingDropsOnlyThatComponentsCalls) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    h.get<Probe>("Calls/Early").schedule();
    h.get<Probe>("Calls/Tie").schedule();
    // Both calls fall due at the same moment, so only their owner tells them apart.
    h.get<Probe>("Calls/Early").cancelInvokes();
    h.take();
    h.frames(1, 1.0);
    EXPECT_THAT(test::only(h.take(), "Poke"), ElementsAre("Calls/Tie:Poke"));
}

// A component's calls that have fired or were cancelled must not hide the ones it still has
// waiting from a later cancel, nor keep new ones from firing.
TEST(DelayedCalls, CancellingAfterSomeFiredDropsTheRest) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    auto& early = h.get<Probe>("Calls/Early");
    early.schedule();
    early.delay = 0.5f;
    early.schedule();
    h.take();
    // At 0.2 s the call due after 0.1 s has fired and the one due after 0.5 s is still waiting.
    h.frames(1, 0.2);
    EXPECT_THAT(test::only(h.take(), "Early:Poke"), ElementsAre("Calls/Early:Poke"));
    early.cancelInvokes();
    h.frames(2, 0.5);
    EXPECT_THAT(test::only(h.take(), "Early:Poke"), IsEmpty());
    EXPECT_EQ(h.engine.delayedCallCount(), 0u);
    // Two calls are cancelled and a third is made after that, so exactly one Poke must come, not
    // none and not three.
    early.schedule();
    early.schedule();
    early.cancelInvokes();
    early.schedule();
    h.frames(2, 0.5);
    EXPECT_THAT(test::only(h.take(), "Early:Poke"), ElementsAre("Calls/Early:Poke"));
}

}  // namespace
}  // namespace ic
