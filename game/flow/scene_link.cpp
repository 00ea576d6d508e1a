/*
 * Switches on the overlay, when one is set, before asking the engine to load the scene by name.
 */
#include "game/flow/scene_link.hpp"

#include "engine/core/engine.hpp"

namespace ic::game {

void SceneLink::describe(Describe<SceneLink>& d) {
    d.field("scene", &SceneLink::scene).field("loading", &SceneLink::loading).op("Load", &SceneLink::Load);
}

void SceneLink::Load() {
    if (Object* overlay = loading.get()) overlay->setActive(true);
    engine().loadScene(scene);
}

IC_REGISTER_COMPONENT(SceneLink);

}  // namespace ic::game
