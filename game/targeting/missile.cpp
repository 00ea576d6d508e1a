/*
 * Runs a one-shot explosion from the frame callback: the flag is tested and set there, then two
 * templates are spawned and the wired calls are made in list order.
 */
#include "game/targeting/missile.hpp"

#include "engine/core/engine.hpp"

namespace ic::game {

void Missile::describe(Describe<Missile>& d) {
    d.field("Effect", &Missile::Effect)
        .field("Effect2", &Missile::Effect2)
        .field("onExplode", &Missile::onExplode);
}

void Missile::onFrame() {
    if (hasExploded) return;
    // Marked first: an explosion cut short by a missing template is not retried every frame.
    hasExploded = true;
    Explode();
}

void Missile::Explode() {
    Object& self = object();
    engine().spawn(*Effect, self.position(), self.rotation());
    engine().spawn(*Effect2, self.position(), self.rotation());
    // The loop runs over a copy, so a call that changes `onExplode` cannot disturb it.
    const std::vector<WiredCall> calls(onExplode.begin(), onExplode.end());
    for (const WiredCall& call : calls) {
        Component* target = call.target.get();
        if (!target) {
            log().error("explosion on '" + self.path() + "': the target of " + call.operation + " is gone");
            continue;
        }
        // An operation name the type does not know is skipped without a log line.
        if (const OpInfo* op = call.type->op(call.operation)) engine().call(*target, *op, call.argument);
    }
}

IC_REGISTER_COMPONENT(Missile);

}  // namespace ic::game
