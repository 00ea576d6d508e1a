#pragma once
// How a chase camera frames this vehicle, for the chase cameras that ask
// (`FollowCamera.framing`). A tall load hides the road from the scene's usual view: its
// vehicle asks for a higher camera aimed further ahead, so the road shows over the load.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class ChaseView : public Component {
public:
    float distance = 9;       // metres behind the vehicle
    float height = 4;         // metres above the vehicle's origin
    float lookHeight = 1.5f;  // the point looked at, above the vehicle's origin...
    float lookAhead = 0;      // ...and this far ahead of it along its heading

    static void describe(Describe<ChaseView>& d);
};

}  // namespace ic::game
