/*
 * Feeds raw touch, mouse and key events to Input and checks what a frame then reports. Events
 * gather between frames and beginFrame turns them into phases, deltas and axis values, so each
 * test sends events first, calls beginFrame and reads afterwards. The later tests add screen areas
 * to the touch layer, which turns the fingers that land in them into named axes and key taps. A
 * lifted finger is still reported as ended for one frame, which is why a second beginFrame often
 * follows a touchUp.
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include "engine/input/touch_area.hpp"
#include "engine/input/touch_layer.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

// Writes each touch as "id:phase " with a trailing space, in the order of touches(), so one string
// comparison covers ids, phases and count.
std::string phases(const Input& in) {
    std::string out;
    for (const auto& t : in.touches())
        out += std::to_string(t.id) + ":" + std::string(touchPhaseName(t.phase)) + " ";
    return out;
}

TEST(Touches, PhasesFollowTheFingerFrameByFrame) {
    Input in;
    // One frame: the events sent before beginFrame and the phases expected after it. Input carries
    // over from step to step, so the order of the table matters.
    struct Step {
        void (*events)(Input&);
        const char* seen;
    };
    const Step steps[] = {
        {[](Input& i) { i.touchDown(0, 100, 50); }, "0:began "},
        {[](Input&) {}, "0:stationary "},
        {[](Input& i) { i.touchMove(0, 110, 40); }, "0:moved "},
        {[](Input& i) { i.touchMove(0, 110, 40); }, "0:stationary "},  // a move to where it is
        {[](Input& i) { i.touchDown(1, 300, 200); }, "0:stationary 1:began "},
        {[](Input& i) {
             // The lift is 2 pixels from the last position, yet it reads as ended, not moved.
             i.touchUp(0, 112, 40);
             i.touchMove(1, 301, 200);
         },
         "0:ended 1:moved "},
        {[](Input&) {}, "1:stationary "},
        {[](Input& i) { i.touchUp(1, 301, 200); }, "1:ended "},
        {[](Input&) {}, ""},
    };
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        steps[n].events(in);
        in.beginFrame();
        EXPECT_EQ(phases(in), steps[n].seen) << "frame " << n;
    }
}

TEST(Touches, MovementIsSincePreviousFrameSummedOverEvents) {
    Input in;
    in.touchDown(3, 10, 10);
    in.beginFrame();
    EXPECT_EQ(in.touch(3)->delta, Vec2(0));
    in.touchMove(3, 14, 12);
    in.touchMove(3, 20, 5);  // several events in one frame: the net movement counts
    in.beginFrame();
    EXPECT_EQ(in.touch(3)->position, Vec2(20, 5));
    EXPECT_EQ(in.touch(3)->delta, Vec2(10, -5));
    in.beginFrame();
    EXPECT_EQ(in.touch(3)->delta, Vec2(0));
    // The lift's own position counts as movement: 25 - 20 gives a delta of 5 in the frame that
    // ends the touch.
    in.touchUp(3, 25, 5);
    in.beginFrame();
    EXPECT_EQ(in.touch(3)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(3)->delta, Vec2(5, 0));
}

// Both events arrive before a single frame, so the lift is held back one frame; otherwise code
// that polls once per frame would miss the tap.
TEST(Touches, TapBetweenTwoFramesIsStillSeenBeganThenEnded) {
    Input in;
    in.touchDown(0, 5, 5);
    in.touchUp(0, 6, 5);
    in.beginFrame();
    EXPECT_EQ(phases(in), "0:began ");
    in.beginFrame();
    EXPECT_EQ(phases(in), "0:ended ");
    EXPECT_EQ(in.touch(0)->position, Vec2(6, 5));
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0u);
}

TEST(Touches, EventsForUnknownFingersChangeNothing) {
    Input in;
    in.touchMove(7, 1, 1);
    in.touchUp(7, 1, 1);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0u);
    EXPECT_FALSE(in.fingerDown(7));
    in.touchDown(7, 1, 1);
    EXPECT_TRUE(in.fingerDown(7));  // before the frame resolves it
}

TEST(Mouse, MotionAndWheelAreAxesForOneFrameOnly) {
    Input in;
    // Motions add up and are scaled by 0.1: 3 + 7 gives 1.0 across, and -2 gives -0.2. The wheel
    // step is scaled alike.
    in.mouseMotion(3, -2);
    in.mouseMotion(7, 0);
    in.mouseWheel(1);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis(Input::kMouseX), 1.0f);
    EXPECT_FLOAT_EQ(in.axis(Input::kMouseY), -0.2f);
    EXPECT_FLOAT_EQ(in.axis(Input::kMouseScroll), 0.1f);
    in.beginFrame();
    EXPECT_EQ(in.axis(Input::kMouseX), 0.0f);
    EXPECT_EQ(in.axis(Input::kMouseScroll), 0.0f);
    // Without mouse events a value set by hand (the console's `axis`) stays.
    in.setAxis(Input::kMouseX, 0.5f);
    in.beginFrame();
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis(Input::kMouseX), 0.5f);
}

// Areas are given as fractions of the screen. At 1000 x 500, "orbit" is the right half, x from 500
// to 1000, and "toggle" is the corner with x up to 100 and y from 400.
class TouchLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        in.setScreenSize(1000, 500);
        TouchLayer::Area right;
        right.name = "orbit";
        right.min = {0.5f, 0};
        right.max = {1, 1};
        right.sensitivity = 0.1f;
        right.zoomSensitivity = 0.01f;
        in.touchLayer().addArea(right);
        TouchLayer::Area corner;
        corner.name = "toggle";
        corner.min = {0, 0.8f};
        corner.max = {0.1f, 1};
        corner.xAxis = corner.yAxis = corner.zoomAxis = "";
        corner.tapKey = "left shift";
        in.touchLayer().addArea(corner);
    }
    Input in;
};

TEST_F(TouchLayerTest, DragInsideTheAreaFeedsItsAxesUntilTheFingerLifts) {
    const TouchLayer& layer = in.touchLayer();
    in.touchDown(0, 800, 100);
    in.touchDown(1, 100, 100);  // outside every area
    in.beginFrame();
    EXPECT_EQ(layer.fingers("orbit"), 1);
    // Finger 0 moves 30 and -20 pixels, which the sensitivity of 0.1 turns into 3 and -2. Finger 1
    // landed outside, so its larger move adds nothing.
    in.touchMove(0, 830, 80);
    in.touchMove(1, 200, 300);
    in.beginFrame();
    EXPECT_FLOAT_EQ(layer.axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(layer.axis("Mouse Y"), -2.0f);
    in.touchMove(0, 300, 80);  // slides out of the area: still its finger
    in.beginFrame();
    EXPECT_FLOAT_EQ(layer.axis("Mouse X"), -53.0f);
    in.touchUp(0, 300, 80);
    in.beginFrame();
    in.beginFrame();
    EXPECT_EQ(layer.fingers("orbit"), 0);
    EXPECT_EQ(layer.axis("Mouse X"), 0.0f);
}

TEST_F(TouchLayerTest, MouseStandInTapsButLeavesDragsToTheMouseAxes) {
    const TouchLayer& layer = in.touchLayer();
    in.touchDown(0, 50, 450, true);  // a click in the toggle corner
    in.beginFrame();
    EXPECT_TRUE(layer.keyDown("left shift"));
    in.touchUp(0, 50, 450);
    in.beginFrame();
    in.touchDown(0, 800, 100, true);
    in.beginFrame();
    in.touchMove(0, 830, 100);
    // The same drag arrives as a touch and as mouse motion, each worth 30 * 0.1 = 3; adding both
    // would give 6.
    in.mouseMotion(30, 0);
    in.beginFrame();
    EXPECT_FLOAT_EQ(layer.axis("Mouse X"), 3.0f);  // counted once, not twice
}

// A wheel reports where its finger is, from where it landed, while it is held; the
// mouse's stand-in touch steers it as well, since the mouse axes carry no such offset.
TEST_F(TouchLayerTest, StickAreaHoldsTheFingersOffsetFromWhereItLanded) {
    TouchLayer::Area wheel;
    wheel.name = "wheel";
    wheel.min = {0, 0};
    wheel.max = {0.4f, 0.4f};  // 400 x 200 pixels: full lock 200 and 100 pixels away
    wheel.xAxis = "Steer";
    wheel.yAxis = "Lift";
    wheel.stick = true;
    in.touchLayer().addArea(wheel);
    const TouchLayer& layer = in.touchLayer();
    // Both passes use finger 0, so each must end with the finger gone before the next one lands.
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        in.touchDown(0, 150, 80, mouse);
        in.beginFrame();
        EXPECT_EQ(layer.axis("Steer"), 0.0f);
        // 100 pixels right of the landing point over a full lock of 200 is 0.5; 25 pixels down in
        // y over 100 is -0.25.
        in.touchMove(0, 250, 55);
        in.beginFrame();
        EXPECT_FLOAT_EQ(layer.axis("Steer"), 0.5f);
        EXPECT_FLOAT_EQ(layer.axis("Lift"), -0.25f);
        in.beginFrame();  // held still: the offset stays
        EXPECT_FLOAT_EQ(layer.axis("Steer"), 0.5f);
        // The offset is -450 pixels, or -2.25 of full lock, and is clamped to -1.
        in.touchMove(0, -300, 80);  // past full lock, and out of the area: still its finger
        in.beginFrame();
        EXPECT_FLOAT_EQ(layer.axis("Steer"), -1.0f);
        in.touchUp(0, -300, 80);
        in.beginFrame();
        EXPECT_EQ(layer.axis("Steer"), 0.0f);
        in.beginFrame();
        EXPECT_EQ(layer.fingers("wheel"), 0);
    }
}

TEST_F(TouchLayerTest, PinchFeedsZoomAndTapReadsAsKeyDownForOneFrame) {
    const TouchLayer& layer = in.touchLayer();
    in.touchDown(0, 600, 250);
    in.touchDown(1, 700, 250);
    in.touchDown(2, 50, 450);  // the toggle corner
    in.beginFrame();
    EXPECT_TRUE(layer.keyDown("left shift"));
    // A tap is visible through the layer only; Input's own key state stays untouched.
    EXPECT_FALSE(in.keyDown("left shift"));
    // The fingers part by 50 pixels each, so the spread grows by 100 and 100 * 0.01 gives a zoom
    // of 1. Their opposite moves leave the drag axis at 0.
    in.touchMove(0, 550, 250);
    in.touchMove(1, 750, 250);
    in.beginFrame();
    EXPECT_FALSE(layer.keyDown("left shift"));
    EXPECT_FLOAT_EQ(layer.axis("Mouse ScrollWheel"), 1.0f);  // spread 100 -> 200 pixels
    EXPECT_FLOAT_EQ(layer.axis("Mouse X"), 0.0f);
    in.press("left shift");
    in.beginFrame();
    EXPECT_TRUE(layer.keyDown("left shift"));  // the keyboard counts too
}

TEST(TouchAreaComponent, FeedsTheLayerOnlyWhileActive) {
    // Declared before the harness, so it outlives the engine that is handed its address.
    Input in;
    in.setScreenSize(100, 100);
    test::Harness h;
    h.engine.provide(&in);
    Object& pad = h.engine.createObject("Pad");
    pad.setActive(false);
    auto& area = pad.addComponent<TouchArea>();
    area.Min = {0.5f, 0};
    area.XAxis = "Turn";
    area.Sensitivity = 1;
    // Drags 10 pixels inside the area and reads the axis before lifting. The two closing frames
    // clear the finger, so the next call starts fresh.
    auto drag = [&] {
        in.touchDown(0, 60, 50);
        in.beginFrame();
        in.touchMove(0, 70, 50);
        in.beginFrame();
        const float turn = in.touchLayer().axis("Turn");
        in.touchUp(0, 70, 50);
        in.beginFrame();
        in.beginFrame();
        return turn;
    };
    EXPECT_EQ(drag(), 0.0f);
    // The area joins the layer on activation and leaves it on deactivation. With a sensitivity of
    // 1, the 10 pixel drag reads as 10.
    pad.setActive(true);
    EXPECT_EQ(in.touchLayer().areas().size(), 1u);
    EXPECT_EQ(drag(), 10.0f);
    pad.setActive(false);
    EXPECT_TRUE(in.touchLayer().areas().empty());
    EXPECT_EQ(drag(), 0.0f);
    h.engine.shutdown();
}

}  // namespace
}  // namespace ic
