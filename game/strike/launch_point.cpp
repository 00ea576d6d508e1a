/*
 * Carries out the launch-point steps on the objects handed in and keeps no state of its own; level
 * failures and the fire panel go through the GameUI instance.
 */
#include "game/strike/launch_point.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/play/game_ui.hpp"

namespace ic::game::launch_point {

void holdTruck(Object& truck) {
    Ref<PhysicsBody> body = truck.get<PhysicsBody>();
    body->setKinematic(true);
}

void hitMine(Component& self, const Ref<Object>& wreck) {
    Object& truck = self.object();
    // The wreck takes its pose from the truck, so it is spawned before the truck is destroyed.
    self.engine().spawn(*wreck, truck.position(), truck.rotation());
    self.engine().destroy(truck);
    GameUI::instance->levelfailedMine();
}

void hitWater() { GameUI::instance->levelfailed(); }

void openFireControls(const Ref<Object>& timer, const Ref<Object>& truck, const Ref<Object>& view) {
    timer->setActive(false);
    holdTruck(*truck);
    GameUI::instance->FirePanelActivation();
    view->setActive(true);
}

}  // namespace ic::game::launch_point
