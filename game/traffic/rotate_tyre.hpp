#pragma once
// Turns its object 10 degrees about its own Z axis every frame, backwards: a loose tyre
// rolling on the spot. Per frame, not per second, so it keeps turning while the game is
// paused and turns faster at higher frame rates.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class RotateTyre : public Component {
public:
    static void describe(Describe<RotateTyre>&) {}

    void onFrame() override;
};

}  // namespace ic::game
