/*
 * Lets a caller aim one missile at any of nine targets and launch it on a delay, and swaps a
 * touched target for its wreck. The MoveTowards calls feed choose, MisileAnim starts the sequence
 * that reaches release, and onTriggerEnter feeds hit; all three paths work on the same Missile
 * reference. The choice is expected before the release, but the order is left to the callers.
 */
#include "game/targeting/attack_on_enemy_truck1_target.hpp"

#include "game/targeting/target_choice.hpp"

namespace ic::game {

namespace {
using Self = AttackOnEnemyTruck1Target;
// Lists members rather than objects, so the table is fixed at compile time while the references
// stay per component. Index 0 is Target1 and index 8 is Target9.
constexpr Ref<Object> Self::*kTargets[] = {&Self::Target1, &Self::Target2, &Self::Target3,
                                           &Self::Target4, &Self::Target5, &Self::Target6,
                                           &Self::Target7, &Self::Target8, &Self::Target9};
// Parallel to kTargets: index 4 gives Target5 there and DummyT5 here. Insert or remove entries in
// both at the same place, or later targets take a neighbour's wreck.
constexpr Ref<Object> Self::*kWrecks[] = {&Self::DummyT1, &Self::DummyT2, &Self::DummyT3,
                                          &Self::DummyT4, &Self::DummyT5, &Self::DummyT6,
                                          &Self::DummyT7, &Self::DummyT8, &Self::DummyT9};
}  // namespace

void AttackOnEnemyTruck1Target::describe(Describe<AttackOnEnemyTruck1Target>& d) {
    d.field("Target1", &AttackOnEnemyTruck1Target::Target1)
        .field("Target2", &AttackOnEnemyTruck1Target::Target2)
        .field("Target3", &AttackOnEnemyTruck1Target::Target3)
        .field("Target4", &AttackOnEnemyTruck1Target::Target4)
        .field("Target5", &AttackOnEnemyTruck1Target::Target5)
        .field("Target6", &AttackOnEnemyTruck1Target::Target6)
        .field("Target7", &AttackOnEnemyTruck1Target::Target7)
        .field("Target8", &AttackOnEnemyTruck1Target::Target8)
        .field("Target9", &AttackOnEnemyTruck1Target::Target9)
        .field("Missile", &AttackOnEnemyTruck1Target::Missile)
        .field("DummyT1", &AttackOnEnemyTruck1Target::DummyT1)
        .field("DummyT2", &AttackOnEnemyTruck1Target::DummyT2)
        .field("DummyT3", &AttackOnEnemyTruck1Target::DummyT3)
        .field("DummyT4", &AttackOnEnemyTruck1Target::DummyT4)
        .field("DummyT5", &AttackOnEnemyTruck1Target::DummyT5)
        .field("DummyT6", &AttackOnEnemyTruck1Target::DummyT6)
        .field("DummyT7", &AttackOnEnemyTruck1Target::DummyT7)
        .field("DummyT8", &AttackOnEnemyTruck1Target::DummyT8)
        .field("DummyT9", &AttackOnEnemyTruck1Target::DummyT9)
        .field("targetSelectionCamera", &AttackOnEnemyTruck1Target::targetSelectionCamera)
        .field("camera0", &AttackOnEnemyTruck1Target::camera0)
        .field("Camera2", &AttackOnEnemyTruck1Target::Camera2)
        .field("Camera3", &AttackOnEnemyTruck1Target::Camera3);
    // Each MoveTowards op carries its target number in its name, so a caller picks a target by the
    // op it invokes, not by an argument.
    d.op("MoveTowards1", &AttackOnEnemyTruck1Target::MoveTowards1)
        .op("MoveTowards2", &AttackOnEnemyTruck1Target::MoveTowards2)
        .op("MoveTowards3", &AttackOnEnemyTruck1Target::MoveTowards3)
        .op("MoveTowards4", &AttackOnEnemyTruck1Target::MoveTowards4)
        .op("MoveTowards5", &AttackOnEnemyTruck1Target::MoveTowards5)
        .op("MoveTowards6", &AttackOnEnemyTruck1Target::MoveTowards6)
        .op("MoveTowards7", &AttackOnEnemyTruck1Target::MoveTowards7)
        .op("MoveTowards8", &AttackOnEnemyTruck1Target::MoveTowards8)
        .op("MoveTowards9", &AttackOnEnemyTruck1Target::MoveTowards9)
        .op("MisileAnim", &AttackOnEnemyTruck1Target::MisileAnim);
}

void AttackOnEnemyTruck1Target::onTriggerEnter(Object& other) {
    // Hands over the full tables rather than one chosen target, which is why an unchosen target
    // can be hit too.
    target_choice::hit<Self>(*this, other, kTargets, kWrecks, Missile);
}

// The nine calls repeat one pattern and store nothing in this component, so a later choice has no
// earlier one to undo here.
void AttackOnEnemyTruck1Target::MoveTowards1() {
    target_choice::choose(Missile, Target1, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards2() {
    target_choice::choose(Missile, Target2, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards3() {
    target_choice::choose(Missile, Target3, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards4() {
    target_choice::choose(Missile, Target4, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards5() {
    target_choice::choose(Missile, Target5, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards6() {
    target_choice::choose(Missile, Target6, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards7() {
    target_choice::choose(Missile, Target7, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards8() {
    target_choice::choose(Missile, Target8, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MoveTowards9() {
    target_choice::choose(Missile, Target9, targetSelectionCamera, camera0);
}

void AttackOnEnemyTruck1Target::MisileAnim(std::int32_t) {
    // The start order does not matter: each sequence waits out its own delay from this call, and
    // neither uses a reference the other does.
    startSequence("wait1", wait1());
    startSequence("wait2", wait2());
}

Sequence AttackOnEnemyTruck1Target::wait1() {
    co_await seconds(5.5);
    // Missile and Camera2 are read after the wait, so release gets the references as they stand at
    // 5.5 s.
    target_choice::release(Missile, Camera2);
}

Sequence AttackOnEnemyTruck1Target::wait2() {
    // Must stay above the 5.5 s of wait1, or the second follow camera would show before the
    // missile is released; the gap is now 2.5 s.
    co_await seconds(8);
    Camera3->setActive(true);
}

IC_REGISTER_COMPONENT(AttackOnEnemyTruck1Target);

}  // namespace ic::game
