/*
 * Scales three per-axis speeds by one reading of the frame time, so 90 degrees per second over a
 * 0.02 s frame turns 1.8 degrees.
 */
#include "game/traffic/kunai_rotation.hpp"

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

namespace ic::game {

void KunaiRotation::describe(Describe<KunaiRotation>& d) {
    d.field("xSpeed", &KunaiRotation::xSpeed)
        .field("ySpeed", &KunaiRotation::ySpeed)
        .field("zSpeed", &KunaiRotation::zSpeed);
}

void KunaiRotation::onFrame() {
    const float dt = time().deltaTime();
    object().rotate({xSpeed * dt, ySpeed * dt, zSpeed * dt});
}

IC_REGISTER_COMPONENT(KunaiRotation);

}  // namespace ic::game
