#pragma once
// The physics service: one Bullet world per loaded scene, stepped in the engine's
// fixed step (scaled time) after the components' fixed hooks.
//
// Each fixed step, in this order:
//   1. bodies whose colliders changed are rebuilt;
//   2. colliders without a dynamic body (static ones, triggers, kinematic bodies) take
//      the pose their object has now, as game code or animation left it;
//   3. the world advances one step;
//   4. dynamic bodies write their pose back to their objects;
//   5. contact events (below).
// Object::place moves the bodies of the placed subtree at once and stops them.
//
// Colliders without a dynamic body whose objects did not move (by their pose version) cost
// nothing in a step: their pose is not read, they sleep in the Bullet world (no bounds update,
// no test against another sleeper) and their overlaps carry over as they were; a pair of two
// sleepers leaves Bullet's pair cache and the step's contact list until one of them wakes.
//
// Contact events. After each step the overlapping collider pairs are compared with
// those of the previous step. Each collider pair reports on its own, so an object with
// two colliders inside one trigger gets two entered calls. Within a step all trigger-left
// calls come first, then trigger-entered, then collision-began; within each kind pairs
// go in the order their colliders were enabled. For a pair (A, B) the components of A's
// object hear about B's object first, then B's components about A's object; a collider
// on a child of a body's object also tells the body's object. A collider that is
// disabled, deactivated or destroyed while overlapping leaves its pairs silently (no
// left call on either side); enabled again while still overlapping, it enters afresh.
// Handlers may activate, deactivate, spawn and destroy objects: events still to come
// for objects no longer active (or destroyed) are dropped.
// Which pairs report: a trigger with any solid collider (static, kinematic or dynamic,
// but not another trigger); two solid colliders when at least one has a dynamic body.
//
// Units: metres, kilograms, seconds; velocities in m/s, world space.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionShape;
class btActionInterface;
struct btOverlapFilterCallback;

namespace ic {

class Collider;
class PhysicsBody;

// Layers are object layers 0..31. Ray casts skip the ignore layer unless asked for it.
inline constexpr int kIgnoreRaysLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr std::uint32_t kDefaultRayMask = kAllLayers & ~(1u << kIgnoreRaysLayer);

struct RayHit {
    Object* object = nullptr;  // the object of the collider hit
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;  // metres from the origin
};

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // The closest solid collider along the ray within maxDistance, on a layer of the
    // mask; triggers are never hit. Colliders of `ignore` and its subtree are skipped.
    // Colliders are where the last step put them (placed objects at once), so a ray cast
    // from a fixed hook sees the others as they stood at the end of the previous step.
    std::optional<RayHit> rayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::uint32_t layerMask = kDefaultRayMask, const Object* ignore = nullptr);

    // Subsystem
    void fixedStep(float seconds) override;
    void sceneLoaded() override;
    void sceneUnloading() override;
    void objectPlaced(Object& object) override;

    // Component registration (called by the components themselves).
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(PhysicsBody& body);
    void removeBody(PhysicsBody& body);
    void bodyChanged(PhysicsBody& body);
    // The Bullet body of a live PhysicsBody (built on demand), or nullptr.
    btRigidBody* bulletBody(PhysicsBody& body);
    // Something that drives a body of this world, such as a vehicle controller: told
    // before each step, and when the Bullet world it acts in goes away.
    class Vehicle {
    public:
        virtual void prepareStep(PhysicsWorld& world) = 0;
        virtual void dropVehicle() = 0;
        virtual Object& vehicleObject() const = 0;

    protected:
        ~Vehicle() = default;
    };
    void addVehicle(Vehicle& vehicle);
    void removeVehicle(Vehicle& vehicle);
    // For vehicles: the body a collider moves with, and adding or removing an action.
    btRigidBody* bulletBodyOf(const Collider& c) const;
    void setAction(btActionInterface* action, bool on);

    Engine& engine() const { return engine_; }
    std::size_t colliderCount() const { return colliders_.size(); }

private:
    friend struct PhysicsPairFilter;
    friend struct PhysicsRayCallback;
    friend struct PhysicsRayQuery;
    struct Entry;
    struct Pair {
        std::uint64_t a, b;  // collider serials, a < b
        auto operator<=>(const Pair&) const = default;
    };
    struct PairInfo {
        std::weak_ptr<Component> a, b;
        // The same colliders, for the step's bookkeeping: a pair leaves the list when either
        // collider goes, so these are live while it is listed (handlers use a and b).
        const Collider* ca;
        const Collider* cb;
        bool trigger;
    };

    void createWorld();
    void addToWorld(Entry& e);
    void removeFromWorld(Entry& e);
    Entry& standalone(Collider& c);
    void destroyEntry(Entry* e);
    void rebuild(Entry& e);
    void markEnclosingBodies(const Object& o);
    static void collectColliders(const Object& o, std::vector<Collider*>& out);
    void rebuildDirty();
    void syncPoses();
    void wake(Entry& e);
    void parkSleepingPairs();
    void writeBack();
    void contactEvents();
    void deliver(const PairInfo& info, int kind);
    PhysicsBody* owningBody(const Collider& c) const;
    Collider* partOf(const Entry& e, int index) const;

    Engine& engine_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;             // live colliders, in the order they were enabled
    std::vector<Collider*> parts_;                 // a rebuild's colliders below its body
    std::vector<std::unique_ptr<Entry>> entries_;  // one Bullet body each
    std::map<PhysicsBody*, Entry*> bodies_;
    std::vector<Entry*> dynamic_;  // the dynamic bodies in the world, in the order of entries_
    std::uint64_t nextEntry_ = 1;
    std::vector<Vehicle*> vehicles_;
    std::vector<Entry*> fields_;  // height fields in the world that answer vertical rays from their grid
    // The unrotated ones by the cells of a square grid over X and Z that they cover, so that a
    // vertical ray reads only the fields under it; sorted again after one moves or comes or goes.
    std::unordered_map<std::int64_t, std::vector<Entry*>> fieldCells_;
    bool fieldsSorted_ = false;
    float fieldCellSize_ = 1;
    int unrotatedFields_ = 0;
    std::int64_t cellKey(float x, float z) const;
    void sortFieldsIntoCells();
    std::uint64_t nextSerial_ = 1;
    bool dirty_ = false;
    // The overlapping pairs of the last step, sorted by pair. A step looks only at pairs
    // with a collider that is awake (`found_`, from Bullet's contacts); pairs of two colliders
    // that both held still stay as they are, parked aside (`parked_`) until one of them wakes
    // (`woke_`), so that a step costs nothing for them. `merged_` and `parking_` keep their
    // memory from step to step.
    using PairList = std::vector<std::pair<Pair, PairInfo>>;
    PairList overlapping_, parked_, found_, merged_, parking_;
    bool woke_ = false;
    static bool asleep(const PairInfo& info);
};

}  // namespace ic
