/*
 * Drives the menu by switching panels on and off from button methods, with a loading panel shown
 * during many of the changes. The main path leads from the main panel to the garage, then to mode
 * selection, then to a level panel or straight into a play scene. Delayed steps run as sequences
 * or through invoke, which takes a method's name. Picks are kept in statics, level numbers also go
 * into the store, and purchases are stored under one key per vehicle. Browsing, buying and leaving
 * the garage all work on the same current index, vehicle_no.
 */
#include "game/menu/main_menu.hpp"

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/store.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/flow/links.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/purchase.hpp"
#include "game/play/game_ui.hpp"

namespace ic::game {

// Statics keep their values while other scenes run, and onStart resets none of them, so a later
// visit begins with the earlier picks. TrcukNum, PanelNum and ButtonNum count vehicles from 1,
// while vehicle_no counts from 0.
std::int32_t MainMenu::levelnum = 1;
std::int32_t MainMenu::levelref = 0;
std::int32_t MainMenu::TrcukNum = 1;
std::int32_t MainMenu::ButtonNum = 1;
std::int32_t MainMenu::PanelNum = 1;
std::int32_t MainMenu::ScenarioTruck1ButtonNum = 0;
std::int32_t MainMenu::ScenarioTruck3ButtonNum = 0;
std::int32_t MainMenu::ScenarioSelectionPanelNum = 1;
std::int32_t MainMenu::ScenarioSelectioCameraNum = 1;
std::int32_t MainMenu::currentmod = 0;
std::int32_t MainMenu::y = 0;

namespace {

Store& store(const Component& c) { return c.engine().require<Store>(); }

}  // namespace

void MainMenu::describe(Describe<MainMenu>& d) {
    d.field("MainMenuPanel", &MainMenu::MainMenuPanel)
        .field("UpgradationPanel", &MainMenu::UpgradationPanel)
        .field("loadingPanel", &MainMenu::loadingPanel)
        .field("LevelsPanel", &MainMenu::LevelsPanel)
        .field("ButtonClickSound", &MainMenu::ButtonClickSound)
        .field("Modeselection", &MainMenu::Modeselection)
        .field("levelcargo", &MainMenu::levelcargo)
        .field("NextButton2", &MainMenu::NextButton2)
        .field("ScoreText", &MainMenu::ScoreText)
        .field("LockImages", &MainMenu::LockImages)
        .field("vehicles", &MainMenu::vehicles)
        .field("pricelabels", &MainMenu::pricelabels)
        .field("car_price", &MainMenu::car_price)
        .field("NextButton1", &MainMenu::NextButton1)
        .field("BuyButton", &MainMenu::BuyButton)
        .field("unlock_car_dialog", &MainMenu::unlock_car_dialog)
        .field("notenoughdlg", &MainMenu::notenoughdlg);
    // FirstLoading, Waitfreemode, loadingoff and Loadparkingmode are also called by name through
    // invoke, so renaming one means changing the string here and at that call.
    d.op("PlayButton", &MainMenu::PlayButton)
        .op("BackButtonF1", &MainMenu::BackButtonF1)
        .op("BackVechile", &MainMenu::BackVechile)
        .op("Attackmode", &MainMenu::Attackmode)
        .op("Freemode", &MainMenu::Freemode)
        .op("Waitfreemode", &MainMenu::Waitfreemode)
        .op("Cargomode", &MainMenu::Cargomode)
        .op("loadingoff", &MainMenu::loadingoff)
        .op("Loadlevelcargo", &MainMenu::Loadlevelcargo)
        .op("Loadparkingmode", &MainMenu::Loadparkingmode)
        .op("Select_level", &MainMenu::Select_level)
        .op("SelectScenarioTruck1Button", &MainMenu::SelectScenarioTruck1Button)
        .op("SelectScenarioTruck3Button", &MainMenu::SelectScenarioTruck3Button)
        .op("SelectScenarioTruck1TargetSelectionPanel", &MainMenu::SelectScenarioTruck1TargetSelectionPanel)
        .op("SelectScenarioTruck1Camera", &MainMenu::SelectScenarioTruck1Camera)
        .op("NextButtonF2", &MainMenu::NextButtonF2)
        .op("BackButtonF2", &MainMenu::BackButtonF2)
        .op("Mode_Active", &MainMenu::Mode_Active)
        .op("FirstLoading", &MainMenu::FirstLoading)
        .op("SettingButton", &MainMenu::SettingButton)
        .op("ClickSound", &MainMenu::ClickSound)
        .op("MoreButton", &MainMenu::MoreButton)
        .op("RateUsButton", &MainMenu::RateUsButton)
        .op("PromoGame1", &MainMenu::PromoGame1)
        .op("PromoGame2", &MainMenu::PromoGame2)
        .op("PromoGame3", &MainMenu::PromoGame3)
        .op("PromoGame4", &MainMenu::PromoGame4)
        .op("PromoGame5", &MainMenu::PromoGame5)
        .op("onBack", &MainMenu::onBack)
        .op("unlockLevel", &MainMenu::unlockLevel)
        .op("onNextVehicle", &MainMenu::onNextVehicle)
        .op("onPreviousVehicle", &MainMenu::onPreviousVehicle)
        .op("onBuyCar", &MainMenu::onBuyCar)
        .op("onYes", &MainMenu::onYes)
        .op("onNo", &MainMenu::onNo)
        .op("onCancel", &MainMenu::onCancel)
        .op("onNextButton1", &MainMenu::onNextButton1)
        .op("bus_bought_actions", &MainMenu::bus_bought_actions);
    d.staticField("levelnum", &MainMenu::levelnum)
        .staticField("levelref", &MainMenu::levelref)
        .staticField("TrcukNum", &MainMenu::TrcukNum)
        .staticField("ButtonNum", &MainMenu::ButtonNum)
        .staticField("PanelNum", &MainMenu::PanelNum)
        .staticField("ScenarioTruck1ButtonNum", &MainMenu::ScenarioTruck1ButtonNum)
        .staticField("ScenarioTruck3ButtonNum", &MainMenu::ScenarioTruck3ButtonNum)
        .staticField("ScenarioSelectionPanelNum", &MainMenu::ScenarioSelectionPanelNum)
        .staticField("ScenarioSelectioCameraNum", &MainMenu::ScenarioSelectioCameraNum)
        .staticField("currentmod", &MainMenu::currentmod)
        .staticField("y", &MainMenu::y);
}

// ---------------------------------------------------------------- life cycle

void MainMenu::onCreate() {
    // Each id must equal its position in the list: onYes finds the record by vehicle_no but the
    // price label by the record's id. The list also needs a record for every entry in vehicles,
    // since the range check counts vehicles while browsing indexes this list.
    carDetailList = {CarDetails(0, 0, 0.6f, 0.4f, 0.5f), CarDetails(1, 2000, 0.7f, 0.5f, 0.6f),
                     CarDetails(2, 2500, 0.8f, 0.6f, 0.7f)};
}

void MainMenu::onStart() {
    // A paused or failed level may have left the sound off and the clock nearly stopped.
    engine().require<Audio>().setVolume(1);
    time().setTimeScale(1);
    // Takes the loading panel down three seconds after the menu starts.
    invoke("FirstLoading", 3);
    ScoreText->text = std::to_string(store(*this).getInt(keys::Score));
    unlockLevel();
    if (GameUI::x == 1) LevelsPanel->setActive(true);
    // The last index from which a step forward is allowed: 3 vehicles give 1, so onNextVehicle
    // moves on from 0 and 1 and stops at 2.
    total_vehicles_range = vehicles.count() - 2;
    advertising(&AdManager::BannerShow);
}

void MainMenu::onFrame() {
    // A one-time request: clearing the flag after acting on it keeps the level panel from being
    // forced open again on every later frame.
    if (GameUI::ModeRef) {
        Mode_Active();
        GameUI::ModeRef = false;
    }
}

void MainMenu::unlockLevel() {
    Store& s = store(*this);
    // The status keys only ever rise here: finishing level 2 after level 5 leaves the status at 5.
    // The loop further down includes the status itself, so 0 opens the first button and 3 opens
    // buttons 0 to 3.
    if (s.getInt(keys::UnlockStatus) < s.getInt(keys::Unlock)) {
        s.setInt(keys::UnlockStatus, s.getInt(keys::Unlock));
        log().write("UNlock" + std::to_string(s.getInt(keys::UnlockStatus)));
    }
    if (s.getInt(keys::UnlockStatus1) < s.getInt(keys::Unlock1))
        s.setInt(keys::UnlockStatus1, s.getInt(keys::Unlock1));
    // Progress past the last level button opens them all and stops there.
    for (int i = 0; i <= s.getInt(keys::UnlockStatus) && i < LockImages.count(); ++i)
        LockImages[i]->setActive(false);
}

// ---------------------------------------------------------------- panel flow

void MainMenu::PlayButton() {
    y = 1;
    MainMenuPanel->setActive(false);
    // The garage is already on while the loading panel shows, so the sequence only has to take
    // that panel away two seconds later.
    UpgradationPanel->setActive(true);
    loadingPanel->setActive(true);
    startSequence("loadingStartButoonWait", loadingStartButoonWait());
}

Sequence MainMenu::loadingStartButoonWait() {
    co_await seconds(2);
    loadingPanel->setActive(false);
}

// Here the panel to return to stays off during the wait, and the sequence switches it on as the
// loading panel goes.
void MainMenu::BackButtonF1() {
    UpgradationPanel->setActive(false);
    loadingPanel->setActive(true);
    startSequence("loadingBackButton1Wait", loadingBackButton1Wait());
}

Sequence MainMenu::loadingBackButton1Wait() {
    co_await seconds(2);
    loadingPanel->setActive(false);
    MainMenuPanel->setActive(true);
}

void MainMenu::BackVechile() {
    Modeselection->setActive(false);
    UpgradationPanel->setActive(true);
}

// Only opens the level panel; the scene is loaded later, by NextButtonF2 and its sequence.
void MainMenu::Attackmode() {
    Modeselection->setActive(false);
    LevelsPanel->setActive(true);
    currentmod = 1;
}

void MainMenu::Freemode() {
    loadingPanel->setActive(true);
    // Free drive has no level to pick, so this goes straight to its scene after four seconds under
    // the loading panel.
    invoke("Waitfreemode", 4);
    currentmod = 2;
    advertising(&AdManager::ShowVideo);
}

void MainMenu::Waitfreemode() { engine().loadScene(scenes::GamePlay1); }

void MainMenu::Cargomode() {
    loadingPanel->setActive(true);
    Modeselection->setActive(false);
    // The cargo level panel is switched on at once, and loadingoff removes the loading panel two
    // seconds later.
    levelcargo->setActive(true);
    invoke("loadingoff", 2);
    advertising(&AdManager::ShowInterstitial);
}

void MainMenu::loadingoff() { loadingPanel->setActive(false); }

// One press both picks and starts a cargo level: the number is saved first, then the scene loads
// three seconds later. The store key is the one Select_level writes, so it holds the latest pick
// of either mode.
void MainMenu::Loadlevelcargo(std::int32_t level) {
    levelref = level;
    store(*this).setInt(keys::Levels, levelref);
    loadingPanel->setActive(true);
    invoke("Loadparkingmode", 3);
}

void MainMenu::Loadparkingmode() { engine().loadScene(scenes::GamePlay2); }

// Picks an attack level without starting it; NextButtonF2 does that.
void MainMenu::Select_level(std::int32_t level) {
    levelnum = level;
    store(*this).setInt(keys::Levels, level);
    startSequence("waitbuttonoff", waitbuttonoff());
    // The sequence opens with a wait, so this hide takes effect before the button is shown again.
    // The button is off for 0.2 seconds after each pick, and stays off until a first pick if the
    // scene starts with it hidden.
    NextButton2->setActive(false);
    advertising(&AdManager::ShowInterstitial);
}

Sequence MainMenu::waitbuttonoff() {
    co_await seconds(0.2);
    NextButton2->setActive(true);
}

// Records the pick and touches no panel, as do the three setters that follow.
void MainMenu::SelectScenarioTruck1Button(std::int32_t ScenarioButton) {
    ScenarioTruck1ButtonNum = ScenarioButton;
}

void MainMenu::SelectScenarioTruck3Button(std::int32_t ScenarioButton) {
    ScenarioTruck3ButtonNum = ScenarioButton;
}

void MainMenu::SelectScenarioTruck1TargetSelectionPanel(std::int32_t ScenarioSelectionPanel) {
    ScenarioSelectionPanelNum = ScenarioSelectionPanel;
}

void MainMenu::SelectScenarioTruck1Camera(std::int32_t ScenarioSelectioCamera) {
    ScenarioSelectioCameraNum = ScenarioSelectioCamera;
}

// The level is not passed along, because Select_level has already put it in levelnum and in the
// store.
void MainMenu::NextButtonF2() {
    LevelsPanel->setActive(false);
    loadingPanel->setActive(true);
    time().setTimeScale(1);
    startSequence("GamePlay", GamePlay());
}

Sequence MainMenu::GamePlay() {
    co_await seconds(2.7);
    engine().loadScene(scenes::GamePlay);
    engine().require<Audio>().setVolume(1);
}

// Goes back to the garage, not to mode selection. The next button is hidden as well, so that it is
// a new pick in Select_level that brings it back.
void MainMenu::BackButtonF2() {
    NextButton2->setActive(false);
    loadingPanel->setActive(true);
    LevelsPanel->setActive(false);
    startSequence("loadingBackButton2Wait", loadingBackButton2Wait());
}

Sequence MainMenu::loadingBackButton2Wait() {
    co_await seconds(2);
    loadingPanel->setActive(false);
    UpgradationPanel->setActive(true);
}

// Runs from onFrame when a return to the level panel has been requested, and can also be bound to
// a button.
void MainMenu::Mode_Active() {
    MainMenuPanel->setActive(false);
    LevelsPanel->setActive(true);
}

void MainMenu::FirstLoading() { loadingPanel->setActive(false); }

void MainMenu::SettingButton() { MainMenuPanel->setActive(false); }

void MainMenu::ClickSound() {
    // The click is an object switched on for 0.2 seconds, and it has to go off again before
    // another switch-on can count as a change.
    ButtonClickSound->setActive(true);
    startSequence("soundoff", soundoff());
}

Sequence MainMenu::soundoff() {
    co_await seconds(0.2);
    ButtonClickSound->setActive(false);
}

void MainMenu::MoreButton() { openLink(*this, links::developer_page); }
void MainMenu::RateUsButton() { openLink(*this, links::store_page); }
// The button names count from 1 and the array from 0, so each method uses its own number less one.
void MainMenu::PromoGame1() { openLink(*this, links::promo[0]); }
void MainMenu::PromoGame2() { openLink(*this, links::promo[1]); }
void MainMenu::PromoGame3() { openLink(*this, links::promo[2]); }
void MainMenu::PromoGame4() { openLink(*this, links::promo[3]); }
void MainMenu::PromoGame5() { openLink(*this, links::promo[4]); }

void MainMenu::onBack() {}

// ---------------------------------------------------------------- the garage

bool MainMenu::isBought(std::int32_t vehicle) const {
    // A vehicle with no stored entry reads as unbought through the fallback. Vehicle 0 may have no
    // entry at all, so callers that can reach it test for index 0 first.
    return store(*this).getText(keys::car(vehicle), keys::unbought) == keys::bought;
}

// Sets all three numbers together so that they name the same vehicle.
void MainMenu::setTruckStatics(std::int32_t value) { TrcukNum = PanelNum = ButtonNum = value; }

void MainMenu::onNextVehicle() {
    log().write("Next Vechile");
    // Stops at the last vehicle before any index or counter has changed.
    if (vehicle_no > total_vehicles_range) return;
    ++vehicle_no;
    ++TrcukNum;
    ++PanelNum;
    ++ButtonNum;
    carDetails = carDetailList[vehicle_no];
    // The index has already moved, so the vehicle being left is at vehicle_no - 1.
    vehicles[vehicle_no - 1]->setActive(false);
    vehicles[vehicle_no]->setActive(true);
    pricelabels[vehicle_no - 1]->setActive(false);
    // An unbought vehicle can be looked at but not taken further: its price shows, and the buy
    // button replaces the next button.
    if (!isBought(carDetails.ID())) {
        pricelabels[vehicle_no]->setActive(true);
        car_price->text = std::to_string(carDetails.PRICE());
        NextButton1->setActive(false);
        BuyButton->setActive(true);
        return;
    }
    pricelabels[vehicle_no]->setActive(false);
    car_price->text.clear();
    NextButton1->setActive(true);
    BuyButton->setActive(false);
    // Sets the numbers from the index instead of relying on the steps above: vehicle 1 makes all
    // three 2.
    setTruckStatics(vehicle_no + 1);
}

void MainMenu::onPreviousVehicle() {
    // Vehicle 0 is the first, so there is nothing before it to show.
    if (vehicle_no < 1) return;
    log().write("Next Vechile");
    --vehicle_no;
    --TrcukNum;
    --PanelNum;
    --ButtonNum;
    carDetails = carDetailList[vehicle_no];
    // Going backwards, the vehicle being left is one above the new index.
    vehicles[vehicle_no + 1]->setActive(false);
    vehicles[vehicle_no]->setActive(true);
    pricelabels[vehicle_no + 1]->setActive(false);
    // Assumes an owned vehicle first; the unbought branch below swaps the two buttons back.
    NextButton1->setActive(true);
    BuyButton->setActive(false);
    // The first vehicle is free and needs no purchase record, so it returns before the store is
    // asked.
    if (vehicle_no == 0) {
        car_price->text.clear();
        return;
    }
    if (!isBought(carDetails.ID())) {
        car_price->text = std::to_string(carDetails.PRICE());
        pricelabels[vehicle_no]->setActive(true);
        NextButton1->setActive(false);
        BuyButton->setActive(true);
        return;
    }
    car_price->text.clear();
    pricelabels[vehicle_no]->setActive(false);
    setTruckStatics(vehicle_no + 1);
}

// Only asks for confirmation; the purchase is made in onYes.
void MainMenu::onBuyCar() { unlock_car_dialog->setActive(true); }

void MainMenu::onYes() {
    const CarDetails& r = carDetailList[vehicle_no];
    // An empty result means the purchase did not go through, and the player sees the not-enough
    // dialog instead. Otherwise the result is the new balance, shown without reading the store
    // again.
    const auto balance = buyVehicle(store(*this), keys::Score, r);
    if (!balance) {
        notenoughdlg->setActive(true);
        unlock_car_dialog->setActive(false);
        return;
    }
    ScoreText->text = std::to_string(*balance);
    // From here the garage is put into the state that browsing gives an owned vehicle, so the
    // player can go on without stepping away and back.
    pricelabels[r.ID()]->setActive(false);
    unlock_car_dialog->setActive(false);
    BuyButton->setActive(false);
    NextButton1->setActive(true);
    car_price->text.clear();
}

void MainMenu::onNo() { unlock_car_dialog->setActive(false); }

void MainMenu::onCancel() { notenoughdlg->setActive(false); }

void MainMenu::bus_bought_actions() { car_price->text.clear(); }

void MainMenu::onNextButton1() {
    // The index test comes first, so the free vehicle passes whatever the store holds. For an
    // unbought one the purchase dialog opens and the garage stays in place.
    if (vehicle_no == 0 || isBought(vehicle_no)) {
        UpgradationPanel->setActive(false);
        loadingPanel->setActive(true);
        startSequence("loadingnextButton1Wait", loadingnextButton1Wait());
    } else {
        unlock_car_dialog->setActive(true);
    }
    store(*this).setInt(keys::vehicle_id, vehicle_no);
}

// Mode selection appears only after the two-second wait, as the loading panel goes.
Sequence MainMenu::loadingnextButton1Wait() {
    co_await seconds(2);
    loadingPanel->setActive(false);
    Modeselection->setActive(true);
}

IC_REGISTER_COMPONENT(MainMenu);

}  // namespace ic::game
