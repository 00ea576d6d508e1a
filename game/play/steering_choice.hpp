#pragma once
// Starts a play scene in the steering mode of the player's settings ("input.steering"):
// "buttons" sets the drive settings' flags to the steering buttons when the scene starts;
// "wheel" taps the scene's layout button the first time it is on screen (the attack HUD's
// LAYOUT, which shows the wheel area and sets the wheel flag), after which the player's own
// taps decide. A scene without a layout button always steers with the buttons.

#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class SteeringChoice : public Component {
public:
    Ref<Object> layoutButton;

    static void describe(Describe<SteeringChoice>& d);

    void onStart() override;
    void onLateFrame() override;

private:
    bool pending_ = false;
};

}  // namespace ic::game
