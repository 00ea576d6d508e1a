/*
 * Builds the play scene from the numbers the main menu left in its static fields. Each number
 * counts from 1 and picks one element of a scene list, and onStart makes the picks one after
 * another through the same range check. The truck is placed and shown last, after the choice
 * between the intro and the driving camera. A delayed call to Skip then brings either opening to
 * the same driving state.
 */
#include "game/play/game_manager.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/menu/main_menu.hpp"
#include "game/play/choice.hpp"

namespace ic::game {

void Game_Manager::describe(Describe<Game_Manager>& d) {
    d.field("Drive_MainCamera", &Game_Manager::Drive_MainCamera)
        .field("ArmyTrucks", &Game_Manager::ArmyTrucks)
        .field("FireButtons", &Game_Manager::FireButtons)
        .field("Truck1ScenariosButton", &Game_Manager::Truck1ScenariosButton)
        .field("Truck1ScenariosSelectionPanels", &Game_Manager::Truck1ScenariosSelectionPanels)
        .field("Truck1ScenariosSelectionCamera", &Game_Manager::Truck1ScenariosSelectionCamera)
        .field("Truck3ScenariosButton", &Game_Manager::Truck3ScenariosButton)
        .field("VehicleControlPanels", &Game_Manager::VehicleControlPanels)
        .field("Levels", &Game_Manager::Levels)
        .field("References", &Game_Manager::References)
        .field("cutscene", &Game_Manager::cutscene)
        .field("skip", &Game_Manager::skip)
        .field("controlbutton", &Game_Manager::controlbutton);
    // onStart passes this same text to invoke, so the two must stay alike.
    d.op("Skip", &Game_Manager::Skip);
}

void Game_Manager::activateChoice(List<Ref<Object>>& list, std::string_view listName,
                                  std::string_view valueName, std::int32_t value) {
    // The check comes first because the index is value - 1: with 3 elements, 1 to 3 give 0 to 2,
    // while 0 would give -1.
    if (choiceFits(*this, valueName, value, listName, list.count())) list[value - 1]->setActive(true);
}

void Game_Manager::onStart() {
    // Leaving a slowed game through home or next does not raise the time scale, so it is set here
    // before the 30 s delay is scheduled.
    time().setTimeScale(1);
    activateChoice(Levels, "Levels", "levelnum", MainMenu::levelnum);
    activateChoice(FireButtons, "FireButtons", "ButtonNum", MainMenu::ButtonNum);
    activateChoice(Truck1ScenariosButton, "Truck1ScenariosButton", "ScenarioTruck1ButtonNum",
                   MainMenu::ScenarioTruck1ButtonNum);
    activateChoice(Truck1ScenariosSelectionPanels, "Truck1ScenariosSelectionPanels",
                   "ScenarioSelectionPanelNum", MainMenu::ScenarioSelectionPanelNum);
    activateChoice(Truck1ScenariosSelectionCamera, "Truck1ScenariosSelectionCamera",
                   "ScenarioSelectioCameraNum", MainMenu::ScenarioSelectioCameraNum);
    // The third truck's buttons follow the first truck's scenario value.
    activateChoice(Truck3ScenariosButton, "Truck3ScenariosButton", "ScenarioTruck1ButtonNum",
                   MainMenu::ScenarioTruck1ButtonNum);
    activateChoice(VehicleControlPanels, "VehicleControlPanels", "PanelNum", MainMenu::PanelNum);

    // Placed before it is switched on, so its body starts at the reference.
    Object* truck = nullptr;
    // A number that fits no element leaves truck null, which skips both the placement and the
    // activation below.
    if (choiceFits(*this, "TrcukNum", MainMenu::TrcukNum, "ArmyTrucks", ArmyTrucks.count()))
        truck = &*ArmyTrucks[MainMenu::TrcukNum - 1];
    if (truck && choiceFits(*this, "levelnum", MainMenu::levelnum, "References", References.count())) {
        // Level 3 starts at the pose of element 2.
        const Object& start = *References[MainMenu::levelnum - 1];
        truck->place(start.position(), start.rotation());
    }

    // Levels other than 1 leave skip and controlbutton as the scene has them until Skip runs.
    if (MainMenu::levelnum != 1) {
        Drive_MainCamera->setActive(true);
        cutscene->setActive(false);
    } else {
        cutscene->setActive(true);
        Drive_MainCamera->setActive(false);
        skip->setActive(true);
        controlbutton->setActive(false);
    }
    if (truck) truck->setActive(true);
    // Every level, not only the one with the intro.
    invoke("Skip", 30);
}

void Game_Manager::Skip() {
    // Reverses the four states that level 1's opening set. On other levels the first two normally
    // stand like this already, so the delayed call just hides skip and shows controlbutton.
    cutscene->setActive(false);
    Drive_MainCamera->setActive(true);
    skip->setActive(false);
    controlbutton->setActive(true);
}

IC_REGISTER_COMPONENT(Game_Manager);

}  // namespace ic::game
