#pragma once
// The one-shot explosion: in the first frame it runs it spawns `Effect`, then `Effect2`,
// at its object's position and rotation, then runs `onExplode` (the impact hook: a camera
// shake, a patrol that stops where its vehicle was hit). Once per component: switching its
// object off and on again does not explode it again.
//
// A missing `Effect` stops the explosion with one error line and spawns nothing, not
// even `Effect2`; it is not tried again in later frames.

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"

namespace ic::game {

class Missile : public Component {
public:
    Ref<Object> Effect;   // template: fireball
    Ref<Object> Effect2;  // template: smoke or debris
    // Calls made at the impact, after both effects are out, like a button's taps.
    List<WiredCall> onExplode;

    static void describe(Describe<Missile>& d);

    void onFrame() override;

private:
    void Explode();

    bool hasExploded = false;
};

}  // namespace ic::game
