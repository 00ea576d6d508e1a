/*
 * Takes one snapshot of the target's position at start; a target that moves later leaves `point`
 * unchanged.
 */
#include "game/targeting/tank_misile_transform.hpp"

namespace ic::game {

void TankMisileTransform::describe(Describe<TankMisileTransform>& d) {
    d.field("target", &TankMisileTransform::target).field("speedMod", &TankMisileTransform::speedMod);
}

void TankMisileTransform::onStart() { point = target->position(); }

IC_REGISTER_COMPONENT(TankMisileTransform);

}  // namespace ic::game
