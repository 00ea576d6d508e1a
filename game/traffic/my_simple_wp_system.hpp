#pragma once
// Drives a non-player vehicle (or any moving prop) along a chain of waypoints without
// physics forces. Every fixed step it pushes its object along its own forward axis and
// turns it a share of the way towards the current waypoint; closer than `accuracy`, it
// takes the next one. At the end of the chain it stops, loops back to the first
// waypoint, or vanishes for 1 s and reappears on the first waypoint (checked in that
// order; looping when no mode is chosen). It can also spin four tyres, lift the
// waypoints when it collects them, and sink waypoints that float above the road until a
// short ray down reaches the ground.
//
// The waypoints are the direct children of `waypointsParentObj`, in child order. A
// parent without children leaves the vehicle standing.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/type_registry.hpp"
#include "engine/physics/physics_world.hpp"

namespace ic::game {

class MySimpleWpSystem : public Component {
public:
    // The local axis the tyres spin about; any other value spins none.
    enum tiresRotationAxes : std::int32_t { rotationAtX = 0, rotationAtY = 1, rotationAtZ = 2 };

    tiresRotationAxes tiresRotation = rotationAtX;

private:
    std::optional<RayHit> hitDown;  // the latest ray of the road-snap pass

public:
    Ref<Object> waypointsParentObj;
    List<Ref<Object>> waypoints;  // filled by AssignWayPoints when the component starts
    Ref<Object> tyre1;
    Ref<Object> tyre2;
    Ref<Object> tyre3;
    Ref<Object> tyre4;
    float tyreRotationSpeed = 10;  // degrees per fixed step, whatever the speed
    float speed = 2;               // metres per second
    float turnSpeed = 1;           // share of the remaining turn taken per second
    std::string instruction01 = kAccuracyNote;
    float accuracy = 2;                          // a waypoint is reached closer than this
    float setHightOfWayPointsFromGround = 0.3f;  // the lift, and the length of the ray down

private:
    std::int32_t count = 0;  // waypoints, fixed when the last child is collected
    float distanceBetweenObjects = 0;

public:
    std::int32_t currentWayPoint = 0;
    std::int32_t totalChildOFWaypoints = 0;
    bool setWpAcordingToRoad = false;  // the road-snap pass runs each fixed step while set
    bool hasTires = false;
    bool isMoving = false;
    bool _setHightOfAllWayPointsFromGround = false;
    bool autoSetTurnSpeed = false;  // turnSpeed = speed / 5 at the start
    // End-of-chain modes.
    bool resetToInitialPosition = false;
    bool stopAtDestinPoint = false;
    bool loopedWaypoints = false;

    static constexpr const char* kAccuracyNote = "better if you set accuracy as 2";

    static void describe(Describe<MySimpleWpSystem>& d);

    void onStart() override;
    void onFixedStep() override;

    void AssignWayPoints();
    void SetMaxHightOfAllWaPoints(std::int32_t index);
    void VehicleMove();
    void RotateTyres();
    void SetDistanceBtwn_WPAndRoads();
    // Targets of delayed calls.
    void ResetInitialPosition();
    void StopProcess();
};

}  // namespace ic::game
