/*
 * Turns a controller's raw readings into Input's Steer, Throttle and Brake axes, two held keys and
 * menu focus moves. An axis reading is stored, may fire a menu move, and then all three drive axes
 * are published again from the stored values. Buttons either hold a key down or fire one move per
 * press.
 */
#include "app/gamepad.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"

namespace ic::app {

namespace {

float deadZoned(float v) {
    const float a = std::abs(v);
    if (a < Gamepad::kDeadZone) return 0;
    return std::copysign(std::min(1.0f, (a - Gamepad::kDeadZone) / (1 - Gamepad::kDeadZone)), v);
}

}  // namespace

void Gamepad::axis(PadAxis axis, float value) {
    switch (axis) {
        case PadAxis::LeftX:
            leftX_ = deadZoned(value);
            stickMove(value, xArmed_, FocusMove::Left, FocusMove::Right);
            break;
        case PadAxis::LeftY:
            leftY_ = deadZoned(value);
            stickMove(value, yArmed_, FocusMove::Up, FocusMove::Down);
            break;
        case PadAxis::TriggerLeft:
            triggerLeft_ = std::clamp(value, 0.0f, 1.0f);
            break;
        case PadAxis::TriggerRight:
            triggerRight_ = std::clamp(value, 0.0f, 1.0f);
            break;
    }
    updateDrive();
}

// Works on the raw value with two thresholds: a push to 0.6 fires once, a wobble to 0.4 and back
// fires nothing, and a return to 0.3 or less arms it again.
void Gamepad::stickMove(float value, bool& armed, FocusMove negative, FocusMove positive) {
    if (armed && std::abs(value) >= kPush) {
        armed = false;
        navigate_(value < 0 ? negative : positive);
    } else if (!armed && std::abs(value) <= kRelease) {
        armed = true;
    }
}

void Gamepad::updateDrive() {
    input_.setAxis("Steer", leftX_);
    // The stronger input wins: trigger 0.2 with the stick at -0.5 gives 0.5.
    input_.setAxis("Throttle", std::max(triggerRight_, std::max(0.0f, -leftY_)));
    input_.setAxis("Brake", std::max(triggerLeft_, std::max(0.0f, leftY_)));
}

void Gamepad::button(PadButton button, bool down) {
    auto hold = [&](bool& held, const char* key) {
        // Skipping an unchanged state lets disconnected() release both keys without releasing one
        // the pad never pressed.
        if (held == down) return;
        held = down;
        down ? input_.press(key) : input_.release(key);
    };
    switch (button) {
        case PadButton::X:
            hold(handBrake_, "space");
            return;
        case PadButton::Y:
            hold(camera_, "c");
            return;
        default:
            break;
    }
    if (!down) return;
    switch (button) {
        case PadButton::A:
            navigate_(FocusMove::Press);
            break;
        case PadButton::B:
        case PadButton::Start:
            navigate_(FocusMove::Back);
            break;
        case PadButton::Up:
            navigate_(FocusMove::Up);
            break;
        case PadButton::Down:
            navigate_(FocusMove::Down);
            break;
        case PadButton::Left:
            navigate_(FocusMove::Left);
            break;
        case PadButton::Right:
            navigate_(FocusMove::Right);
            break;
        default:
            break;
    }
}

void Gamepad::disconnected() {
    button(PadButton::X, false);
    button(PadButton::Y, false);
    leftX_ = leftY_ = triggerLeft_ = triggerRight_ = 0;
    xArmed_ = yArmed_ = true;
    updateDrive();
}

}  // namespace ic::app
