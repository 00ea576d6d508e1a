/*
 * Plays a strike of twelve rockets as three timed sequences that one MisileAnim call starts
 * together: wait0 shows the rockets, wait1 sets them flying and wait2 swaps the props for wrecks.
 */
#include "game/strike/attack_on_enemy2.hpp"

#include "game/play/game_ui.hpp"

namespace ic::game {

namespace {
// Bounds every loop here, so each of the four lists must hold at least twelve elements.
constexpr int Count = 12;  // rockets and props
}

void AttackOnEnemy2::describe(Describe<AttackOnEnemy2>& d) {
    d.field("Probs", &AttackOnEnemy2::Probs)
        .field("DummyProbs", &AttackOnEnemy2::DummyProbs)
        .field("Camera2", &AttackOnEnemy2::Camera2)
        .field("Camera3", &AttackOnEnemy2::Camera3)
        .field("AtackerMisile", &AttackOnEnemy2::AtackerMisile)
        .field("AttackerMissileAnimator", &AttackOnEnemy2::AttackerMissileAnimator);
    d.op("MisileAnim", &AttackOnEnemy2::MisileAnim);
}

void AttackOnEnemy2::MisileAnim(std::int32_t) {
    startSequence("wait2", wait2());
    startSequence("wait1", wait1());
    startSequence("wait0", wait0());
}

Sequence AttackOnEnemy2::wait0() {
    co_await seconds(7);
    for (int i = 0; i < Count; ++i) AtackerMisile[i]->setActive(true);
}

Sequence AttackOnEnemy2::wait1() {
    // Kept 0.1 s behind wait0, so the flight flags are set once the rockets are already switched
    // on.
    co_await seconds(7.1);
    for (int i = 0; i < Count; ++i) AttackerMissileAnimator[i]->setBool("IsUp", true);
    Camera2->setActive(true);
    GameUI::instance->FirePanelDeActivation();
}

Sequence AttackOnEnemy2::wait2() {
    // The flight lasts 8.5 - 7.1 = 1.4 s, since both delays run from the same call.
    co_await seconds(8.5);
    for (int i = 0; i < Count; ++i) AtackerMisile[i]->setActive(false);
    Camera3->setActive(true);
    for (int i = 0; i < Count; ++i) Probs[i]->setActive(false);
    for (int i = 0; i < Count; ++i) DummyProbs[i]->setActive(true);
}

IC_REGISTER_COMPONENT(AttackOnEnemy2);

}  // namespace ic::game
