#pragma once
// Steps the three launch-point components share word for word.

#include "engine/core/type_registry.hpp"

namespace ic::game::launch_point {

// Makes the physics body on `truck` kinematic, so physics no longer moves it.
void holdTruck(Object& truck);
// A road mine: a wreck from `wreck` in the truck's place, the truck (the component's own
// object, and with it the component's sequences) gone at the end of the frame, and the
// level failed.
void hitMine(Component& self, const Object& wreck);
// Water: the level fails; the truck stays where it is.
void hitWater();

}  // namespace ic::game::launch_point
