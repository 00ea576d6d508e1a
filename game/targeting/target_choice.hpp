#pragma once
// Steps the two target-choice components share word for word. References are passed as
// references, not objects, so a missing one ends the step that uses it and the steps
// before it stay done.

#include <span>
#include <string>

#include "engine/core/type_registry.hpp"

namespace ic::game::target_choice {

// The player picked `target`: the missile's mover aims at it (also when it moves), the
// fire panel opens, and the target view gives way to the aiming camera.
void choose(const Ref<Object>& missile, const Ref<Object>& target, const Ref<Object>& selectionCamera,
            const Ref<Object>& aimCamera);
// The missile leaves: it flies from here on, the first follow camera shows, the fire panel goes.
void release(const Ref<Object>& missile, const Ref<Object>& followCamera);

// The missile touched `other`: the first of "Target1", "Target2", ... that is its tag
// names the target that turns into its wreck, and the missile is gone. Any other tag does
// nothing. Whichever target it touches is hit, chosen or not.
template <class Owner>
void hit(Owner& self, const Object& other, std::span<Ref<Object> Owner::*const> targets,
         std::span<Ref<Object> Owner::*const> wrecks, const Ref<Object>& missile) {
    for (std::size_t n = 0; n < targets.size(); ++n) {
        if (other.tag() != "Target" + std::to_string(n + 1)) continue;
        (self.*targets[n])->setActive(false);
        (self.*wrecks[n])->setActive(true);
        missile->setActive(false);
        return;
    }
}

}  // namespace ic::game::target_choice
