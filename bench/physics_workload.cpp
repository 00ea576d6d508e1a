/*
 * Builds the ground, crate, boxes, zones and truck of the workload and times whole engine frames
 * over them. Each box has a driver component that owns a Loop; on a fixed step it advances the
 * loop, copies position and rotation to its object and casts a ray. The loop arithmetic touches no
 * engine state, so bare Bullet code can run the same paths. Drivers keep a reference to the
 * physics world, which must outlive their last step.
 */
#include "bench/physics_workload.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/vehicle/truck_controller.hpp"

namespace ic::bench {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Drives its box round its loop like scripted traffic and looks at the ground below.
class LoopDriver : public Component {
public:
    explicit LoopDriver(int index, PhysicsWorld& world) : loop(index), world(world) {}
    Loop loop;
    PhysicsWorld& world;
    int hits = 0;

    void onFixedStep() override {
        loop.advance(time().fixedDeltaTime());
        Object& self = object();
        self.setPosition(loop.position);
        self.setRotation(loop.rotation());
        if (world.rayCast(loop.position, -kUp, kRay, kDefaultRayMask, &self)) ++hits;
    }
};

std::shared_ptr<Collider> boxCollider(const Vec3& size, bool trigger = false) {
    auto c = std::make_shared<Collider>();
    c->size = size;
    c->trigger = trigger;
    return c;
}

}  // namespace

// Index 45 falls in column 5, row 2, so its centre is (60, 0.25, 24). The box starts on point 0
// and heads for point 1.
Loop::Loop(int index) {
    const Vec3 centre((index % kColumns) * kSpacing, kHeight, (index / kColumns) * kSpacing);
    for (int p = 0; p < kPoints; ++p) {
        const float a = 2 * kPi * p / kPoints;
        points[p] = centre + Vec3(std::cos(a), 0, std::sin(a)) * kRadius;
    }
    position = points[0];
}

void Loop::advance(float dt) {
    const Vec3 to = points[next] - position;
    // The remainder picks the shorter way round: from heading 3 to bearing -3 the difference is
    // -6, which becomes about 0.28. At 60 Hz the clamp then lets through at most 4 / 60, about
    // 0.067 rad.
    const float turn = std::remainder(std::atan2(to.x, to.z) - heading, 2 * kPi);
    heading += std::clamp(turn, -kTurnRate * dt, kTurnRate * dt);
    position += Vec3(std::sin(heading), 0, std::cos(heading)) * (kSpeed * dt);
    if (glm::length(points[next] - position) < kReach) next = (next + 1) % kPoints;
}

Quat Loop::rotation() const { return glm::angleAxis(heading, kUp); }

// Point 2 is a quarter turn round the loop, so zone 0 stands at about (0, 0.25, 4).
Vec3 triggerPosition(int i) { return Loop(i).points[2]; }

void build(Engine& engine, PhysicsWorld& world, const Workload& workload) {
    Object& ground = engine.createObject("Ground");
    auto plane = std::make_shared<Collider>();
    plane->shape = ColliderShape::Plane;
    ground.attach(plane);

    Object& crate = engine.createObject("Crate");
    // Inactive while the collider, body and mass are put in, so that activation finds the object
    // complete; the boxes and the truck follow the same order.
    crate.setActive(false);
    crate.setPosition({-10, 0.5f, -10});
    crate.attach(boxCollider({1, 1, 1}));
    crate.addComponent<PhysicsBody>().mass = 20;
    crate.setActive(true);

    for (int i = 0; i < kBoxes; ++i) {
        Object& box = engine.createObject("Box");
        box.setActive(false);
        auto driver = std::make_shared<LoopDriver>(i, world);
        box.setPosition(driver->loop.position);
        box.attach(boxCollider({1, 0.5f, 2}));
        box.attach(driver);
        box.setActive(true);
    }
    for (int i = 0; i < workload.triggers; ++i) {
        Object& zone = engine.createObject("Zone");
        zone.setPosition(triggerPosition(i));
        zone.attach(boxCollider({2, 2, 2}, true));
    }
    if (workload.truck) {
        Object& truck = engine.createObject("Truck");
        truck.setActive(false);
        truck.setPosition({-40, 0.05f, -40});
        auto body = std::make_shared<PhysicsBody>();
        body->mass = 2500;
        truck.attach(body);
        auto hull = boxCollider({2.2f, 1.4f, 5});
        hull->center = {0, 1.2f, 0};
        truck.attach(hull);
        auto controller = std::make_shared<TruckController>();
        const Vec3 wheels[4] = {
            {-0.95f, 0.45f, 1.6f}, {0.95f, 0.45f, 1.6f}, {-0.95f, 0.45f, -1.6f}, {0.95f, 0.45f, -1.6f}};
        // Same order as the wheel positions: front left, front right, rear left, rear right. The
        // references are filled before the controller is attached.
        Ref<Object>* slots[4] = {&controller->frontLeft, &controller->frontRight, &controller->rearLeft,
                                 &controller->rearRight};
        for (int w = 0; w < 4; ++w) {
            Object& wheel = engine.createObject("Wheel" + std::to_string(w), &truck);
            wheel.setLocalPosition(wheels[w]);
            *slots[w] = Ref<Object>(wheel);
        }
        controller->wheelRadius = 0.45f;
        truck.attach(controller);
        truck.setActive(true);
    }
}

}  // namespace ic::bench

namespace ic {

int runPhysicsBenchmark(int steps, std::FILE* out) {
    Engine engine;
    PhysicsWorld world(engine);
    engine.time().setFixedDeltaTime(bench::kStep);
    bench::build(engine, world, {});
    engine.frame(bench::kStep);  // starts the components
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) engine.frame(bench::kStep);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // 6000 steps in 1.5 s print 4000; if the clock shows no elapsed time, 0 is printed in place of
    // a division by zero.
    std::fprintf(out, "steps_per_s=%.0f\n", took.count() > 0 ? steps / took.count() : 0.0);
    engine.shutdown();
    return 0;
}

}  // namespace ic
