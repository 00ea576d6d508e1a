#pragma once
// Turns its object about its own X, Y and Z axes at set degrees per second of scaled
// game time (fans, rotors, blades): it stands still while the game is paused.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class KunaiRotation : public Component {
public:
    float xSpeed = 0;  // degrees per second about each own axis
    float ySpeed = 0;
    float zSpeed = 0;

    static void describe(Describe<KunaiRotation>& d);

    void onFrame() override;
};

}  // namespace ic::game
