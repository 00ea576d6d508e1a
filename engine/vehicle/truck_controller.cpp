/*
 * Drives a four-wheeled truck with Bullet's raycast vehicle. prepareStep builds the vehicle once
 * the chassis is in the physics world, drops it when that body changes and lets it act only while
 * the body is not kinematic. onFixedStep gathers keys, controller, touch and on-screen buttons
 * into one pedal and one steering value, drive turns these into force, brake and angle for each
 * wheel, and onLateFrame moves the wheel objects to match. Wheels 0 and 1 are the front pair and 2
 * and 3 the rear pair throughout.
 */
#include "engine/vehicle/truck_controller.hpp"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_layer.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

namespace {

// The wheels feel the ground through the engine's ray casts: solid colliders only, never
// the truck itself, on the layers ray casts see by default.
struct TruckRaycaster : btVehicleRaycaster {
    TruckRaycaster(PhysicsWorld& world, Object& truck, btRigidBody* (*bodyOf)(PhysicsWorld&, const Collider&))
        : world(world), truck(truck), bodyOf(bodyOf) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const Vec3 a = fromBt(from), b = fromBt(to);
        const float length = glm::length(b - a);
        auto hit = world.rayCast(a, b - a, length, kDefaultRayMask, &truck);
        // A null result tells Bullet that the wheel has no ground, and its suspension then extends
        // to the rest length. The same happens when no body is found for the collider that was
        // hit.
        if (!hit) return nullptr;
        result.m_hitPointInWorld = toBt(hit->point);
        result.m_hitNormalInWorld = toBt(hit->normal);
        // Bullet wants the hit as a share of the ray: 0.6 along a ray of 0.8 is 0.75.
        result.m_distFraction = hit->distance / length;
        return bodyOf(world, *hit->collider);
    }
    PhysicsWorld& world;
    Object& truck;
    btRigidBody* (*bodyOf)(PhysicsWorld&, const Collider&);
};

bool held(const List<Ref<Button>>& buttons) {
    for (const Ref<Button>& b : buttons) {
        Button* button = b.get();
        // The hierarchy is checked as well, so a button hidden while it is held stops counting at
        // once. Empty references are skipped.
        if (button && button->held && button->object().activeInHierarchy()) return true;
    }
    return false;
}

}  // namespace

// These settings are static: one choice holds for every truck, and onFixedStep reads it afresh at
// each step.
void DriveSettings::describe(Describe<DriveSettings>& d) {
    d.staticField("tiltSteering", &DriveSettings::tiltSteering)
        .staticField("steeringWheel", &DriveSettings::steeringWheel);
}

IC_REGISTER_COMPONENT(DriveSettings);

TruckController::TruckController() = default;
TruckController::~TruckController() = default;

void TruckController::describe(Describe<TruckController>& d) {
    d.field("engineForce", &TruckController::engineForce)
        .field("brakeForce", &TruckController::brakeForce)
        .field("handBrakeForce", &TruckController::handBrakeForce)
        .field("coastBrake", &TruckController::coastBrake)
        .field("topSpeed", &TruckController::topSpeed)
        .field("reverseSpeed", &TruckController::reverseSpeed)
        .field("steerAngle", &TruckController::steerAngle)
        .field("steerAngleAtTopSpeed", &TruckController::steerAngleAtTopSpeed)
        .field("steerRate", &TruckController::steerRate)
        .field("wheelRadius", &TruckController::wheelRadius)
        .field("suspensionRest", &TruckController::suspensionRest)
        .field("suspensionStiffness", &TruckController::suspensionStiffness)
        .field("suspensionCompression", &TruckController::suspensionCompression)
        .field("suspensionRelaxation", &TruckController::suspensionRelaxation)
        .field("wheelFriction", &TruckController::wheelFriction)
        .field("rollInfluence", &TruckController::rollInfluence)
        .field("allWheelDrive", &TruckController::allWheelDrive)
        .field("frontLeft", &TruckController::frontLeft)
        .field("frontRight", &TruckController::frontRight)
        .field("rearLeft", &TruckController::rearLeft)
        .field("rearRight", &TruckController::rearRight)
        .field("gasButtons", &TruckController::gasButtons)
        .field("brakeButtons", &TruckController::brakeButtons)
        .field("steerLeftButtons", &TruckController::steerLeftButtons)
        .field("steerRightButtons", &TruckController::steerRightButtons)
        .field("wheelAxis", &TruckController::wheelAxis)
        .field("tiltAxis", &TruckController::tiltAxis);
}

IC_REGISTER_COMPONENT(TruckController);

void TruckController::onCreate() {
    // Only signs on with the world. The vehicle is built later, in prepareStep, because the
    // chassis may not be ready yet.
    world_ = engine().service<PhysicsWorld>();
    if (world_) world_->addVehicle(*this);
}

void TruckController::onDestroy() {
    dropVehicle();
    // The truck signs off only from the world it signed on with; a different one now in service is
    // left alone.
    if (auto* w = engine().service<PhysicsWorld>(); w && w == world_) w->removeVehicle(*this);
    world_ = nullptr;
}

// Bullet's speed is signed, negative when rolling backwards, and drive relies on that.
float TruckController::speedKmh() const { return vehicle_ ? vehicle_->getCurrentSpeedKmHour() : 0.0f; }

// The order matters: the world must let go of the vehicle before it is freed, and the vehicle
// points to the raycaster, so the raycaster goes last.
void TruckController::dropVehicle() {
    if (vehicle_ && acting_ && world_) world_->setAction(vehicle_.get(), false);
    acting_ = false;
    vehicle_.reset();
    raycaster_.reset();
}

bool TruckController::build(PhysicsWorld& world) {
    auto* body = object().get<PhysicsBody>();
    btRigidBody* chassis = body && body->live() ? world.bulletBody(*body) : nullptr;
    // A body without a broadphase handle is not in Bullet's world yet. Returning false leaves
    // vehicle_ empty, so the next prepareStep tries again.
    if (!chassis || !chassis->getBroadphaseHandle()) return false;
    Object* wheels[4] = {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()};
    if (std::find(std::begin(wheels), std::end(wheels), nullptr) != std::end(wheels)) {
        // build is tried again at each step while a wheel is missing, so the error is logged only
        // once. Wheels assigned later are still picked up.
        if (!reported_)
            engine().log().error("TruckController on '" + object().path() + "' needs its four wheel objects");
        reported_ = true;
        return false;
    }
    raycaster_ = std::make_unique<TruckRaycaster>(
        world, object(), [](PhysicsWorld& w, const Collider& c) { return w.bulletBodyOf(c); });
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    // Axis indexes for right, up and forward: x, y and z. The suspension direction and axle given
    // to addWheel follow from this.
    vehicle_->setCoordinateSystem(0, 1, 2);
    // Without this fallback a mass of 0 would make the suspension force limit below zero.
    const float mass = body->mass > 0 ? body->mass : 1;
    const Quat toLocal = glm::inverse(object().rotation());
    for (int i = 0; i < 4; ++i) {
        // The suspension hangs from a point one rest length above the wheel object, so at rest
        // length the wheel sits where the scene placed it. A centre at height -0.2 with a rest
        // length of 0.3 gives a point at 0.1.
        const Vec3 at = object().inverseTransformPoint(wheels[i]->position()) + Vec3(0, suspensionRest, 0);
        btWheelInfo& w = vehicle_->addWheel(toBt(at), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            suspensionRest, wheelRadius, tuning, i < 2);
        w.m_suspensionStiffness = suspensionStiffness;
        w.m_wheelsDampingCompression = suspensionCompression;
        w.m_wheelsDampingRelaxation = suspensionRelaxation;
        w.m_frictionSlip = wheelFriction;
        w.m_rollInfluence = rollInfluence;
        // Bullet takes the travel in centimetres, so 0.3 becomes 30: the spring may be pressed in
        // by its whole rest length. The force limit lets each wheel bear four times the truck's
        // weight, 39240 N for 1000 kg.
        w.m_maxSuspensionTravelCm = suspensionRest * 100;
        w.m_maxSuspensionForce = mass * 9.81f * 4;
        // The wheel's own turn relative to the truck is kept, because onLateFrame writes the full
        // rotation and would otherwise lose how the model was set in the scene.
        restRotation_[i] = toLocal * wheels[i]->rotation();
    }
    return true;
}

void TruckController::prepareStep(PhysicsWorld& world) {
    auto* body = object().get<PhysicsBody>();
    btRigidBody* chassis = body && body->live() ? world.bulletBody(*body) : nullptr;
    // The vehicle keeps a plain pointer to its chassis, so this check must come before each step.
    // After a drop, the next line tries to build on the current body in the same call.
    if (vehicle_ && (!chassis || vehicle_->getRigidBody() != chassis || !chassis->getBroadphaseHandle()))
        dropVehicle();
    if (!vehicle_ && !build(world)) return;
    // A kinematic truck is held where game code puts it: its wheels push nothing.
    const bool act = !body->kinematic;
    // The world is told only on a change. dropVehicle clears acting_, so a rebuilt vehicle is
    // added again here.
    if (act != acting_) {
        world.setAction(vehicle_.get(), act);
        acting_ = act;
    }
}

void TruckController::onFixedStep() {
    // All sources add up and the sums are clamped at the end: "w" together with a full trigger
    // still gives 1, while "w" with "s" gives 0.
    float pedal = 0, steer = 0;
    bool handBrake = false;
    if (auto* in = engine().service<Input>()) {
        if (in->keyHeld("w") || in->keyHeld("up")) pedal += 1;
        if (in->keyHeld("s") || in->keyHeld("down")) pedal -= 1;
        if (in->keyHeld("a") || in->keyHeld("left")) steer -= 1;
        if (in->keyHeld("d") || in->keyHeld("right")) steer += 1;
        handBrake = in->keyHeld("space");
        // A game controller's triggers or stick and its steering stick.
        pedal += in->axis("Throttle") - in->axis("Brake");
        steer += in->axis("Steer");
        // Tilt comes first when both settings are on, so the two are not added together.
        if (DriveSettings::tiltSteering)
            steer += in->axis(tiltAxis);
        else if (DriveSettings::steeringWheel)
            steer += in->touchLayer().axis(wheelAxis);
    }
    // Outside the block above, so the on-screen pedals work without an Input service and in every
    // steering mode. The steering buttons count only when neither tilt nor the wheel is chosen.
    if (held(gasButtons)) pedal += 1;
    if (held(brakeButtons)) pedal -= 1;
    if (!DriveSettings::tiltSteering && !DriveSettings::steeringWheel) {
        if (held(steerLeftButtons)) steer -= 1;
        if (held(steerRightButtons)) steer += 1;
    }
    drive(std::clamp(pedal, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), handBrake, time().fixedDeltaTime());
}

void TruckController::drive(float pedal, float steer, bool handBrake, float dt) {
    // Stored before the check for a vehicle, so the throttle follows the pedal even while there is
    // none.
    throttle_ = pedal;
    if (!vehicle_) return;
    const float speed = vehicle_->getCurrentSpeedKmHour();
    float force = 0, brake = 0;
    // Near the top speed the pull fades out over the last tenth.
    auto fade = [](float speedNow, float limit) {
        // With a limit of 80 km/h the factor is 1 up to 72, 0.5 at 76 and 0 from 80 on. Callers
        // keep the limit at 1 or more, which avoids a division by zero.
        return std::clamp((limit - speedNow) / (0.1f * limit), 0.0f, 1.0f);
    };
    // A pedal against the motion brakes first and pulls only once the speed is within 1 km/h of
    // standstill. Full reverse at 30 km/h therefore brakes down to 1 km/h and then drives
    // backwards, where the negative pedal makes the force negative.
    if (pedal > 0) {
        if (speed < -1)
            brake = brakeForce * pedal;
        else
            force = engineForce * pedal * fade(speed, std::max(topSpeed, 1.0f));
    } else if (pedal < 0) {
        if (speed > 1)
            brake = brakeForce * -pedal;
        else
            force = engineForce * pedal * fade(-speed, std::max(reverseSpeed, 1.0f));
    } else {
        brake = coastBrake;
    }
    // The steering limit moves from one angle to the other with speed, in either direction of
    // travel. With 30 degrees at rest, 10 at a top speed of 80 km/h and full steering, the target
    // at 40 km/h is 20.
    const float along = std::clamp(std::abs(speed) / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
    const float target = steer * (steerAngle + (steerAngleAtTopSpeed - steerAngle) * along);
    // The angle follows the target by at most this much per step: a rate of 90 degrees a second
    // and a step of 0.02 s allow 1.8 degrees.
    const float turn = steerRate * dt;
    steer_ += std::clamp(target - steer_, -turn, turn);

    const int driven = allWheelDrive ? 4 : 2;
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const bool drives = allWheelDrive || !front;
        // The force is shared among the driven wheels, so all-wheel drive spreads the pull without
        // adding to it: 8000 is 2000 on each of four wheels or 4000 on each rear one.
        vehicle_->applyEngineForce(drives ? force / driven : 0, i);
        // Bullet takes a wheel's brake as the impulse it may spend in one step.
        float wheelBrake = brake / 4;
        // The hand brake acts on the rear pair only, half on each wheel, on top of the pedal's or
        // coasting brake.
        if (handBrake && !front) wheelBrake += handBrakeForce / 2;
        vehicle_->setBrake(wheelBrake * dt, i);
        vehicle_->setSteeringValue(front ? glm::radians(steer_) : 0.0f, i);
    }
}

void TruckController::onDisable() {
    // No longer listening: pedals off, full brakes, wheels straight.
    steer_ = 0;
    // With steer_ already at 0 the wheels are straight at once, past the turning rate limit.
    drive(0, 0, false, time().fixedDeltaTime());
    // Must follow drive, which has just set the weaker of its cases, the coasting brake, on each
    // wheel. Bullet keeps these values until they are set again.
    if (vehicle_)
        for (int i = 0; i < 4; ++i) vehicle_->setBrake(brakeForce / 4 * time().fixedDeltaTime(), i);
}

void TruckController::onLateFrame() {
    if (!vehicle_) return;
    Object* wheels[4] = {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()};
    const Quat truckRotation = object().rotation();
    for (int i = 0; i < 4; ++i) {
        // A wheel object may have gone since the build; the others still move.
        if (!wheels[i]) continue;
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        // The inverse of the placing in build: the wheel's centre lies the current suspension
        // length below its connection point.
        const Vec3 at = fromBt(w.m_chassisConnectionPointCS) - Vec3(0, w.m_raycastInfo.m_suspensionLength, 0);
        const float steerDeg = i < 2 ? steer_ : 0.0f;
        wheels[i]->setPosition(object().transformPoint(at));
        // Read from the right: the wheel's turn from the scene, then rolling and steering, then
        // the truck's rotation. Bullet keeps the rolling angle in radians, while steer_ is already
        // in degrees.
        wheels[i]->setRotation(truckRotation * fromEuler(Vec3(glm::degrees(w.m_rotation), steerDeg, 0)) *
                               restRotation_[i]);
    }
}

}  // namespace ic
