/*
 * Applies the saved steering mode: buttons are set at once, while the wheel stays pending until a
 * late frame finds the layout button on screen and presses it.
 */
#include "game/play/steering_choice.hpp"

#include "engine/core/engine.hpp"
#include "engine/settings/settings.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/vehicle/truck_controller.hpp"

namespace ic::game {

void SteeringChoice::describe(Describe<SteeringChoice>& d) {
    d.field("layoutButton", &SteeringChoice::layoutButton);
}

void SteeringChoice::onStart() {
    auto* settings = engine().service<Settings>();
    // Without a settings service or a stored text, the mode counts as buttons.
    const bool wheel = settings && settings->getText("input.steering").value_or("buttons") == "wheel";
    pending_ = wheel && layoutButton;
    if (!pending_) {
        DriveSettings::steeringWheel = false;
        DriveSettings::tiltSteering = false;
    }
}

void SteeringChoice::onLateFrame() {
    if (!pending_ || !layoutButton || !layoutButton->activeInHierarchy()) return;
    // A press that returns false keeps the request pending for the next late frame.
    if (auto* button = layoutButton->get<Button>(); button && button->press()) pending_ = false;
}

IC_REGISTER_COMPONENT(SteeringChoice);

}  // namespace ic::game
