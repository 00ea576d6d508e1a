#pragma once
// The steering toggle: the one place the game switches the trucks' shared steering flags
// (DriveSettings). `ChangeControll` is 1 while the steering buttons steer (the next toggle
// picks the wheel) and 0 while the on-screen wheel steers (the next toggle picks the
// buttons); any other value makes the toggle do nothing. Every scene that holds one starts
// on the steering buttons.

#include <cstdint>

#include "engine/core/type_registry.hpp"

namespace ic::game {

class ChangeStaring : public Component {
public:
    // Kept across scene loads.
    static std::int32_t ChangeControll;

    static void describe(Describe<ChangeStaring>& d);

    void onStart() override;

    void StearingOnOff();
};

}  // namespace ic::game
