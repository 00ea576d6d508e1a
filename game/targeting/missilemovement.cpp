/*
 * Turns first and moves second, so each frame's step already follows the new heading; at speed 20
 * a 0.05 s frame moves the object 1 m.
 */
#include "game/targeting/missilemovement.hpp"

#include "engine/core/engine.hpp"

namespace ic::game {

void missilemovement::describe(Describe<missilemovement>& d) {
    d.field("target", &missilemovement::target).field("speed", &missilemovement::speed);
}

void missilemovement::onFrame() {
    Object& self = object();
    if (const Object* aim = target.get()) self.lookAt(aim->position(), kUp);
    self.translate(kForward * (time().deltaTime() * speed));
}

IC_REGISTER_COMPONENT(missilemovement);

}  // namespace ic::game
