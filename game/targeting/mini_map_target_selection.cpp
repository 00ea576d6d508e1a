/*
 * Applies one fixed translate to the referenced camera per frame and publishes two operations with
 * empty bodies, so a control wired to either name has something to call but moves nothing.
 */
#include "game/targeting/mini_map_target_selection.hpp"

namespace ic::game {

void MiniMapTargetSelection::describe(Describe<MiniMapTargetSelection>& d) {
    d.field("MiniMapCamera", &MiniMapTargetSelection::MiniMapCamera);
    d.op("ChangePositionX", &MiniMapTargetSelection::ChangePositionX)
        .op("ChangePositionZ", &MiniMapTargetSelection::ChangePositionZ);
}

void MiniMapTargetSelection::onFrame() { MiniMapCamera->translate(Vec3(0, -2, 0)); }

void MiniMapTargetSelection::ChangePositionX() {}

void MiniMapTargetSelection::ChangePositionZ() {}

IC_REGISTER_COMPONENT(MiniMapTargetSelection);

}  // namespace ic::game
