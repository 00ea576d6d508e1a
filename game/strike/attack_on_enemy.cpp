/*
 * Plays a strike on one prop as two timed sequences that MisileAnim starts together and that work
 * only through the scene references they switch.
 */
#include "game/strike/attack_on_enemy.hpp"

#include "game/play/game_ui.hpp"

namespace ic::game {

void AttackOnEnemy::describe(Describe<AttackOnEnemy>& d) {
    d.field("Probs", &AttackOnEnemy::Probs)
        .field("DummyProbs", &AttackOnEnemy::DummyProbs)
        .field("Camera2", &AttackOnEnemy::Camera2)
        .field("Camera3", &AttackOnEnemy::Camera3)
        .field("AtackerMisile", &AttackOnEnemy::AtackerMisile)
        .field("AttackerMissileAnimator", &AttackOnEnemy::AttackerMissileAnimator);
    d.op("MisileAnim", &AttackOnEnemy::MisileAnim);
}

void AttackOnEnemy::MisileAnim(std::int32_t) {
    startSequence("wait2", wait2());
    startSequence("wait1", wait1());
}

Sequence AttackOnEnemy::wait1() {
    co_await seconds(5.5);
    AttackerMissileAnimator[0]->setBool("IsUp", true);
    Camera2->setActive(true);
    GameUI::instance->FirePanelDeActivation();
}

Sequence AttackOnEnemy::wait2() {
    // Counted from the same call as wait1, not from its end, so the flight lasts 7 - 5.5 = 1.5 s.
    co_await seconds(7);
    AtackerMisile[0]->setActive(false);
    Camera3->setActive(true);
    // No wait separates the two switches, so no frame shows the prop and its wreck together.
    Probs[0]->setActive(false);
    DummyProbs[0]->setActive(true);
}

IC_REGISTER_COMPONENT(AttackOnEnemy);

}  // namespace ic::game
