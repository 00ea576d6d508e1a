#pragma once
// Target choice with ten targets; the missile is `AtackerMisile`. Otherwise it plays
// as the nine-target choice: `MoveTowardsN` aims the guided missile at target N and
// opens the fire panel with the aiming camera, the last choice winning; `MisileAnim`
// releases the missile at 5.5 s with the first follow camera and hides the fire panel;
// the second follow camera shows at 8 s. The first target the missile touches (its
// trigger volume belongs to the body of this component's object), chosen or not, turns
// into its wreck and the missile is gone.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class AtackOnEnemyTruck1targetSeclection2 : public Component {
public:
    Ref<Object> Target1;
    Ref<Object> Target2;
    Ref<Object> Target3;
    Ref<Object> Target4;
    Ref<Object> Target5;
    Ref<Object> Target6;
    Ref<Object> Target7;
    Ref<Object> Target8;
    Ref<Object> Target9;
    Ref<Object> Target10;
    Ref<Object> AtackerMisile;  // the guided missile, with a missilemovement
    Ref<Object> DummyT1;
    Ref<Object> DummyT2;
    Ref<Object> DummyT3;
    Ref<Object> DummyT4;
    Ref<Object> DummyT5;
    Ref<Object> DummyT6;
    Ref<Object> DummyT7;
    Ref<Object> DummyT8;
    Ref<Object> DummyT9;
    Ref<Object> DummyT10;
    Ref<Object> targetSelectionCamera;
    Ref<Object> camera0;  // aiming camera
    Ref<Object> Camera2;  // first follow camera
    Ref<Object> Camera3;  // second follow camera

    static void describe(Describe<AtackOnEnemyTruck1targetSeclection2>& d);

    void onTriggerEnter(Object& other) override;

    void MoveTowards1();
    void MoveTowards2();
    void MoveTowards3();
    void MoveTowards4();
    void MoveTowards5();
    void MoveTowards6();
    void MoveTowards7();
    void MoveTowards8();
    void MoveTowards9();
    void MoveTowards10();
    void MisileAnim(std::int32_t Misile);

private:
    Sequence wait1();
    Sequence wait2();
};

}  // namespace ic::game
