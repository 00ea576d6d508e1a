/*
 * Holds the shared steps around a missile launch. `choose` sets the mover's target and swaps the
 * views without switching the missile on; `release` does that. Both use `GameUI::instance`, which
 * must be set by then.
 */
#include "game/targeting/target_choice.hpp"

#include "game/play/game_ui.hpp"
#include "game/targeting/missilemovement.hpp"

namespace ic::game::target_choice {

void choose(const Ref<Object>& missile, const Ref<Object>& target, const Ref<Object>& selectionCamera,
            const Ref<Object>& aimCamera) {
    Ref<missilemovement> mover = missile->get<missilemovement>();
    mover->target = Ref<Object>(*target);
    GameUI::instance->FirePanelActivation();
    selectionCamera->setActive(false);
    aimCamera->setActive(true);
}

void release(const Ref<Object>& missile, const Ref<Object>& followCamera) {
    missile->setActive(true);
    followCamera->setActive(true);
    GameUI::instance->FirePanelDeActivation();
}

}  // namespace ic::game::target_choice
