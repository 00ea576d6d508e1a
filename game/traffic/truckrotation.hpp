#pragma once
// Turns its object about its own up axis at `Speed` degrees per second of scaled game
// time (a radar dish, a turntable): it stands still while the game is paused.

#include <cstdint>

#include "engine/core/type_registry.hpp"

namespace ic::game {

class truckrotation : public Component {
public:
    std::int32_t Speed = 0;  // degrees per second

    static void describe(Describe<truckrotation>& d);

    void onFrame() override;
};

}  // namespace ic::game
