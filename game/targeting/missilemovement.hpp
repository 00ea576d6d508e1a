#pragma once
// The guided missile's mover: every frame it turns its object to face the target's
// current position (world up as up) and moves it forward by speed x scaled frame time,
// so it homes in on a target that moves. With no target, or one that has been destroyed,
// it keeps its facing and flies straight. There is no arrival test: the flight ends
// when something else switches the missile off.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class missilemovement : public Component {
public:
    Ref<Object> target;  // set by the target choice; may be empty
    float speed = 0;     // metres per second of scaled game time

    static void describe(Describe<missilemovement>& d);

    void onFrame() override;
};

}  // namespace ic::game
