#pragma once
// Turns pointer presses (mouse or fingers) on the canvas into button presses: a
// finger that lands on a button holds it (Button::held) until it lifts; lifting it
// over the same button taps it through Button::press, the path the console's
// `press` takes too.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ic {

class TapRouter {
public:
    explicit TapRouter(Engine& engine) : engine_(engine) {}

    // Canvas points (see ui_layout.hpp). True when the pointer landed on a button.
    bool down(int pointer, Vec2 point, const Canvas& canvas);
    void up(int pointer, Vec2 point, const Canvas& canvas);
    // Lets go of every held button without tapping (focus lost, scene change).
    void releaseAll();

private:
    struct Held {
        int pointer;
        Ref<Button> button;
    };
    void refreshHeld();

    Engine& engine_;
    std::vector<Held> held_;
};

}  // namespace ic
