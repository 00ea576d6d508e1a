#pragma once
// The stand-alone vehicle selection screen: the garage again, spending "coins" instead
// of the score, with its own scene loads ("Levelselection" forward, "MainMenu" back).

#include <cstdint>

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/car_details.hpp"

namespace ic::game {

class vehicle_selection_controller : public Component {
public:
    List<Ref<Object>> vehicles;     // models, in record order
    List<Ref<Object>> pricelabels;  // price badges, in record order
    Ref<Label> car_price;
    Ref<Object> unlock_car_dialog;
    Ref<Object> notenoughdlg;
    Ref<Label> coins;  // the balance
    Ref<Object> loading_dialog;

    static void describe(Describe<vehicle_selection_controller>& d);

    void onCreate() override;
    void onStart() override;

    void onNextVehicle();
    void onPreviousVehicle();
    void onBuyCar();
    void onYes();
    void onNo();
    void onCancel();
    void bus_bought_actions();
    void onPlay();
    void onBack();
    void showad();

private:
    bool isBought(std::int32_t vehicle) const;

    std::int32_t vehicle_no = 0;
    std::int32_t total_vehicles_range = 0;
    List<CarDetails> carDetailList;
    CarDetails carDetails;
};

}  // namespace ic::game
