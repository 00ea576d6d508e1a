/*
 * Turns the enter and exit events of a trigger into one animator flag, whichever object caused
 * them.
 */
#include "game/play/gate_sys.hpp"

namespace ic::game {

void GateSys::describe(Describe<GateSys>& d) { d.field("GateAnimator", &GateSys::GateAnimator); }

void GateSys::onTriggerEnter(Object&) { GateAnimator->setBool("IsOpen", true); }

void GateSys::onTriggerExit(Object&) { GateAnimator->setBool("IsOpen", false); }

IC_REGISTER_COMPONENT(GateSys);

}  // namespace ic::game
