/*
 * Defines the display's cross-scene statics and registers them by name; being static, their values
 * outlast the scene that set them.
 */
#include "game/play/GameUI.hpp"

namespace ic::game {

Ref<GameUI> GameUI::instance;
bool GameUI::ModeRef = false;
std::int32_t GameUI::x = 0;
bool GameUI::LoadRef = false;

void GameUI::describe(Describe<GameUI>& d) {
    d.staticField("instance", &GameUI::instance)
        .staticField("ModeRef", &GameUI::ModeRef)
        .staticField("x", &GameUI::x)
        .staticField("LoadRef", &GameUI::LoadRef);
}

IC_REGISTER_COMPONENT(GameUI);

}  // namespace ic::game
