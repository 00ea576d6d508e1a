#include "game/play/gameui.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/main_menu.hpp"

namespace ic::game {

namespace {
constexpr std::int32_t LastCargoLevel = 11;
}

void Gameui::describe(Describe<Gameui>& d) {
    d.field("pausepanel", &Gameui::pausepanel);
    d.op("OnPause", &Gameui::OnPause)
        .op("OnResume", &Gameui::OnResume)
        .op("OnRestart", &Gameui::OnRestart)
        .op("OnHome", &Gameui::OnHome)
        .op("OnNext", &Gameui::OnNext);
}

// Shows the panel only: the game keeps running at its time scale.
void Gameui::OnPause() { pausepanel->setActive(true); }

void Gameui::OnResume() {
    pausepanel->setActive(false);
    time().setTimeScale(1);
}

// A load takes effect at the end of the frame, so the time scale set after asking for it
// is the one the next scene starts with.
void Gameui::OnRestart() {
    engine().loadScene(scenes::GamePlay2);
    time().setTimeScale(1);
}

void Gameui::OnHome() {
    engine().loadScene(scenes::MianMenu);
    time().setTimeScale(1);
}

// "Levels" is left alone: it keeps the level the menu started.
void Gameui::OnNext() {
    if (MainMenu::levelref > LastCargoLevel - 1) {
        engine().loadScene(scenes::MianMenu);
    } else {
        MainMenu::levelref = MainMenu::levelref + 1;
        engine().loadScene(scenes::GamePlay2);
    }
    time().setTimeScale(1);
}

IC_REGISTER_COMPONENT(Gameui);

}  // namespace ic::game
