/*
 * Ends a cargo run in two steps: the trigger entry stops the truck and changes cameras, and a
 * delayed call shows the panel and records the level. Body and controller are looked up on the
 * component's own object, so it has to sit on the truck.
 */
#include "game/play/levelcomplete.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/vehicle/truck_controller.hpp"
#include "engine/store/store.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/main_menu.hpp"

namespace ic::game {

void Levelcomplete::describe(Describe<Levelcomplete>& d) {
    d.field("Camera", &Levelcomplete::Camera)
        .field("driveCamera", &Levelcomplete::driveCamera)
        .field("particale", &Levelcomplete::particale)
        .field("levelcomplete", &Levelcomplete::levelcomplete);
    d.op("YouWin", &Levelcomplete::YouWin);
}

void Levelcomplete::onTriggerEnter(Object& other) {
    if (other.tag() != "Park") return;
    Ref<PhysicsBody> body = object().get<PhysicsBody>();
    // A kinematic body no longer answers to forces, and disabling the controller below stops the
    // driving.
    body->setKinematic(true);
    Ref<TruckController> controller = object().get<TruckController>();
    controller->setEnabled(false);
    driveCamera->setActive(false);
    Camera->setActive(true);
    particale->setActive(true);
    invoke("YouWin", 9);
}

// "Levels" holds the level the menu started; "Unlock1" takes levelref itself, which the
// cargo menu's next button may have raised since.
void Levelcomplete::YouWin() {
    levelcomplete->setActive(true);
    Store& store = engine().require<Store>();
    // With a stored level below 1 nothing is recorded, yet the panel and the advertisement request
    // still come.
    if (store.getInt(keys::Levels) >= 1) store.setInt(keys::Unlock1, MainMenu::levelref);
    advertising(&AdManager::ShowInterstitial);
}

IC_REGISTER_COMPONENT(Levelcomplete);

}  // namespace ic::game
