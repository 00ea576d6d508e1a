// One fixed step of the physics workload (200 boxes moved by game code, 50 trigger volumes
// they cross, 200 downward ray casts, one driving truck), through the engine's physics
// layer and through bare Bullet calls doing the same work. The goal is a ratio of at most
// 1.5 between the two.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/bullet_math.hpp"
#include "bench/physics_workload.hpp"
#include "engine/physics/physics_world.hpp"

namespace {

using namespace ic;
constexpr int kTriggers = 50;

class EntryCounter : public Component {
public:
    // Set by engineLayer before the first frame, since onTriggerEnter writes through it untested;
    // the zones share one counter.
    long* entered = nullptr;
    void onTriggerEnter(Object&) override { ++*entered; }
};

void engineLayer(benchmark::State& state) {
    Engine engine;
    Input input;
    input.press("w");
    input.press("d");
    engine.provide(&input);
    PhysicsWorld world(engine);
    engine.time().setFixedDeltaTime(bench::kStep);
    bench::build(engine, world, {kTriggers, true});
    long entered = 0;
    engine.forEachObject([&](Object& o) {
        if (o.name() == "Zone") o.addComponent<EntryCounter>().entered = &entered;
    });
    // The frame time equals the fixed step, so one frame stands for one physics step; this first
    // one keeps the start-up work out of the timing.
    engine.frame(bench::kStep);
    for (auto _ : state) engine.frame(bench::kStep);
    state.counters["trigger_entries"] = static_cast<double>(entered);
    // Shuts down while the world, the input and the counter, which are declared after the engine,
    // still exist.
    engine.shutdown();
}
BENCHMARK(engineLayer)->Name("physics_step/engine_layer")->Unit(benchmark::kMicrosecond);

// The same work written straight against Bullet, as a hand-made game loop would.
class BareWorld {
public:
    // Mirrors bench::build() with Bullet's half extents: the 1 x 0.5 x 2 box there becomes (0.5,
    // 0.25, 1) here. A size, mass or position changed on one side must change on the other too, or
    // the ratio compares unlike work.
    BareWorld() {
        world_.setGravity(btVector3(0, -9.81f, 0));
        ground_ = fixed(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0), btVector3(0, 0, 0),
                        kWorld, kWorld | kTruck | kCrate | kRays);
        boxShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.25f, 1));
        for (int i = 0; i < bench::kBoxes; ++i) {
            loops_.emplace_back(i);
            boxes_.push_back(
                fixedShared(boxShape_.get(), toBt(loops_.back().position), kMovers, kZones | kRays));
        }
        zoneShape_ = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
        for (int i = 0; i < kTriggers; ++i) {
            zones_.push_back(fixedShared(zoneShape_.get(), toBt(bench::triggerPosition(i)), kZones, kMovers));
            // Adds to the flags instead of replacing them, because the zero mass has already
            // marked the body static. Without contact response a zone pushes nothing, yet its
            // contacts are still reported for step() to read.
            zones_.back()->setCollisionFlags(zones_.back()->getCollisionFlags() |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        crateShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        crate_ = dynamic(crateShape_.get(), 20, btVector3(-10, 0.5f, -10), kCrate);

        hull_ = std::make_unique<btBoxShape>(btVector3(1.1f, 0.7f, 2.5f));
        // A Bullet body has its centre of mass at its origin, so the hull sits in a compound, 1.2
        // m higher: it spans 0.5 to 1.9 m above the origin and the centre of mass stays low.
        chassisShape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0)),
                                    hull_.get());
        chassis_ = dynamic(&chassisShape_, 2500, btVector3(-40, 0.05f, -40), kTruck);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_.get(), &raycaster_);
        vehicle_->setCoordinateSystem(0, 1, 2);
        // Suspension mounts, not wheel centres: 0.8 less the 0.35 rest length gives 0.45, the
        // wheel height in build(). The first two have positive z and are the front pair, which is
        // what w < 2 tests for.
        const btVector3 wheels[4] = {
            {-0.95f, 0.8f, 1.6f}, {0.95f, 0.8f, 1.6f}, {-0.95f, 0.8f, -1.6f}, {0.95f, 0.8f, -1.6f}};
        for (int w = 0; w < 4; ++w) {
            btWheelInfo& info = vehicle_->addWheel(wheels[w], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.35f,
                                                   0.45f, tuning, w < 2);
            info.m_suspensionStiffness = 30;
            info.m_wheelsDampingCompression = 3;
            info.m_wheelsDampingRelaxation = 4;
            info.m_frictionSlip = 1.6f;
            info.m_rollInfluence = 0.15f;
            info.m_maxSuspensionForce = 2500 * 9.81f * 4;
        }
        world_.addAction(vehicle_.get());
    }
    // The vehicle and the bodies are declared after the world and so die before it; unless they
    // are taken out first, the world would be left with pointers to freed objects.
    ~BareWorld() {
        world_.removeAction(vehicle_.get());
        for (auto* o : owned_) world_.removeCollisionObject(o);
    }

    void step() {
        // Game code: the truck's pedals and steering, the boxes round their loops with a ray each.
        for (int w = 0; w < 4; ++w) {
            vehicle_->applyEngineForce(w < 2 ? 0.0f : 4500.0f, w);
            vehicle_->setSteeringValue(w < 2 ? 0.35f : 0.0f, w);
        }
        for (int i = 0; i < bench::kBoxes; ++i) {
            bench::Loop& loop = loops_[i];
            loop.advance(bench::kStep);
            // Moved before the cast, so the ray starts at the box's new centre, inside the box
            // itself; NotMe passes over that box.
            boxes_[i]->setWorldTransform(toBt(loop.position, loop.rotation()));
            NotMe ray(boxes_[i], toBt(loop.position), toBt(loop.position - Vec3(0, bench::kRay, 0)));
            world_.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
            hits_ += ray.hasHit();
        }
        // With zero as the maximum of substeps, Bullet takes one step of exactly the given length
        // and carries no time over.
        world_.stepSimulation(bench::kStep, 0);
        // Trigger overlaps this step against the last one.
        std::set<std::pair<const void*, const void*>> now;
        // A manifold can exist while its bodies are still slightly apart, so a pair counts only
        // when some point is within 0.01; a gap of 0.015 does not.
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
            btPersistentManifold* pm = dispatcher_.getManifoldByIndexInternal(m);
            for (int c = 0; c < pm->getNumContacts(); ++c)
                if (pm->getContactPoint(c).getDistance() <= 0.01f) {
                    now.emplace(pm->getBody0(), pm->getBody1());
                    break;
                }
        }
        // Adds one for a pair that was absent last step: ten steps inside a zone make one entry,
        // and leaving and coming back makes a second. The old set may be replaced only after this
        // comparison.
        for (const auto& p : now) entered_ += !overlapping_.count(p);
        overlapping_ = std::move(now);
    }
    long entered() const { return entered_; }

private:
    // Bullet tests a pair only if each side's mask holds the other's group. Boxes list just zones
    // and rays, so they skip one another and the ground, although their undersides lie on it
    // (centre 0.25, half height 0.25).
    enum Group : int { kWorld = 1, kMovers = 2, kZones = 4, kTruck = 8, kCrate = 16, kRays = 32 };
    struct NotMe : btCollisionWorld::ClosestRayResultCallback {
        NotMe(btCollisionObject* me, const btVector3& from, const btVector3& to)
            : ClosestRayResultCallback(from, to), me(me) {
            m_collisionFilterGroup = kRays;
            m_collisionFilterMask = kWorld | kMovers | kTruck | kCrate;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != me && ClosestRayResultCallback::needsCollision(proxy);
        }
        btCollisionObject* me;
    };

    btCollisionObject* fixed(std::unique_ptr<btCollisionShape> shape, const btVector3& at, int group,
                             int mask) {
        shapes_.push_back(std::move(shape));
        return fixedShared(shapes_.back().get(), at, group, mask);
    }
    // Mass 0 makes the body static. The shape is only borrowed and must outlive the body; the
    // returned pointer stays good as bodies_ grows, because only the unique_ptrs move.
    btCollisionObject* fixedShared(btCollisionShape* shape, const btVector3& at, int group, int mask) {
        auto body = std::make_unique<btRigidBody>(0, nullptr, shape);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Static bodies sleep, and two sleeping bodies are never tested: moved boxes must stay awake.
        body->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(body.get(), group, mask);
        owned_.push_back(body.get());
        bodies_.push_back(std::move(body));
        return owned_.back();
    }
    // The caller owns the result and must keep it until the destructor has taken it out of the
    // world.
    std::unique_ptr<btRigidBody> dynamic(btCollisionShape* shape, float mass, const btVector3& at,
                                         int group) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        body->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(body.get(), group, kWorld | kCrate | kTruck | kRays);
        owned_.push_back(body.get());
        return body;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    // Not owners: raw pointers to the bodies held by bodies_, crate_ and chassis_, kept for
    // removal in the destructor.
    std::vector<btCollisionObject*> owned_;
    std::unique_ptr<btCollisionShape> boxShape_, zoneShape_, crateShape_, hull_;
    btCompoundShape chassisShape_;
    std::unique_ptr<btRigidBody> crate_, chassis_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<bench::Loop> loops_;
    std::vector<btCollisionObject*> boxes_, zones_;
    std::set<std::pair<const void*, const void*>> overlapping_;
    long hits_ = 0;
    long entered_ = 0;
    btCollisionObject* ground_ = nullptr;
};

void bareBullet(benchmark::State& state) {
    BareWorld world;
    world.step();
    for (auto _ : state) world.step();
    state.counters["trigger_entries"] = static_cast<double>(world.entered());
}
BENCHMARK(bareBullet)->Name("physics_step/bare_bullet")->Unit(benchmark::kMicrosecond);

}  // namespace
