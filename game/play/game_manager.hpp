#pragma once
// Set-up of an attack level: turns the scene's generic content into the level, truck,
// fire controls, scenario buttons, selection panel and camera that the menu chose, and
// places the truck on the level's start reference. Level 1 opens with an intro
// cut-scene that ends after 30 s or at `Skip`.

#include <cstdint>
#include <string_view>

#include "engine/core/type_registry.hpp"

namespace ic::game {

class Game_Manager : public Component {
public:
    Ref<Object> Drive_MainCamera;
    List<Ref<Object>> ArmyTrucks;  // element TrcukNum - 1 is the player's truck
    List<Ref<Object>> FireButtons;
    List<Ref<Object>> Truck1ScenariosButton;
    List<Ref<Object>> Truck1ScenariosSelectionPanels;
    List<Ref<Object>> Truck1ScenariosSelectionCamera;
    List<Ref<Object>> Truck3ScenariosButton;
    List<Ref<Object>> VehicleControlPanels;
    List<Ref<Object>> Levels;
    List<Ref<Object>> References;  // start pose per level
    Ref<Object> cutscene;
    Ref<Object> skip;
    Ref<Object> controlbutton;

    static void describe(Describe<Game_Manager>& d);

    void onStart() override;

    // Ends the intro: the driving camera and controls take over. No guard, so calling it
    // again (the delayed call after a press) sets the same states.
    void Skip();

private:
    // Activates element `value` - 1. A value outside the list (a scenario never chosen
    // in the menu is 0) skips this one activation with a log line; the set-up goes on.
    void activateChoice(List<Ref<Object>>& list, std::string_view listName, std::string_view valueName,
                        std::int32_t value);
};

}  // namespace ic::game
