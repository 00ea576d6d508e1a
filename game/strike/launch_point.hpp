#pragma once
// Steps the three launch-point components share word for word. References are passed
// as references, not objects, so a missing one ends the step that uses it and the
// steps before it stay done.

#include <string_view>

#include "engine/core/type_registry.hpp"

namespace ic::game::launch_point {

// Makes the physics body on `truck` kinematic, so physics no longer moves it.
void holdTruck(Object& truck);
// A road mine: a wreck from `wreck` in the truck's place, the truck (the component's own
// object, and with it the component's sequences) gone at the end of the frame, and the
// level failed.
void hitMine(Component& self, const Ref<Object>& wreck);
// Water: the level fails; the truck stays where it is.
void hitWater();
// The launch point of the trucks that skip the target choice: the clock stops, the truck
// is held, the fire controls open and the launch-point view shows.
void openFireControls(const Ref<Object>& timer, const Ref<Object>& truck, const Ref<Object>& view);

// What the truck drove into, by the other object's tag, first match only: the launch
// point runs the truck's own `atLaunchPoint`; a mine and water fail the level; any other
// tag does nothing. No memory: every new overlap runs its branch again.
template <class AtLaunchPoint>
void react(Component& self, const Object& other, const Ref<Object>& wreck, AtLaunchPoint atLaunchPoint) {
    const std::string_view tag = other.tag();
    if (tag == "ArrowTrigger")
        atLaunchPoint();
    else if (tag == "RoadMine")
        hitMine(self, wreck);
    else if (tag == "WaterTrigger")
        hitWater();
}

}  // namespace ic::game::launch_point
