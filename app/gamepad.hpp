#pragma once
// A game controller as the game hears it, without SDL: the window hands over its axes and
// buttons, this turns them into Input's named axes and keys and into menu focus moves.
//
//   left stick X          steering (axis "Steer", -1 left .. 1 right)
//   right trigger         throttle (axis "Throttle", 0..1); left stick up as well
//   left trigger          brake / reverse (axis "Brake", 0..1); left stick down as well
//   X                     hand brake (the Space key)
//   Y                     camera (the C key, the camera buttons' shortcut)
//   Start                 pause, and back in menus
//   A / B                 press the focused button / back
//   D-pad, left stick     move the menu focus (the stick once per push)

#include <functional>

#include "engine/ui/focus.hpp"

namespace ic {
class Input;
}

namespace ic::app {

enum class PadAxis { LeftX, LeftY, TriggerLeft, TriggerRight };
enum class PadButton { A, B, X, Y, Start, Up, Down, Left, Right };

class Gamepad {
public:
    using Navigate = std::function<void(FocusMove)>;
    Gamepad(Input& input, Navigate navigate) : input_(input), navigate_(std::move(navigate)) {}

    // Sticks -1..1 (Y down positive, as controllers report it), triggers 0..1.
    void axis(PadAxis axis, float value);
    void button(PadButton button, bool down);
    // The controller went away: everything it held is let go.
    void disconnected();

    // Stick travel ignored around the centre, and where a push counts as a menu move.
    static constexpr float kDeadZone = 0.15f;
    static constexpr float kPush = 0.6f;
    static constexpr float kRelease = 0.3f;

private:
    void updateDrive();
    void stickMove(float value, bool& armed, FocusMove negative, FocusMove positive);

    Input& input_;
    Navigate navigate_;
    float leftX_ = 0, leftY_ = 0, triggerLeft_ = 0, triggerRight_ = 0;
    bool xArmed_ = true, yArmed_ = true;
    bool handBrake_ = false, camera_ = false;
};

}  // namespace ic::app
