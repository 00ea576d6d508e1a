/*
 * Plays a strike of one missile on three props: MisileAnim starts two sequences on independent
 * delays, one opening the flight and the other ending it with the swap to wrecks.
 */
#include "game/strike/attack_on_enemy3.hpp"

#include "game/play/game_ui.hpp"

namespace ic::game {

namespace {
// Applies to Probs and DummyProbs alone; the missile lists are used only at element 0.
constexpr int PropCount = 3;
}

void AttackOnEnemy3::describe(Describe<AttackOnEnemy3>& d) {
    d.field("Probs", &AttackOnEnemy3::Probs)
        .field("DummyProbs", &AttackOnEnemy3::DummyProbs)
        .field("Camera2", &AttackOnEnemy3::Camera2)
        .field("Camera3", &AttackOnEnemy3::Camera3)
        .field("AtackerMisile", &AttackOnEnemy3::AtackerMisile)
        .field("AttackerMissileAnimator", &AttackOnEnemy3::AttackerMissileAnimator);
    d.op("MisileAnim", &AttackOnEnemy3::MisileAnim);
}

void AttackOnEnemy3::MisileAnim(std::int32_t) {
    startSequence("wait2", wait2());
    startSequence("wait1", wait1());
}

Sequence AttackOnEnemy3::wait1() {
    co_await seconds(5.5);
    // Switched on before its flight flag is set, so the missile may stand hidden in the scene
    // until 5.5 s.
    AtackerMisile[0]->setActive(true);
    AttackerMissileAnimator[0]->setBool("IsUp", true);
    Camera2->setActive(true);
    GameUI::instance->FirePanelDeActivation();
}

Sequence AttackOnEnemy3::wait2() {
    co_await seconds(7);
    AtackerMisile[0]->setActive(false);
    Camera3->setActive(true);
    for (int i = 0; i < PropCount; ++i) Probs[i]->setActive(false);
    for (int i = 0; i < PropCount; ++i) DummyProbs[i]->setActive(true);
}

IC_REGISTER_COMPONENT(AttackOnEnemy3);

}  // namespace ic::game
