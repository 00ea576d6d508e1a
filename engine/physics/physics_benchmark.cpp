/*
 * Builds a scene of scripted kinematic-style traffic, one dynamic crate and a ground plane, then
 * times how fast the engine runs it. LoopDriver moves each box by writing its object's pose
 * directly, so the boxes have colliders but no PhysicsBody, and casts a ray every fixed step.
 * runPhysicsBenchmark starts everything with one untimed frame before it measures the rest.
 */
#include "engine/physics/physics_benchmark.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"

namespace ic {

namespace {

constexpr int kColumns = 20, kRows = 10, kPoints = 8;
constexpr float kSpacing = 12, kRadius = 4, kHeight = 0.25f;
// At 60 steps per second a box covers 8 / 60 = 0.13 m per step, far less than the 1 m reach, so it
// does not jump over a waypoint. Its tightest turn has a radius of 8 / 4 = 2 m.
constexpr float kSpeed = 8, kTurnRate = 4, kReach = 1, kRay = 5;

// Drives its box round its loop like scripted traffic and looks at the ground below.
class LoopDriver : public Component {
public:
    Vec3 points[kPoints];
    // The box is placed on point 0, so the first target is point 1.
    int next = 1;
    float heading = 0;  // radians about up, 0 along +Z
    PhysicsWorld* world = nullptr;
    int hits = 0;

    void onFixedStep() override {
        const float dt = time().fixedDeltaTime();
        Object& self = object();
        Vec3 at = self.position();
        const Vec3 to = points[next] - at;
        float turn = std::atan2(to.x, to.z) - heading;
        // Wraps the difference into -pi..pi so that the box turns the short way: from -3 to 3
        // radians is 6, which becomes about -0.28.
        turn = std::remainder(turn, 2 * std::numbers::pi_v<float>);
        heading += std::clamp(turn, -kTurnRate * dt, kTurnRate * dt);
        at += Vec3(std::sin(heading), 0, std::cos(heading)) * (kSpeed * dt);
        self.setPosition(at);
        self.setRotation(glm::angleAxis(heading, kUp));
        if (glm::length(points[next] - at) < kReach) next = (next + 1) % kPoints;
        // Passing the box's own object keeps the ray, which starts at its centre, from hitting it.
        if (world->rayCast(at, -kUp, kRay, kDefaultRayMask, &self)) ++hits;
    }
};

std::shared_ptr<Collider> boxCollider(const Vec3& size) {
    auto c = std::make_shared<Collider>();
    c->size = size;
    return c;
}

}  // namespace

int runPhysicsBenchmark(int steps, std::FILE* out) {
    Engine engine;
    PhysicsWorld world(engine);
    engine.time().setFixedDeltaTime(1.0f / 60);

    Object& ground = engine.createObject("Ground");
    auto plane = std::make_shared<Collider>();
    plane->shape = ColliderShape::Plane;
    ground.attach(plane);

    Object& crate = engine.createObject("Crate");
    // Kept inactive while it is assembled, so that the collider, pose and mass are all in place
    // when it is activated.
    crate.setActive(false);
    crate.setPosition({-10, 0.5f, -10});
    crate.attach(boxCollider({1, 1, 1}));
    crate.addComponent<PhysicsBody>().mass = 20;
    crate.setActive(true);

    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            Object& box = engine.createObject("Box");
            box.setActive(false);
            auto driver = std::make_shared<LoopDriver>();
            driver->world = &world;
            // The height of 0.25 is half the box's 0.5, so its underside is level with the ground.
            const Vec3 centre(col * kSpacing, kHeight, row * kSpacing);
            for (int p = 0; p < kPoints; ++p) {
                const float a = 2 * std::numbers::pi_v<float> * p / kPoints;
                driver->points[p] = centre + Vec3(std::cos(a), 0, std::sin(a)) * kRadius;
            }
            box.setPosition(driver->points[0]);
            box.attach(boxCollider({1, 0.5f, 2}));
            box.attach(driver);
            box.setActive(true);
        }

    const double frame = 1.0 / 60;
    engine.frame(frame);  // starts the components
    // The clock starts after the first frame, which keeps start-up work out of the rate.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) engine.frame(frame);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(out, "steps_per_s=%.0f\n", took.count() > 0 ? steps / took.count() : 0.0);
    // Shuts down while `world` still exists; as the later local, it is destroyed before the
    // engine.
    engine.shutdown();
    return 0;
}

}  // namespace ic
