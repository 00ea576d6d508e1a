#pragma once
// One vehicle of a garage: a plain read-only record made by code.

#include <cstdint>

namespace ic::game {

class CarDetails {
public:
    CarDetails() = default;
    CarDetails(std::int32_t id, std::int32_t price, float speed, float breaks, float steer)
        : id(id), price(price), speed(speed), breaks(breaks), steer(steer) {}

    // Its position in the garage.
    std::int32_t ID() const { return id; }
    // In score points.
    std::int32_t PRICE() const { return price; }
    // Ratings; nothing in the game reads them yet.
    float SPEED() const { return speed; }
    float BREAKS() const { return breaks; }
    float STEER() const { return steer; }

private:
    std::int32_t id = 0;
    std::int32_t price = 0;
    float speed = 0;
    float breaks = 0;
    float steer = 0;
};

}  // namespace ic::game
