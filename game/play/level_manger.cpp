/*
 * Switches on the truck and, by the menu's cargo number, the matching level and cargo, then moves
 * the truck to that level's start pose.
 */
#include "game/play/level_manger.hpp"

#include "game/menu/main_menu.hpp"
#include "game/play/choice.hpp"

namespace ic::game {

void LevelManger::describe(Describe<LevelManger>& d) {
    d.field("Truck", &LevelManger::Truck)
        .field("Levels", &LevelManger::Levels)
        .field("Startpoint", &LevelManger::Startpoint)
        .field("LevelCargo", &LevelManger::LevelCargo);
}

void LevelManger::onStart() {
    // Here the truck is switched on first and placed afterwards.
    Truck->setActive(true);
    // This one check serves three lists, so LevelCargo and Startpoint need at least as many
    // elements as Levels: levelref 4 reads index 3 in each.
    if (!choiceFits(*this, "levelref", MainMenu::levelref, "Levels", Levels.count())) return;
    const std::int32_t level = MainMenu::levelref - 1;
    Levels[level]->setActive(true);
    LevelCargo[level]->setActive(true);
    const Object& start = *Startpoint[level];
    Truck->place(start.position(), start.rotation());
}

IC_REGISTER_COMPONENT(LevelManger);

}  // namespace ic::game
