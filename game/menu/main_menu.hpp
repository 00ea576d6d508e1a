#pragma once
// The menu scene: the chain of panels from home through the garage and the mode panel
// to a level list, the player's choices for the play scenes, the level locks of saved
// progress, the garage's browse and purchase, and the menu's advertisements and links.

#include <cstdint>

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/car_details.hpp"

namespace ic::game {

class MainMenu : public Component {
public:
    // ---- choices that travel to the play scenes; each index value is 1-based
    static std::int32_t levelnum;                   // attack level
    static std::int32_t levelref;                   // cargo or parking level
    static std::int32_t TrcukNum;                   // truck
    static std::int32_t ButtonNum;                  // its fire-button set
    static std::int32_t PanelNum;                   // its control panel
    static std::int32_t ScenarioTruck1ButtonNum;    // scenario button; 0 until chosen
    static std::int32_t ScenarioTruck3ButtonNum;    // recorded only
    static std::int32_t ScenarioSelectionPanelNum;  // target-selection panel
    static std::int32_t ScenarioSelectioCameraNum;  // target-selection camera
    static std::int32_t currentmod;                 // 1 attack, 2 free drive
    static std::int32_t y;                          // home play pressed; nothing reads it

    // ---- panels and widgets
    Ref<Object> MainMenuPanel;
    Ref<Object> UpgradationPanel;  // the garage
    Ref<Object> loadingPanel;
    Ref<Object> LevelsPanel;  // attack level list
    Ref<Object> ButtonClickSound;
    Ref<Object> Modeselection;
    Ref<Object> levelcargo;   // cargo level list
    Ref<Object> NextButton2;  // the attack list's play button
    Ref<Label> ScoreText;
    // Lock overlays of the attack level buttons; element 0 belongs to level 1.
    List<Ref<Object>> LockImages;

    // ---- the garage
    List<Ref<Object>> vehicles;     // models, in record order
    List<Ref<Object>> pricelabels;  // price badges, in record order
    Ref<Label> car_price;
    Ref<Object> NextButton1;
    Ref<Object> BuyButton;
    Ref<Object> unlock_car_dialog;
    Ref<Object> notenoughdlg;

    static void describe(Describe<MainMenu>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // Panel flow.
    void PlayButton();
    void BackButtonF1();
    void BackVechile();
    void Attackmode();
    void Freemode();
    void Waitfreemode();
    void Cargomode();
    void loadingoff();
    void Loadlevelcargo(std::int32_t level);
    void Loadparkingmode();
    void Select_level(std::int32_t level);
    void SelectScenarioTruck1Button(std::int32_t ScenarioButton);
    void SelectScenarioTruck3Button(std::int32_t ScenarioButton);
    void SelectScenarioTruck1TargetSelectionPanel(std::int32_t ScenarioSelectionPanel);
    void SelectScenarioTruck1Camera(std::int32_t ScenarioSelectioCamera);
    void NextButtonF2();
    void BackButtonF2();
    void Mode_Active();
    void FirstLoading();
    void SettingButton();
    void ClickSound();
    void MoreButton();
    void RateUsButton();
    void PromoGame1();
    void PromoGame2();
    void PromoGame3();
    void PromoGame4();
    void PromoGame5();
    void onBack();
    void unlockLevel();

    // The garage.
    void onNextVehicle();
    void onPreviousVehicle();
    void onBuyCar();
    void onYes();
    void onNo();
    void onCancel();
    void onNextButton1();
    void bus_bought_actions();

private:
    Sequence loadingStartButoonWait();
    Sequence loadingBackButton1Wait();
    Sequence loadingnextButton1Wait();
    Sequence waitbuttonoff();
    Sequence GamePlay();
    Sequence loadingBackButton2Wait();
    Sequence soundoff();

    bool isBought(std::int32_t vehicle) const;
    void setTruckStatics(std::int32_t value);

    std::int32_t vehicle_no = 0;
    std::int32_t total_vehicles_range = 0;
    List<CarDetails> carDetailList;
    CarDetails carDetails;
};

}  // namespace ic::game
