#pragma once
// A timed strike of twelve rockets on twelve fixed props: the fire control calls
// `MisileAnim`; the rockets appear at 7 s, start their flight animations at 7.1 s with
// the first strike camera (the fire panel goes), and at 8.5 s they vanish, the impact
// camera shows and the twelve props turn into their wrecks. Elements past the twelfth are
// never touched.
//
// Each sequence runs once per call, in scaled time; a missing reference or a short list
// ends that sequence at that step and the others run on. Every call starts another set.

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class AttackOnEnemy2 : public Component {
public:
    List<Ref<Object>> Probs;       // intact props
    List<Ref<Object>> DummyProbs;  // their wrecks, element for element
    Ref<Object> Camera2;           // shown while the missiles fly
    Ref<Object> Camera3;           // shown when the strike lands
    List<Ref<Object>> AtackerMisile;
    List<Ref<Animator>> AttackerMissileAnimator;  // flag "IsUp" starts each missile's flight

    static void describe(Describe<AttackOnEnemy2>& d);

    void MisileAnim(std::int32_t Misile);

private:
    Sequence wait0();
    Sequence wait1();
    Sequence wait2();
};

}  // namespace ic::game
