// A game controller's events, injected by hand, as the game hears them: drive axes, the
// hand brake and camera keys, menu moves, and everything let go when it is unplugged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gamepad.hpp"
#include "engine/input/input.hpp"

namespace ic::app {
namespace {

// One Input, one Gamepad and a list of menu moves, built fresh for each test. Events go in through
// the pad; drive axes and held keys are read back from the input, while menu moves arrive through
// the callback.
struct Pad : ::testing::Test {
    Input input;
    std::vector<FocusMove> moves;
    // Declared last because it is built from the input and its callback writes to the moves, so
    // both must exist before the pad and outlive it.
    Gamepad pad{input, [this](FocusMove m) { moves.push_back(m); }};
};

TEST_F(Pad, SticksAndTriggersDrive) {
    struct Case {
        const char* what;
        std::vector<std::pair<PadAxis, float>> events;
        float steer, throttle, brake;
    };
    // The stick's Y axis is negative when pushed up. The steering value is stretched past the dead
    // zone rather than cut: 0.575 giving 0.5 fits a zone of 0.15, as (0.575 - 0.15) / 0.85 = 0.5.
    const Case cases[] = {
        {"resting in the dead zone", {{PadAxis::LeftX, 0.1f}, {PadAxis::LeftY, -0.1f}}, 0, 0, 0},
        {"full left", {{PadAxis::LeftX, -1}}, -1, 0, 0},
        {"half right, past the dead zone", {{PadAxis::LeftX, 0.575f}}, 0.5f, 0, 0},
        {"right trigger", {{PadAxis::TriggerRight, 0.8f}}, 0, 0.8f, 0},
        {"left trigger", {{PadAxis::TriggerLeft, 1}}, 0, 0, 1},
        {"stick up throttles", {{PadAxis::LeftY, -1}}, 0, 1, 0},
        {"stick down brakes", {{PadAxis::LeftY, 1}}, 0, 0, 1},
        {"the stronger of trigger and stick", {{PadAxis::TriggerRight, 0.3f}, {PadAxis::LeftY, -1}}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // All cases share one pad, so the axes go back to rest first. Otherwise the -1 steer of
        // "full left" would still be there when "right trigger" expects 0.
        pad.disconnected();
        for (const auto& [axis, value] : c.events) pad.axis(axis, value);
        EXPECT_NEAR(input.axis("Steer"), c.steer, 1e-5) << c.what;
        EXPECT_NEAR(input.axis("Throttle"), c.throttle, 1e-5) << c.what;
        EXPECT_NEAR(input.axis("Brake"), c.brake, 1e-5) << c.what;
    }
}

TEST_F(Pad, ButtonsHoldKeysAndMoveTheMenuFocus) {
    pad.button(PadButton::X, true);
    pad.button(PadButton::Y, true);
    EXPECT_TRUE(input.keyHeld("space"));
    EXPECT_TRUE(input.keyHeld("c"));
    pad.button(PadButton::X, false);
    EXPECT_FALSE(input.keyHeld("space"));

    const std::pair<PadButton, FocusMove> presses[] = {
        {PadButton::Up, FocusMove::Up},     {PadButton::Down, FocusMove::Down},
        {PadButton::Left, FocusMove::Left}, {PadButton::Right, FocusMove::Right},
        {PadButton::A, FocusMove::Press},   {PadButton::B, FocusMove::Back},
        {PadButton::Start, FocusMove::Back}};
    // B and Start both mean Back, so the table is checked by button and the failure message prints
    // the button's number.
    for (const auto& [button, move] : presses) {
        moves.clear();
        pad.button(button, true);
        pad.button(button, false);  // a release moves nothing
        EXPECT_EQ(moves, std::vector<FocusMove>{move}) << static_cast<int>(button);
    }
}

TEST_F(Pad, AStickPushMovesOnceUntilItComesBack) {
    // Only the first push counts. The dip to 0.5 is not far enough back to arm the stick again, so
    // the 1.0 after it adds no second Right.
    for (float v : {0.2f, 0.7f, 0.9f, 0.5f, 1.0f}) pad.axis(PadAxis::LeftX, v);
    EXPECT_EQ(moves, std::vector<FocusMove>{FocusMove::Right});
    for (float v : {0.2f, -0.8f}) pad.axis(PadAxis::LeftX, v);
    // LeftX is still held at -0.8 here, yet Up is reported: each axis remembers its own push.
    pad.axis(PadAxis::LeftY, -0.9f);
    EXPECT_EQ(moves, (std::vector<FocusMove>{FocusMove::Right, FocusMove::Left, FocusMove::Up}));
}

TEST_F(Pad, UnpluggingLetsGoOfEverything) {
    pad.axis(PadAxis::LeftX, -1);
    pad.axis(PadAxis::TriggerRight, 1);
    pad.button(PadButton::X, true);
    // No release or centring events come before this call, so the pad itself has to undo the
    // steer, the throttle and the held key.
    pad.disconnected();
    EXPECT_EQ(input.axis("Steer"), 0);
    EXPECT_EQ(input.axis("Throttle"), 0);
    EXPECT_FALSE(input.keyHeld("space"));
    // Plugged in again, it works as before.
    pad.button(PadButton::X, true);
    EXPECT_TRUE(input.keyHeld("space"));
}

}  // namespace
}  // namespace ic::app
