/*
 * Moves the chosen truck to the start pose before activating it, so it becomes active already in
 * place.
 */
#include "game/play/free_drive.hpp"

#include "game/menu/main_menu.hpp"

namespace ic::game {

void FreeDrive::describe(Describe<FreeDrive>& d) {
    d.field("Trucks", &FreeDrive::Trucks).field("Start", &FreeDrive::Start);
}

void FreeDrive::onStart() {
    // TrcukNum 1 picks element 0.
    Object& truck = *Trucks[MainMenu::TrcukNum - 1];
    truck.place(Start->position(), Start->rotation());
    truck.setActive(true);
}

IC_REGISTER_COMPONENT(FreeDrive);

}  // namespace ic::game
