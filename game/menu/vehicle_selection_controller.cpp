/*
 * Runs a vehicle browser with purchase and play. vehicle_no is the shared position: the browse
 * methods move it and switch models, price badges and the price text to match, while onYes and
 * onPlay act on whatever it points at. Ownership lives in the store and is read again at each
 * check, so a purchase counts at once. The model, badge and record lists are indexed in parallel
 * and must have the same order and length.
 */
#include "game/menu/vehicle_selection_controller.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/store/store.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/purchase.hpp"

namespace ic::game {

namespace {
Store& store(const Component& c) { return c.engine().require<Store>(); }
}  // namespace

void vehicle_selection_controller::describe(Describe<vehicle_selection_controller>& d) {
    using V = vehicle_selection_controller;
    d.field("vehicles", &V::vehicles)
        .field("pricelabels", &V::pricelabels)
        .field("car_price", &V::car_price)
        .field("unlock_car_dialog", &V::unlock_car_dialog)
        .field("notenoughdlg", &V::notenoughdlg)
        .field("coins", &V::coins)
        .field("loading_dialog", &V::loading_dialog);
    d.op("onNextVehicle", &V::onNextVehicle)
        .op("onPreviousVehicle", &V::onPreviousVehicle)
        .op("onBuyCar", &V::onBuyCar)
        .op("onYes", &V::onYes)
        .op("onNo", &V::onNo)
        .op("onCancel", &V::onCancel)
        .op("bus_bought_actions", &V::bus_bought_actions)
        .op("onPlay", &V::onPlay)
        .op("onBack", &V::onBack)
        .op("showad", &V::showad);
}

void vehicle_selection_controller::onCreate() {
    // A record's ID must equal its position here: browsing checks ownership by ID, onPlay by
    // vehicle_no, and onYes uses the ID to pick the badge.
    carDetailList = {CarDetails(0, 0, 0.6f, 0.4f, 0.5f), CarDetails(1, 2000, 0.7f, 0.5f, 0.6f),
                     CarDetails(2, 4000, 0.8f, 0.6f, 0.7f)};
}

// The highest position that still has a successor. Three vehicles give 1, so onNextVehicle works
// from 0 and 1 and stops at 2; with one vehicle or none it does nothing.
void vehicle_selection_controller::onStart() { total_vehicles_range = vehicles.count() - 2; }

bool vehicle_selection_controller::isBought(std::int32_t vehicle) const {
    // A vehicle without a record reads as unbought.
    return store(*this).getText(keys::car(vehicle), keys::unbought) == keys::bought;
}

void vehicle_selection_controller::onNextVehicle() {
    if (vehicle_no > total_vehicles_range) return;
    ++vehicle_no;
    carDetails = carDetailList[vehicle_no];
    // vehicle_no has already moved, so the model being left is one position back.
    vehicles[vehicle_no - 1]->setActive(false);
    vehicles[vehicle_no]->setActive(true);
    pricelabels[vehicle_no - 1]->setActive(false);
    if (!isBought(carDetails.ID())) {
        pricelabels[vehicle_no]->setActive(true);
        car_price->text = std::to_string(carDetails.PRICE());
        return;
    }
    pricelabels[vehicle_no]->setActive(false);
    car_price->text.clear();
}

void vehicle_selection_controller::onPreviousVehicle() {
    if (vehicle_no < 1) return;
    --vehicle_no;
    carDetails = carDetailList[vehicle_no];
    vehicles[vehicle_no + 1]->setActive(false);
    vehicles[vehicle_no]->setActive(true);
    pricelabels[vehicle_no + 1]->setActive(false);
    // Vehicle 0 is free to use and skips the ownership check, so it shows no price even without a
    // bought record.
    if (vehicle_no == 0) {
        car_price->text.clear();
        return;
    }
    if (!isBought(carDetails.ID())) {
        car_price->text = std::to_string(carDetails.PRICE());
        pricelabels[vehicle_no]->setActive(true);
        return;
    }
    car_price->text.clear();
    pricelabels[vehicle_no]->setActive(false);
}

void vehicle_selection_controller::onBuyCar() { unlock_car_dialog->setActive(true); }

void vehicle_selection_controller::onYes() {
    // Reads the list directly because carDetails is filled only by browsing.
    const CarDetails& r = carDetailList[vehicle_no];
    // With 2500 coins and a price of 2000, 500 is stored and shown. With 1500 nothing is written
    // and the other dialog replaces this one.
    const auto balance = buyVehicle(store(*this), keys::coins, r);
    if (!balance) {
        notenoughdlg->setActive(true);
        unlock_car_dialog->setActive(false);
        return;
    }
    coins->text = std::to_string(*balance);
    pricelabels[r.ID()]->setActive(false);
    unlock_car_dialog->setActive(false);
    car_price->text.clear();
}

void vehicle_selection_controller::onNo() { unlock_car_dialog->setActive(false); }

void vehicle_selection_controller::onCancel() { notenoughdlg->setActive(false); }

void vehicle_selection_controller::bus_bought_actions() { car_price->text.clear(); }

void vehicle_selection_controller::showad() {
    Store& s = store(*this);
    // Only counts; onPlay calls it before the ownership check, so presses on a locked vehicle
    // count too.
    s.setInt(keys::play_click_count, s.getInt(keys::play_click_count) + 1);
}

void vehicle_selection_controller::onPlay() {
    showad();
    if (vehicle_no == 0 || isBought(vehicle_no)) {
        loading_dialog->setActive(true);
        engine().loadScene(scenes::Levelselection);
    } else {
        unlock_car_dialog->setActive(true);
    }
    // Reached from both branches, so the position is recorded whether the scene loads or the
    // purchase dialog opens.
    store(*this).setInt(keys::vehicle_id, vehicle_no);
}

void vehicle_selection_controller::onBack() {
    loading_dialog->setActive(true);
    engine().loadScene(scenes::MainMenu);
}

IC_REGISTER_COMPONENT(vehicle_selection_controller);

}  // namespace ic::game
