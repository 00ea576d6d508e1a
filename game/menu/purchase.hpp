#pragma once
// The purchase rule that the garage and the stand-alone vehicle screen share.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/store/store.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/car_details.hpp"

namespace ic::game {

// The balance stored under `balanceKey` must cover the vehicle's price. On success the
// reduced balance is written first, then the vehicle's "bought" record, and the new
// balance is returned; a balance that is too low writes nothing.
inline std::optional<std::int32_t> buyVehicle(Store& store, std::string_view balanceKey,
                                              const CarDetails& car) {
    const std::int32_t balance = store.getInt(balanceKey);
    if (balance < car.PRICE()) return std::nullopt;
    store.setInt(balanceKey, balance - car.PRICE());
    store.setText(keys::car(car.ID()), keys::bought);
    return balance - car.PRICE();
}

}  // namespace ic::game
