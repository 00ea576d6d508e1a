/*
 * Links ten numbered calls to targets and each target to its wreck, leaving the shared work to the
 * target_choice helpers. A MoveTowards call passes the missile and its target to choose;
 * MisileAnim then starts two timed sequences, of which wait1 hands the missile to release. When
 * something enters the trigger, onTriggerEnter gives hit the two member tables. The component
 * stores no chosen number, so nothing here ties a hit to the choice.
 */
#include "game/targeting/atack_on_enemy_truck1target_seclection2.hpp"

#include "game/targeting/target_choice.hpp"

namespace ic::game {

namespace {
using Self = AtackOnEnemyTruck1targetSeclection2;
// Pointers to members, not to objects: each must be applied to a component to yield a reference,
// so one constant table serves every instance. Positions run one behind the names, so kTargets[2]
// is Target3.
constexpr Ref<Object> Self::*kTargets[] = {&Self::Target1, &Self::Target2, &Self::Target3, &Self::Target4,
                                           &Self::Target5, &Self::Target6, &Self::Target7, &Self::Target8,
                                           &Self::Target9, &Self::Target10};
// Must keep the order and length of kTargets, since a target and its wreck are tied only by
// position: index 9 pairs Target10 with DummyT10. A swapped entry would still compile but pair a
// target with the wrong wreck.
constexpr Ref<Object> Self::*kWrecks[] = {&Self::DummyT1, &Self::DummyT2, &Self::DummyT3, &Self::DummyT4,
                                          &Self::DummyT5, &Self::DummyT6, &Self::DummyT7, &Self::DummyT8,
                                          &Self::DummyT9, &Self::DummyT10};
}  // namespace

void AtackOnEnemyTruck1targetSeclection2::describe(Describe<AtackOnEnemyTruck1targetSeclection2>& d) {
    // An eleventh target would need its two members with their fields here, a MoveTowards method
    // with its op, and an entry in both tables.
    d.field("Target1", &AtackOnEnemyTruck1targetSeclection2::Target1)
        .field("Target2", &AtackOnEnemyTruck1targetSeclection2::Target2)
        .field("Target3", &AtackOnEnemyTruck1targetSeclection2::Target3)
        .field("Target4", &AtackOnEnemyTruck1targetSeclection2::Target4)
        .field("Target5", &AtackOnEnemyTruck1targetSeclection2::Target5)
        .field("Target6", &AtackOnEnemyTruck1targetSeclection2::Target6)
        .field("Target7", &AtackOnEnemyTruck1targetSeclection2::Target7)
        .field("Target8", &AtackOnEnemyTruck1targetSeclection2::Target8)
        .field("Target9", &AtackOnEnemyTruck1targetSeclection2::Target9)
        .field("Target10", &AtackOnEnemyTruck1targetSeclection2::Target10)
        .field("AtackerMisile", &AtackOnEnemyTruck1targetSeclection2::AtackerMisile)
        .field("DummyT1", &AtackOnEnemyTruck1targetSeclection2::DummyT1)
        .field("DummyT2", &AtackOnEnemyTruck1targetSeclection2::DummyT2)
        .field("DummyT3", &AtackOnEnemyTruck1targetSeclection2::DummyT3)
        .field("DummyT4", &AtackOnEnemyTruck1targetSeclection2::DummyT4)
        .field("DummyT5", &AtackOnEnemyTruck1targetSeclection2::DummyT5)
        .field("DummyT6", &AtackOnEnemyTruck1targetSeclection2::DummyT6)
        .field("DummyT7", &AtackOnEnemyTruck1targetSeclection2::DummyT7)
        .field("DummyT8", &AtackOnEnemyTruck1targetSeclection2::DummyT8)
        .field("DummyT9", &AtackOnEnemyTruck1targetSeclection2::DummyT9)
        .field("DummyT10", &AtackOnEnemyTruck1targetSeclection2::DummyT10)
        .field("targetSelectionCamera", &AtackOnEnemyTruck1targetSeclection2::targetSelectionCamera)
        .field("camera0", &AtackOnEnemyTruck1targetSeclection2::camera0)
        .field("Camera2", &AtackOnEnemyTruck1targetSeclection2::Camera2)
        .field("Camera3", &AtackOnEnemyTruck1targetSeclection2::Camera3);
    d.op("MoveTowards1", &AtackOnEnemyTruck1targetSeclection2::MoveTowards1)
        .op("MoveTowards2", &AtackOnEnemyTruck1targetSeclection2::MoveTowards2)
        .op("MoveTowards3", &AtackOnEnemyTruck1targetSeclection2::MoveTowards3)
        .op("MoveTowards4", &AtackOnEnemyTruck1targetSeclection2::MoveTowards4)
        .op("MoveTowards5", &AtackOnEnemyTruck1targetSeclection2::MoveTowards5)
        .op("MoveTowards6", &AtackOnEnemyTruck1targetSeclection2::MoveTowards6)
        .op("MoveTowards7", &AtackOnEnemyTruck1targetSeclection2::MoveTowards7)
        .op("MoveTowards8", &AtackOnEnemyTruck1targetSeclection2::MoveTowards8)
        .op("MoveTowards9", &AtackOnEnemyTruck1targetSeclection2::MoveTowards9)
        .op("MoveTowards10", &AtackOnEnemyTruck1targetSeclection2::MoveTowards10)
        .op("MisileAnim", &AtackOnEnemyTruck1targetSeclection2::MisileAnim);
}

void AtackOnEnemyTruck1targetSeclection2::onTriggerEnter(Object& other) {
    // The component goes along with the tables because a member pointer means nothing without the
    // object it is applied to.
    target_choice::hit<Self>(*this, other, kTargets, kWrecks, AtackerMisile);
}

// This and the nine calls below differ only in the target they pass; the missile and both cameras
// stay the same. None takes an argument, so the target number is fixed by the method called.
void AtackOnEnemyTruck1targetSeclection2::MoveTowards1() {
    target_choice::choose(AtackerMisile, Target1, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards2() {
    target_choice::choose(AtackerMisile, Target2, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards3() {
    target_choice::choose(AtackerMisile, Target3, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards4() {
    target_choice::choose(AtackerMisile, Target4, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards5() {
    target_choice::choose(AtackerMisile, Target5, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards6() {
    target_choice::choose(AtackerMisile, Target6, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards7() {
    target_choice::choose(AtackerMisile, Target7, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards8() {
    target_choice::choose(AtackerMisile, Target8, targetSelectionCamera, camera0);
}

void AtackOnEnemyTruck1targetSeclection2::MoveTowards9() {
    target_choice::choose(AtackerMisile, Target9, targetSelectionCamera, camera0);
}

// Names its member directly, so the order of the tables affects only hits, not the aim.
void AtackOnEnemyTruck1targetSeclection2::MoveTowards10() {
    target_choice::choose(AtackerMisile, Target10, targetSelectionCamera, camera0);
}

// The argument is unused: the target is settled beforehand through choose, and this call only
// starts the delays of the launch.
void AtackOnEnemyTruck1targetSeclection2::MisileAnim(std::int32_t) {
    startSequence("wait1", wait1());
    startSequence("wait2", wait2());
}

Sequence AtackOnEnemyTruck1targetSeclection2::wait1() {
    co_await seconds(5.5);
    target_choice::release(AtackerMisile, Camera2);
}

Sequence AtackOnEnemyTruck1targetSeclection2::wait2() {
    // Runs from the MisileAnim call, like wait1, so the second camera follows the release by 8 -
    // 5.5 = 2.5 s.
    co_await seconds(8);
    Camera3->setActive(true);
}

IC_REGISTER_COMPONENT(AtackOnEnemyTruck1targetSeclection2);

}  // namespace ic::game
