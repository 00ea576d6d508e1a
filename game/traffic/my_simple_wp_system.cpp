/*
 * Collects waypoints once at start; each fixed step may then drive the vehicle, spin its tyres and
 * lower waypoints. `AssignWayPoints` fills the list and fixes `count`, and `VehicleMove` advances
 * `currentWayPoint` through it and picks the ending from the mode flags. Two steps come later by
 * name through `invoke`: `ResetInitialPosition` brings a hidden vehicle back and `StopProcess`
 * ends the road-snap pass, so their names here and in `describe` must match.
 */
#include "game/traffic/my_simple_wp_system.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace ic::game {

void MySimpleWpSystem::describe(Describe<MySimpleWpSystem>& d) {
    d.field("tiresRotation", &MySimpleWpSystem::tiresRotation)
        .field("waypointsParentObj", &MySimpleWpSystem::waypointsParentObj)
        .field("waypoints", &MySimpleWpSystem::waypoints)
        .field("tyre1", &MySimpleWpSystem::tyre1)
        .field("tyre2", &MySimpleWpSystem::tyre2)
        .field("tyre3", &MySimpleWpSystem::tyre3)
        .field("tyre4", &MySimpleWpSystem::tyre4)
        .field("tyreRotationSpeed", &MySimpleWpSystem::tyreRotationSpeed)
        .field("speed", &MySimpleWpSystem::speed)
        .field("turnSpeed", &MySimpleWpSystem::turnSpeed)
        .field("instruction01", &MySimpleWpSystem::instruction01)
        .field("accuracy", &MySimpleWpSystem::accuracy)
        .field("setHightOfWayPointsFromGround", &MySimpleWpSystem::setHightOfWayPointsFromGround)
        // Shown to tools, so a drive can be followed from the console.
        .field("count", &MySimpleWpSystem::count)
        .field("distanceBetweenObjects", &MySimpleWpSystem::distanceBetweenObjects)
        .field("currentWayPoint", &MySimpleWpSystem::currentWayPoint)
        .field("totalChildOFWaypoints", &MySimpleWpSystem::totalChildOFWaypoints)
        .field("setWpAcordingToRoad", &MySimpleWpSystem::setWpAcordingToRoad)
        .field("hasTires", &MySimpleWpSystem::hasTires)
        .field("isMoving", &MySimpleWpSystem::isMoving)
        .field("_setHightOfAllWayPointsFromGround", &MySimpleWpSystem::_setHightOfAllWayPointsFromGround)
        .field("autoSetTurnSpeed", &MySimpleWpSystem::autoSetTurnSpeed)
        .field("resetToInitialPosition", &MySimpleWpSystem::resetToInitialPosition)
        .field("stopAtDestinPoint", &MySimpleWpSystem::stopAtDestinPoint)
        .field("loopedWaypoints", &MySimpleWpSystem::loopedWaypoints);
    d.op("AssignWayPoints", &MySimpleWpSystem::AssignWayPoints)
        .op("SetMaxHightOfAllWaPoints", &MySimpleWpSystem::SetMaxHightOfAllWaPoints)
        .op("VehicleMove", &MySimpleWpSystem::VehicleMove)
        .op("RotateTyres", &MySimpleWpSystem::RotateTyres)
        .op("SetDistanceBtwn_WPAndRoads", &MySimpleWpSystem::SetDistanceBtwn_WPAndRoads)
        .op("ResetInitialPosition", &MySimpleWpSystem::ResetInitialPosition)
        .op("StopProcess", &MySimpleWpSystem::StopProcess);
}

void MySimpleWpSystem::onStart() {
    // Counted before `AssignWayPoints`, whose loop runs up to this number.
    totalChildOFWaypoints = static_cast<std::int32_t>(waypointsParentObj->children().size());
    AssignWayPoints();
    isMoving = true;
    instruction01 = kAccuracyNote;
    // Overrides the configured `turnSpeed`; a speed of 2 gives 0.4.
    if (autoSetTurnSpeed) turnSpeed = speed / 5;
    if (!stopAtDestinPoint && !resetToInitialPosition && !loopedWaypoints) loopedWaypoints = true;
}

// Driving comes before the tyres: when `VehicleMove` ends the chain in stop mode it clears
// `hasTires`, so the tyres already stand still in that same step.
void MySimpleWpSystem::onFixedStep() {
    if (isMoving) VehicleMove();
    if (hasTires) RotateTyres();
    SetDistanceBtwn_WPAndRoads();
}

// Appends to `waypoints`, so the list must be empty on entry for `index` to name the child just
// added when it is lifted.
void MySimpleWpSystem::AssignWayPoints() {
    for (std::int32_t index = 0; index < totalChildOFWaypoints; ++index) {
        const auto& children = waypointsParentObj->children();
        if (static_cast<std::size_t>(index) >= children.size()) return;  // fewer than counted at the start
        waypoints.push_back(Ref<Object>(*children[static_cast<std::size_t>(index)]));
        if (_setHightOfAllWayPointsFromGround) SetMaxHightOfAllWaPoints(index);
        if (index == totalChildOFWaypoints - 1) {
            currentWayPoint = 0;
            count = waypoints.count();
        }
    }
}

void MySimpleWpSystem::SetMaxHightOfAllWaPoints(std::int32_t index) {
    Object& waypoint = *waypoints[index];
    waypoint.setPosition(waypoint.position() + Vec3(0, setHightOfWayPointsFromGround, 0));
}

void MySimpleWpSystem::VehicleMove() {
    if (waypoints.empty()) return;  // nothing to drive to: the vehicle stands
    const float dt = time().deltaTime();
    Object& vehicle = object();
    const Object& target = *waypoints[currentWayPoint];

    // Moves along the old heading, then measures and turns from the new position. At speed 2 a
    // 0.02 s step covers 0.04 m.
    vehicle.translate({0, 0, speed * dt});
    distanceBetweenObjects = glm::distance(target.position(), vehicle.position());
    // Standing right on the waypoint there is no direction to look along: keep the heading.
    const Vec3 toTarget = target.position() - vehicle.position();
    if (glm::length(toTarget) > 0) {
        // With `turnSpeed` 1 and a 0.02 s step the vehicle takes 2% of the remaining turn, so it
        // eases into the heading. The clamp keeps a long step or a high `turnSpeed` from turning
        // past the target.
        const float share = std::clamp(dt * turnSpeed, 0.0f, 1.0f);
        vehicle.setRotation(glm::slerp(vehicle.rotation(), lookRotation(toTarget), share));
    }

    // The limit itself does not count: with `accuracy` 2, a distance of exactly 2 keeps the
    // current waypoint.
    if (!(distanceBetweenObjects < accuracy)) return;
    ++currentWayPoint;
    // With three waypoints, indices 1 and 2 return here and 3 falls through to the end-of-chain
    // modes.
    if (currentWayPoint <= count - 1) return;
    if (stopAtDestinPoint) {
        isMoving = false;
        if (hasTires) hasTires = false;
    } else if (loopedWaypoints) {
        // Looping wins over the reset mode and clears its flag.
        if (resetToInitialPosition) resetToInitialPosition = false;
    } else if (resetToInitialPosition) {
        // Hidden now and brought back by the delayed call, which also sets the flag again so that
        // the next lap ends the same way.
        vehicle.setActive(false);
        invoke("ResetInitialPosition", 1);
        resetToInitialPosition = false;
    }
    // Reached in every mode; without it the next move would index past the end of the list.
    currentWayPoint = 0;
}

// Turns all four tyres by the same amount, so once the axis is valid all four references must be
// set; `hasTires` keeps vehicles without tyres out of the fixed-step call.
void MySimpleWpSystem::RotateTyres() {
    Vec3 turn(0);
    switch (tiresRotation) {
        case rotationAtX:
            turn = {tyreRotationSpeed, 0, 0};
            break;
        case rotationAtY:
            turn = {0, tyreRotationSpeed, 0};
            break;
        case rotationAtZ:
            turn = {0, 0, tyreRotationSpeed};
            break;
        default:
            return;
    }
    tyre1->rotate(turn);
    tyre2->rotate(turn);
    tyre3->rotate(turn);
    tyre4->rotate(turn);
}

void MySimpleWpSystem::SetDistanceBtwn_WPAndRoads() {
    if (!setWpAcordingToRoad) return;
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    for (std::int32_t i = 0; i < waypoints.count(); ++i) {
        Object& waypoint = *waypoints[i];
        const Vec3 origin = waypoint.position();
        const Vec3 down = waypoint.rotation() * Vec3(0, -1, 0);
        // Without a physics world the result is empty, which counts as a miss.
        hitDown = world ? world->rayCast(origin, down, setHightOfWayPointsFromGround) : std::nullopt;
        if (hitDown) continue;
        waypoint.setPosition(origin - Vec3(0, 0.1f, 0));
        // Only a miss schedules the end of the pass; while every ray hits, it keeps running.
        invoke("StopProcess", 3);
    }
}

// The delayed call comes while the vehicle's object is switched off: the engine calls
// delayed operations whether or not their object is active.
void MySimpleWpSystem::ResetInitialPosition() {
    // Relies on `VehicleMove` having set the index back to 0, so the vehicle restarts at the first
    // waypoint and heads for it again.
    object().setActive(true);
    resetToInitialPosition = true;
    const Object& first = *waypoints[0];
    // In one step, so a kinematic body does not sweep the whole way back.
    object().place(first.position(), first.rotation());
}

void MySimpleWpSystem::StopProcess() {
    if (setWpAcordingToRoad) setWpAcordingToRoad = false;
}

IC_REGISTER_COMPONENT(MySimpleWpSystem);

}  // namespace ic::game
