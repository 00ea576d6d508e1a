#pragma once
// Target choice with nine targets. Each target control of the panel calls its
// `MoveTowardsN`: the guided missile's mover aims at target N, the fire panel replaces
// the target panel and the aiming camera replaces the target view; the last choice wins,
// also during the flight. `MisileAnim` (the fire control) releases the missile 5.5 s
// later with the first follow camera and hides the fire panel; the second follow camera
// shows at 8 s. The missile's contact events reach this component (the missile's trigger
// volume belongs to the body of this component's object): the first target it touches,
// chosen or not, turns into its wreck and the missile is gone. The choice itself is kept
// only in the mover's `target`.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class AttackOnEnemyTruck1Target : public Component {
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
    Ref<Object> Missile;  // the guided missile, with a missilemovement
    Ref<Object> DummyT1;
    Ref<Object> DummyT2;
    Ref<Object> DummyT3;
    Ref<Object> DummyT4;
    Ref<Object> DummyT5;
    Ref<Object> DummyT6;
    Ref<Object> DummyT7;
    Ref<Object> DummyT8;
    Ref<Object> DummyT9;
    Ref<Object> targetSelectionCamera;
    Ref<Object> camera0;  // aiming camera
    Ref<Object> Camera2;  // first follow camera
    Ref<Object> Camera3;  // second follow camera

    static void describe(Describe<AttackOnEnemyTruck1Target>& d);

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
    void MisileAnim(std::int32_t Misile);

private:
    Sequence wait1();
    Sequence wait2();
};

}  // namespace ic::game
