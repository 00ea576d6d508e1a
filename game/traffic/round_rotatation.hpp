#pragma once
// Turns its object `z` degrees about its own Z axis every frame (a wind turbine's rotor,
// any wheel). Per frame, not per second: it keeps turning while the game is paused.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class RoundRotatation : public Component {
public:
    float z = 0;  // degrees per frame

    static void describe(Describe<RoundRotatation>& d);

    void onFrame() override;
};

}  // namespace ic::game
