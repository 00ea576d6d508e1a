/*
 * Switches panels through two object lists. Because hiding comes first, an object named in both
 * ends up shown, and an empty list changes nothing.
 */
#include "game/menu/panel_switch.hpp"

#include "engine/core/engine.hpp"

namespace ic::game {

void PanelSwitch::describe(Describe<PanelSwitch>& d) {
    d.field("show", &PanelSwitch::show).field("hide", &PanelSwitch::hide).op("Apply", &PanelSwitch::Apply);
}

void PanelSwitch::Apply() {
    for (int i = 0; i < hide.count(); ++i) hide[i]->setActive(false);
    for (int i = 0; i < show.count(); ++i) show[i]->setActive(true);
}

IC_REGISTER_COMPONENT(PanelSwitch);

}  // namespace ic::game
