/*
 * Waits three seconds in a sequence begun at start, then loads the menu by its build number, not
 * its name.
 */
#include "game/flow/loading_scene.hpp"

#include "engine/core/engine.hpp"
#include "game/flow/progress.hpp"

namespace ic::game {

void LoadingScene::describe(Describe<LoadingScene>&) {}

void LoadingScene::onStart() { startSequence("Load_Wait", Load_Wait()); }

Sequence LoadingScene::Load_Wait() {
    co_await seconds(3);
    engine().loadScene(scenes::MenuNumber);
}

IC_REGISTER_COMPONENT(LoadingScene);

}  // namespace ic::game
