// The clock: fixed steps per frame, the time scale, and when waits and delayed calls fall due.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct StepCase {
    const char* name;
    double frameLength;
    float timeScale;
    int maxSteps;
    std::vector<int> stepsPerFrame;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, RunAsOftenAsTheScaledTimeAllowsUpToTheCap) {
    const StepCase& c = GetParam();
    Harness h;
    h.engine.time().setFixedDeltaTime(0.02f);
    h.engine.time().setMaxStepsPerFrame(c.maxSteps);
    auto& ticker = h.engine.createObject("Clock").addComponent<Ticker>();
    h.engine.frame(0);  // starts the ticker, so that it counts from the next frame on
    h.engine.time().setTimeScale(c.timeScale);

    std::vector<int> steps;
    for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
        h.engine.frame(c.frameLength);
        steps.push_back(ticker.lastFixed);
    }
    EXPECT_THAT(steps, ElementsAreArray(c.stepsPerFrame));
}

INSTANTIATE_TEST_SUITE_P(
    Clock, FixedSteps,
    ::testing::Values(
        StepCase{"OnePerFrame", 0.02, 1, 8, {1, 1, 1, 1}}, StepCase{"TwoAndAHalf", 0.05, 1, 8, {2, 3, 2, 3}},
        StepCase{"EveryOtherFrame", 0.01, 1, 8, {0, 1, 0, 1}},
        // A slow frame runs the cap and drops the rest instead of catching up later.
        StepCase{"CappedSlowFrame", 1.0, 1, 8, {8, 8, 8}}, StepCase{"CapOfThree", 0.2, 1, 3, {3, 3}},
        StepCase{"HalfSpeed", 0.04, 0.5f, 8, {1, 1, 1}}, StepCase{"Paused", 0.1, 0, 8, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, ASlowFrameLeavesNoBacklog) {
    Harness h;
    h.engine.time().setFixedDeltaTime(0.02f);
    auto& ticker = h.engine.createObject("Clock").addComponent<Ticker>();
    h.engine.frame(0);
    h.engine.frame(1.0);
    EXPECT_EQ(ticker.lastFixed, 8);
    h.engine.frame(0.01);
    EXPECT_EQ(ticker.lastFixed, 0);
    h.engine.frame(0.01);
    EXPECT_EQ(ticker.lastFixed, 1);
}

TEST(Clock, AtATinyTimeScalePracticallyNoFixedStepsRun) {
    Harness h;
    auto& ticker = h.engine.createObject("Clock").addComponent<Ticker>();
    h.engine.frame(0);
    h.engine.time().setTimeScale(0.00001f);
    h.frames(600);  // ten seconds of frames, a tenth of a scaled millisecond
    EXPECT_EQ(ticker.fixedSteps, 0);
    EXPECT_EQ(ticker.frames, 601);
}

TEST(Clock, DeltaTimeIsScaledAndIsTheFixedLengthInsideAFixedStep) {
    Harness h;
    h.engine.time().setFixedDeltaTime(0.02f);
    auto& ticker = h.engine.createObject("Clock").addComponent<Ticker>();
    h.engine.frame(0);
    h.engine.time().setTimeScale(0.5f);
    h.engine.frame(0.1);
    EXPECT_FLOAT_EQ(ticker.frameDelta, 0.05f);
    EXPECT_FLOAT_EQ(ticker.fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(h.engine.time().unscaledDeltaTime(), 0.1f);
    EXPECT_DOUBLE_EQ(h.engine.time().time(), 0.05);
    EXPECT_DOUBLE_EQ(h.engine.time().unscaledTime(), 0.1);
}

// ---- waits

struct WaitCase {
    const char* name;
    double frameLength;
    float seconds;  // as a scene file gives it
    bool oneFrame;
    int resumesInFrame;
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class WaitResumes : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitResumes, InTheFirstFrameAtLeastThatLongAfterTheFrameItBeganIn) {
    const WaitCase& c = GetParam();
    Harness h;
    auto& waiter = h.engine.createObject("W").addComponent<Waiter>();
    waiter.seconds = c.seconds;
    waiter.oneFrame = c.oneFrame;

    // Before the first frame, then again after a few (the game time no longer 0).
    for (int round = 0; round < 2; ++round) {
        const int began = static_cast<int>(h.engine.time().frameCount());
        waiter.begin();
        h.frames(c.resumesInFrame - 1, c.frameLength);
        EXPECT_EQ(waiter.resumedAt, -1) << "wait begun in frame " << began;
        h.frames(1, c.frameLength);
        EXPECT_EQ(waiter.resumedAt, began + c.resumesInFrame) << "wait begun in frame " << began;
        h.frames(3, c.frameLength);
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, WaitResumes,
                         ::testing::Values(WaitCase{"Zero", 0.1, 0, false, 1},
                                           WaitCase{"NextFrame", 0.1, 0, true, 1},
                                           WaitCase{"OneFrameLong", 0.1, 0.1f, false, 1},
                                           WaitCase{"ExactMultiple", 0.1, 0.3f, false, 3},
                                           WaitCase{"BetweenFrames", 0.1, 0.25f, false, 3},
                                           WaitCase{"JustOver", 0.1, 0.31f, false, 4},
                                           WaitCase{"SixtiethsExact", 1.0 / 60, 0.5f, false, 30},
                                           WaitCase{"SixtiethsOdd", 1.0 / 60, 0.51f, false, 31},
                                           WaitCase{"LongerThanAFrame", 0.5, 0.2f, false, 1},
                                           WaitCase{"TwoSeconds", 0.02, 2, false, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, AWaitAtAFrameLengthGivenAsTextResumesOnTheFrameItNames) {
    // Frame lengths and waits both come from 32-bit text (console, scene files): 0.1 x 3 is 0.3.
    Harness h;
    auto& waiter = h.engine.createObject("W").addComponent<Waiter>();
    waiter.seconds = 0.3f;
    waiter.begin();
    h.frames(5, static_cast<double>(0.1f));
    EXPECT_EQ(waiter.resumedAt, 3);
}

TEST(Clock, AWaitCountsScaledTimeAcrossTimeScaleChanges) {
    Harness h;
    auto& waiter = h.engine.createObject("W").addComponent<Waiter>();
    waiter.seconds = 2;
    waiter.begin();
    h.frames(10, 0.1);  // one scaled second
    h.engine.time().setTimeScale(0.001f);
    h.frames(9999, 0.1);  // 0.9999 more
    EXPECT_EQ(waiter.resumedAt, -1);
    h.frames(1, 0.1);
    EXPECT_EQ(waiter.resumedAt, 10010);
    EXPECT_NEAR(waiter.resumedTime, 2.0, 1e-4);
}

TEST(Clock, AWaitBegunDuringAFrameCountsFromThatFrame) {
    // A wait begun in a frame hook never resumes in that frame's sequence phase, and N
    // seconds count from the game time of the frame it began in.
    class Starter : public Component {
    public:
        Waiter* waiter = nullptr;
        void onFrame() override {
            if (time().frameCount() == 2) waiter->begin();
        }
    };
    Harness h;
    Object& o = h.engine.createObject("W");
    auto& waiter = o.addComponent<Waiter>();
    waiter.seconds = 0;
    o.addComponent<Starter>().waiter = &waiter;
    h.frames(4, 0.1);
    EXPECT_EQ(waiter.beganAt, 2);
    EXPECT_EQ(waiter.resumedAt, 3);

    waiter.seconds = 0.2f;
    waiter.begin();  // between frames 4 and 5: counts from frame 4's time
    h.frames(3, 0.1);
    EXPECT_EQ(waiter.resumedAt, 6);
}

// ---- delayed calls

TEST(Clock, DelayedCallsFireInTheOrderTheyFallDueTiesInSchedulingOrder) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    // Late 0.3, Early 0.1, Tie 0.1: all due within one long frame.
    for (const char* path : {"Calls/Late", "Calls/Early", "Calls/Tie"}) h.get<Probe>(path).schedule();
    h.take();
    h.engine.frame(1.0);
    EXPECT_THAT(test::only(h.take(), ":Poke"),
                ElementsAre("Calls/Early:Poke", "Calls/Tie:Poke", "Calls/Late:Poke"));
}

TEST(Clock, ADelayedCallFiresInTheFirstFrameAtOrPastItsTime) {
    Harness h;
    ASSERT_TRUE(h.load("Clock")) << h.error;
    auto& late = h.get<Probe>("Calls/Late");  // Poke after 0.3 s
    late.schedule();
    h.take();
    h.frames(2, 0.1);
    EXPECT_EQ(Probe::pokes, 0);
    h.frames(1, 0.1);
    EXPECT_EQ(Probe::pokes, 1);

    late.delay = 0;  // the next frame, never the current one
    late.schedule();
    EXPECT_EQ(Probe::pokes, 1);
    h.frames(1, 0.1);
    EXPECT_EQ(Probe::pokes, 2);
    EXPECT_EQ(h.engine.delayedCallCount(), 0u);
}

}  // namespace
}  // namespace ic
