#pragma once
// A timed strike on one fixed prop, no target choice and no guidance: the fire control
// calls `MisileAnim`; at 5.5 s the missile (standing ready in the scene) starts its flight
// animation, the first strike camera shows and the fire panel goes; at 7 s the missile
// vanishes, the impact camera shows and the prop turns into its wreck. Elements past the
// first are never touched.
//
// Each sequence runs once per call, in scaled time; a missing reference or a short list
// ends that sequence at that step and the others run on. Every call starts another set.

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class AttackOnEnemy : public Component {
public:
    List<Ref<Object>> Probs;       // intact props
    List<Ref<Object>> DummyProbs;  // their wrecks, element for element
    Ref<Object> Camera2;           // shown while the missiles fly
    Ref<Object> Camera3;           // shown when the strike lands
    List<Ref<Object>> AtackerMisile;
    List<Ref<Animator>> AttackerMissileAnimator;  // flag "IsUp" starts each missile's flight

    static void describe(Describe<AttackOnEnemy>& d);

    void MisileAnim(std::int32_t Misile);

private:
    Sequence wait1();
    Sequence wait2();
};

}  // namespace ic::game
