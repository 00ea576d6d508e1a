#pragma once
// The player's truck: a raycast vehicle on the PhysicsBody of its object, four wheels
// with suspension, engine force up to a top speed, brakes, a hand brake and steering
// that narrows with speed. The wheel objects are turned and spun to match.
//
// Controls, read every fixed step while the component is enabled:
//   keys   w / up: throttle, s / down: brake, then reverse once stopped,
//          a / left and d / right: steer, space: hand brake (rear wheels);
//   screen any of gasButtons and brakeButtons held down (one set per on-screen layout;
//          a button counts only while it is active in the hierarchy); steering by
//          DriveSettings: tilt (the axis named tiltAxis, -1..1), the on-screen wheel (the
//          touch layer's axis named wheelAxis, -1..1: a stick area or a set axis), or,
//          with both flags off, steerLeftButtons and steerRightButtons held down.
// Disabling the component stops it listening at once; the truck then brakes to a halt.
//
// Units: forces in newtons, speeds in km/h, angles in degrees, lengths in metres.
// The wheel objects give the wheel positions (their place at rest); the truck's
// forward is +Z.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/physics_world.hpp"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace ic {

class Button;

// The steering mode shared by every truck, kept across scene loads. Both flags off: the
// steering buttons steer. The engine only reads the flags; the game's steering toggle
// sets them.
class DriveSettings : public Component {
public:
    static void describe(Describe<DriveSettings>& d);
    static inline bool tiltSteering = false;
    static inline bool steeringWheel = false;
};

class TruckController : public Component, public PhysicsWorld::Vehicle {
public:
    TruckController();
    ~TruckController() override;
    static void describe(Describe<TruckController>& d);

    // Tuning
    float engineForce = 9000;
    float brakeForce = 14000;
    float handBrakeForce = 8000;
    float coastBrake = 600;  // rolling resistance with no pedal pressed
    float topSpeed = 80;
    float reverseSpeed = 20;
    float steerAngle = 35;  // at a standstill
    float steerAngleAtTopSpeed = 8;
    float steerRate = 120;  // how fast the wheels turn, degrees per second
    float wheelRadius = 0.5f;
    float suspensionRest = 0.35f;
    float suspensionStiffness = 30;  // per kilogram of the truck
    float suspensionCompression = 3;
    float suspensionRelaxation = 4;
    float wheelFriction = 1.6f;
    float rollInfluence = 0.15f;
    bool allWheelDrive = false;

    // Wheels and on-screen controls from the scene data.
    Ref<Object> frontLeft, frontRight, rearLeft, rearRight;
    List<Ref<Button>> gasButtons, brakeButtons, steerLeftButtons, steerRightButtons;
    std::string wheelAxis = "SteeringWheel";
    std::string tiltAxis = "Tilt";

    // Signed speed along its forward axis, km/h.
    float speedKmh() const;
    // The front wheels' angle, degrees (positive: to the right).
    float steering() const { return steer_; }
    float throttle() const { return throttle_; }

    void onCreate() override;
    void onFixedStep() override;
    void onLateFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Before each physics step: the vehicle exists while the body is in the world and
    // takes part while it is dynamic.
    void prepareStep(PhysicsWorld& world) override;
    void dropVehicle() override;
    Object& vehicleObject() const override { return object(); }
    bool build(PhysicsWorld& world);
    void drive(float throttle, float steer, bool handBrake, float dt);

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    bool acting_ = false;
    bool reported_ = false;
    float steer_ = 0;
    float throttle_ = 0;
    Quat restRotation_[4];
};

}  // namespace ic
