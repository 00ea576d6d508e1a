#pragma once
// A trigger zone on a road: while the player's vehicle ("Player") is inside, one
// scripted traffic car on a spline path stands where it is; when the player leaves it
// drives on from there. Entries and exits are not counted: the first "Player" collider
// to leave releases the car, every entry holds it again. Other tags are ignored.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class StopTrafic : public Component {
public:
    Ref<Object> car;    // must carry a PathMover
    bool walk = false;  // true while the car may drive; nothing reads it

    static void describe(Describe<StopTrafic>& d);

    void onStart() override;
    void onTriggerEnter(Object& other) override;
    void onTriggerExit(Object& other) override;

    void stop1();
    void play1();
};

}  // namespace ic::game
