#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/bullet_math.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"

namespace ic {

namespace {
// Contact points closer than this count as touching (Bullet keeps points a little apart).
constexpr float kTouchSlop = 0.01f;
enum EventKind { kTriggerExit, kTriggerEnter, kCollisionBegin };
}  // namespace

// One Bullet body: a standalone collider, or a PhysicsBody with its compound of colliders.
struct PhysicsWorld::Entry {
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::vector<Collider*> colliders;    // by compound child index (one for a standalone collider)
    PhysicsBody* owner = nullptr;        // set for a body's entry
    const PhysicsBody* group = nullptr;  // the body it belongs to: pairs within one body never report
    Object* object = nullptr;
    Vec3 offset{0};  // standalone: the shape's offset in the object's frame
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    std::uint64_t poseVersion = 0;  // the object's when lastPosition and lastRotation were read
    bool trigger = false;
    // A standalone collider that did not move this step: asleep in the Bullet world.
    bool asleep = false;
    // Some of its broadphase pairs, with another sleeper, were taken out of the Bullet world (they
    // carry over as they are); on waking its proxy is tested afresh, which finds them again.
    bool parked = false;
    // Added or placed since the last step: awake in the next one, whatever it does.
    bool fresh = true;
    bool dynamic = false;
    bool inWorld = false;
    std::uint64_t seq = 0;  // rises with each entry made: their order in entries_
    bool dirty = false;
    // A standalone solid height field of fieldColumns x fieldRows: vertical rays read its grid.
    bool gridRays = false;
    int fieldColumns = 0, fieldRows = 0;
};

namespace {

bool unrotated(const btCollisionObject& o) {
    return o.getWorldTransform().getBasis() == btMatrix3x3::getIdentity();
}

// A vertical ray through a height field in the field's own frame, from p going dy (+1 or -1):
// the height where it crosses the cell it falls in, with each cell split as Bullet splits it (along
// the diagonal from (x, z + 1) to (x + 1, z)). Hits strictly between the origin and reach, as
// Bullet's triangle test takes them; reach and normal (facing the origin) are updated on a hit.
bool verticalFieldHit(const btHeightfieldTerrainShape& hf, int columns, int rows, const btVector3& p,
                      float dy, float& reach, btVector3& normal) {
    const btVector3& scale = hf.getLocalScaling();
    const float fx = p.x() / scale.x() + (columns - 1) * 0.5f;
    const float fz = p.z() / scale.z() + (rows - 1) * 0.5f;
    if (!(fx >= 0 && fx <= columns - 1 && fz >= 0 && fz <= rows - 1)) return false;
    const int ix = std::min(static_cast<int>(fx), columns - 2);
    const int iz = std::min(static_cast<int>(fz), rows - 2);
    btVector3 v00, v10, v01, v11;
    hf.getVertex(ix, iz, v00);
    hf.getVertex(ix + 1, iz, v10);
    hf.getVertex(ix, iz + 1, v01);
    hf.getVertex(ix + 1, iz + 1, v11);
    const float u = (p.x() - v00.x()) / (v10.x() - v00.x());
    const float w = (p.z() - v00.z()) / (v01.z() - v00.z());
    float h;
    btVector3 n;
    if (u + w <= 1) {
        h = v00.y() + u * (v10.y() - v00.y()) + w * (v01.y() - v00.y());
        n = (v01 - v00).cross(v10 - v00);
    } else {
        h = v11.y() + (1 - u) * (v01.y() - v11.y()) + (1 - w) * (v10.y() - v11.y());
        n = (v10 - v11).cross(v01 - v11);
    }
    const float t = (h - p.y()) * dy;
    if (!(t > 0 && t < reach)) return false;
    reach = t;
    normal = dy > 0 ? -n : n;
    return true;
}

}  // namespace

struct PhysicsPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<PhysicsWorld::Entry*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<PhysicsWorld::Entry*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;
        if (a->trigger && b->trigger) return false;
        if (a->group && a->group == b->group) return false;
        return a->trigger || b->trigger || a->dynamic || b->dynamic;
    }
};

struct PhysicsRayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world;
    std::uint32_t mask;
    const Object* ignore;
    bool gridDone = false;  // unrotated grid-ray height fields were answered already
    Collider* collider = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = static_cast<PhysicsWorld::Entry*>(o->getUserPointer());
        return e && !e->trigger && !(gridDone && e->gridRays && unrotated(*o)) &&
               !(ignore && e->object->isDescendantOf(*ignore) && e->colliders.size() == 1);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        auto* e = static_cast<PhysicsWorld::Entry*>(r.m_collisionObject->getUserPointer());
        Collider* c = world->partOf(*e, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        const int layer = c->object().layer();
        const bool onMask = layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
        if (!onMask || (ignore && c->object().isDescendantOf(*ignore))) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

namespace {

// Where a ray from `from` to `to` (local to a box or sphere) first enters it, as a fraction of the
// ray, with the local normal there. False when it misses or starts inside (Bullet answers those).
bool enterBox(const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
              btVector3& normal) {
    const btVector3 d = to - from;
    float enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - from[i]) / d[i], t1 = (half[i] - from[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    normal.setZero();
    normal[axis] = d[axis] > 0 ? -1 : 1;
    fraction = enter;
    return true;
}

bool enterSphere(float radius, const btVector3& from, const btVector3& to, float& fraction,
                 btVector3& normal) {
    const btVector3 d = to - from;
    const float a = d.length2(), b = from.dot(d), c = from.length2() - radius * radius;
    if (c <= 0 || a == 0) return false;
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (!(t > 0 && t < 1)) return false;
    fraction = t;
    normal = (from + d * t) / radius;
    return true;
}

}  // namespace

// The broadphase walk of a ray cast. Standalone boxes and spheres are met in closed form (Bullet's
// general convex cast is an iterative search, and road-snap passes cast many rays into them);
// everything else goes to Bullet's test for one object.
struct PhysicsRayQuery : btBroadphaseRayCallback {
    PhysicsRayCallback& result;
    btTransform fromT, toT;

    PhysicsRayQuery(PhysicsRayCallback& r, const btVector3& from, const btVector3& to) : result(r) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const auto* e = static_cast<PhysicsWorld::Entry*>(o->getUserPointer());
        const btCollisionShape* shape = o->getCollisionShape();
        const int type = shape->getShapeType();
        if (!e->owner && (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE)) {
            const btTransform& t = o->getWorldTransform();
            const btVector3 from = t.invXform(fromT.getOrigin()), to = t.invXform(toT.getOrigin());
            const auto* box = type == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape) : nullptr;
            const float radius = box ? 0 : static_cast<const btSphereShape*>(shape)->getRadius();
            const btVector3 half = box ? box->getHalfExtentsWithMargin() : btVector3(0, 0, 0);
            const bool inside = box ? from.x() >= -half.x() && from.x() <= half.x() &&
                                          from.y() >= -half.y() && from.y() <= half.y() &&
                                          from.z() >= -half.z() && from.z() <= half.z()
                                    : from.length2() <= radius * radius;
            if (!inside) {
                float fraction = 0;
                btVector3 normal;
                const bool met = box ? enterBox(half, from, to, fraction, normal)
                                     : enterSphere(radius, from, to, fraction, normal);
                if (met && fraction < result.m_closestHitFraction) {
                    btCollisionWorld::LocalRayResult hit(o, nullptr, normal, fraction);
                    result.addSingleResult(hit, false);
                }
                return true;
            }
        }
        btCollisionWorld::rayTestSingle(fromT, toT, o, shape, o->getWorldTransform(), result);
        return true;
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    filter_ = std::make_unique<PhysicsPairFilter>();
    createWorld();
    engine_.addSubsystem(*this);
    engine_.provide<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.removeSubsystem(*this);
    if (engine_.service<PhysicsWorld>() == this) engine_.provide<PhysicsWorld>(nullptr);
    for (Vehicle* t : std::vector<Vehicle*>(vehicles_)) t->dropVehicle();
    for (auto& e : entries_) removeFromWorld(*e);
    for (Collider* c : colliders_) {
        c->serial_ = 0;
        c->entry_ = nullptr;
    }
    entries_.clear();
    world_.reset();
}

void PhysicsWorld::createWorld() {
    for (auto& e : entries_) removeFromWorld(*e);
    for (Vehicle* t : vehicles_) t->dropVehicle();
    world_.reset();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // A moving collider's bounds in the tree reach ahead of it by its half size, so that traffic
    // is not looked up in the whole tree again every step it moves a little.
    static_cast<btDbvtBroadphase&>(*broadphase_).m_prediction = 1.0f;
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(toBt(gravity_));
    // Bounds of sleeping colliders stay as they are; whatever moves is awake.
    world_->setForceUpdateAllAabbs(false);
    for (auto& e : entries_) addToWorld(*e);
}

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (auto& e : entries_)
        if (e->dynamic && e->inWorld) e->rigid->setGravity(toBt(g));
}

void PhysicsWorld::sceneLoaded() {
    // A fresh world for the new scene; what survived the load moves into it.
    createWorld();
    overlapping_.clear();
    parked_.clear();
}

void PhysicsWorld::sceneUnloading() {
    overlapping_.clear();
    parked_.clear();
}

// ---------------------------------------------------------------- registration

PhysicsBody* PhysicsWorld::owningBody(const Collider& c) const {
    for (const Object* o = &c.object(); o; o = o->parent())
        if (auto* b = o->get<PhysicsBody>(); b && bodies_.count(b)) return b;
    return nullptr;
}

Collider* PhysicsWorld::partOf(const Entry& e, int index) const {
    if (index >= 0 && index < static_cast<int>(e.colliders.size())) return e.colliders[index];
    return e.colliders.front();
}

btRigidBody* PhysicsWorld::bulletBodyOf(const Collider& c) const {
    auto* e = static_cast<Entry*>(c.entry_);
    return e ? e->rigid.get() : nullptr;
}

void PhysicsWorld::setAction(btActionInterface* action, bool on) {
    if (on)
        world_->addAction(action);
    else
        world_->removeAction(action);
}

void PhysicsWorld::addToWorld(Entry& e) {
    if (e.inWorld || !e.rigid->getCollisionShape()) return;
    if (e.owner && e.colliders.empty()) return;
    world_->addRigidBody(e.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (e.dynamic) e.rigid->setGravity(toBt(gravity_));
    if (e.gridRays) {
        fields_.push_back(&e);
        fieldsSorted_ = false;
    }
    // Awake for its first step, so that what it overlaps is found.
    if (!e.owner) e.rigid->forceActivationState(ACTIVE_TAG);
    e.asleep = false;
    e.parked = false;
    woke_ = true;
    e.fresh = true;
    e.inWorld = true;
    if (e.dynamic)
        dynamic_.insert(std::upper_bound(dynamic_.begin(), dynamic_.end(), &e,
                                         [](const Entry* x, const Entry* y) { return x->seq < y->seq; }),
                        &e);
}

void PhysicsWorld::removeFromWorld(Entry& e) {
    if (!e.inWorld) return;
    world_->removeRigidBody(e.rigid.get());
    std::erase(dynamic_, &e);
    if (e.gridRays) {
        std::erase(fields_, &e);
        fieldsSorted_ = false;
    }
    e.inWorld = false;
}

PhysicsWorld::Entry& PhysicsWorld::standalone(Collider& c) {
    auto e = std::make_unique<Entry>();
    e->object = &c.object();
    e->trigger = c.trigger;
    e->group = owningBody(c);
    e->colliders = {&c};
    e->shape = c.makeShape();
    if (!e->shape) e->shape = std::make_unique<btSphereShape>(0);
    if (!c.trigger && e->shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        e->gridRays = true;
        e->fieldColumns = c.columns;
        e->fieldRows = c.rows;
    }
    e->offset = c.center * worldScale(c.object());
    if (c.shape == ColliderShape::HeightField) e->offset.y += c.heightOffset();
    e->rigid = std::make_unique<btRigidBody>(0, nullptr, e->shape.get());
    e->rigid->setUserPointer(e.get());
    e->rigid->setActivationState(DISABLE_DEACTIVATION);
    if (c.trigger)
        e->rigid->setCollisionFlags(e->rigid->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e->poseVersion = c.object().poseVersion();
    e->lastPosition = c.object().position();
    e->lastRotation = c.object().rotation();
    e->rigid->setWorldTransform(toBt(e->lastPosition + e->lastRotation * e->offset, e->lastRotation));
    e->rigid->setInterpolationWorldTransform(e->rigid->getWorldTransform());
    c.entry_ = e.get();
    c.part_ = 0;
    Entry& ref = *e;
    e->seq = nextEntry_++;
    entries_.push_back(std::move(e));
    addToWorld(ref);
    return ref;
}

void PhysicsWorld::destroyEntry(Entry* e) {
    removeFromWorld(*e);
    woke_ = true;  // its colliders' parked pairs are no longer those of two sleepers
    if (e->owner) {
        // Also colliders that joined the body since its last rebuild.
        for (Collider* c : colliders_)
            if (c->entry_ == e) c->entry_ = nullptr;
    } else {
        for (Collider* c : e->colliders)
            if (c->entry_ == e) c->entry_ = nullptr;
    }
    if (e->owner) {
        for (Vehicle* t : std::vector<Vehicle*>(vehicles_))
            if (t->vehicleObject().get<PhysicsBody>() == e->owner) t->dropVehicle();
        bodies_.erase(e->owner);
    }
    std::erase_if(entries_, [e](const auto& p) { return p.get() == e; });
}

void PhysicsWorld::addCollider(Collider& c) {
    c.serial_ = nextSerial_++;
    c.order_ = c.serial_;
    woke_ = true;  // a collider added again keeps its overlaps, which may be parked
    colliders_.push_back(&c);
    if (!c.trigger) {
        if (PhysicsBody* b = owningBody(c)) {
            if (c.staticOnly()) {
                engine_.log().error("Collider on '" + c.object().path() +
                                    "': a mesh or plane cannot move with a body; it stays where it is");
            } else {
                Entry* e = bodies_[b];
                e->dirty = dirty_ = true;
                c.entry_ = e;
                return;
            }
        }
    }
    standalone(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    std::erase(colliders_, &c);
    const std::uint64_t serial = c.serial_;
    auto involved = [serial](const auto& p) { return p.first.a == serial || p.first.b == serial; };
    std::erase_if(overlapping_, involved);
    // Parked pairs are those of two sleepers, unless one woke since the last step sorted them.
    auto* held = static_cast<Entry*>(c.entry_);
    if (!held || held->asleep || woke_) std::erase_if(parked_, involved);
    if (auto* e = static_cast<Entry*>(c.entry_)) {
        if (e->owner) {
            std::erase(e->colliders, &c);
            e->dirty = dirty_ = true;
        } else {
            destroyEntry(e);
        }
    }
    c.entry_ = nullptr;
    c.serial_ = 0;
}

void PhysicsWorld::addBody(PhysicsBody& b) {
    auto e = std::make_unique<Entry>();
    e->owner = &b;
    e->group = &b;
    e->object = &b.object();
    e->shape = std::make_unique<btCompoundShape>();
    e->rigid = std::make_unique<btRigidBody>(0, nullptr, e->shape.get());
    e->rigid->setUserPointer(e.get());
    e->rigid->setActivationState(DISABLE_DEACTIVATION);
    e->rigid->setWorldTransform(toBt(b.object().position(), b.object().rotation()));
    e->rigid->setInterpolationWorldTransform(e->rigid->getWorldTransform());
    bodies_[&b] = e.get();
    e->seq = nextEntry_++;
    entries_.push_back(std::move(e));
    // Colliders below it now belong to it (or, for triggers, to its group).
    std::vector<Collider*> moved;
    for (Collider* c : colliders_) {
        auto* ce = static_cast<Entry*>(c->entry_);
        if (ce && !ce->owner && c->object().isDescendantOf(b.object())) moved.push_back(c);
    }
    for (Collider* c : moved) {
        destroyEntry(static_cast<Entry*>(c->entry_));
        const std::uint64_t serial = c->serial_;
        std::erase(colliders_, c);
        addCollider(*c);
        c->serial_ = serial;  // the same collider: its overlaps carry on
    }
    bodies_[&b]->dirty = true;
    markEnclosingBodies(b.object());
}

void PhysicsWorld::removeBody(PhysicsBody& b) {
    auto it = bodies_.find(&b);
    if (it == bodies_.end()) return;
    Entry* e = it->second;
    destroyEntry(e);
    std::vector<Collider*> moved;
    for (Collider* c : colliders_)
        if (!c->entry_ || (c->object().isDescendantOf(b.object()) && !static_cast<Entry*>(c->entry_)->owner))
            moved.push_back(c);
    for (Collider* c : moved) {
        if (c->entry_) destroyEntry(static_cast<Entry*>(c->entry_));
        const std::uint64_t serial = c->serial_;
        std::erase(colliders_, c);
        addCollider(*c);
        c->serial_ = serial;
    }
    markEnclosingBodies(b.object());
}

// The bodies above an object gain or lose the colliders below it when a body there comes or goes.
void PhysicsWorld::markEnclosingBodies(const Object& o) {
    dirty_ = true;
    for (const Object* up = o.parent(); up; up = up->parent())
        if (auto* b = up->get<PhysicsBody>())
            if (auto it = bodies_.find(b); it != bodies_.end()) it->second->dirty = true;
}

void PhysicsWorld::collectColliders(const Object& o, std::vector<Collider*>& out) {
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->registered()) out.push_back(c);
    for (const auto& child : o.children()) collectColliders(*child, out);
}

void PhysicsWorld::bodyChanged(PhysicsBody& b) {
    if (auto it = bodies_.find(&b); it != bodies_.end()) rebuild(*it->second);
}

btRigidBody* PhysicsWorld::bulletBody(PhysicsBody& b) {
    rebuildDirty();
    auto it = bodies_.find(&b);
    return it == bodies_.end() ? nullptr : it->second->rigid.get();
}

void PhysicsWorld::addVehicle(Vehicle& t) {
    if (std::find(vehicles_.begin(), vehicles_.end(), &t) == vehicles_.end()) vehicles_.push_back(&t);
}

void PhysicsWorld::removeVehicle(Vehicle& t) { std::erase(vehicles_, &t); }

// ---------------------------------------------------------------- building bodies

void PhysicsWorld::rebuildDirty() {
    if (!dirty_) return;
    dirty_ = false;
    for (auto& e : entries_)
        if (e->dirty) rebuild(*e);
}

void PhysicsWorld::rebuild(Entry& e) {
    e.dirty = false;
    removeFromWorld(e);
    PhysicsBody& b = *e.owner;
    Object& self = b.object();
    e.poseVersion = self.poseVersion();
    const Vec3 pos = self.position();
    const Quat rot = self.rotation();
    const Quat toLocal = glm::inverse(rot);
    auto compound = std::make_unique<btCompoundShape>();
    e.parts.clear();
    e.colliders.clear();
    // Its parts are colliders below it, in the order they were enabled.
    parts_.clear();
    collectColliders(self, parts_);
    std::sort(parts_.begin(), parts_.end(),
              [](const Collider* x, const Collider* y) { return x->order_ < y->order_; });
    for (Collider* c : parts_) {
        if (c->trigger || c->staticOnly() || owningBody(*c) != &b) continue;
        auto part = c->makeShape();
        if (!part) continue;
        Vec3 offset = c->center * worldScale(c->object());
        if (c->shape == ColliderShape::HeightField) offset.y += c->heightOffset();
        const Quat partRot = toLocal * c->object().rotation();
        const Vec3 partPos = toLocal * (c->object().position() - pos) + partRot * offset;
        compound->addChildShape(toBt(partPos, partRot), part.get());
        c->entry_ = &e;
        c->part_ = static_cast<int>(e.colliders.size());
        e.colliders.push_back(c);
        e.parts.push_back(std::move(part));
    }
    e.rigid->setCollisionShape(compound.get());
    e.shape = std::move(compound);
    e.dynamic = !b.kinematic;
    int flags = e.rigid->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        e.rigid->setMassProps(0, btVector3(0, 0, 0));
        e.rigid->setLinearVelocity(btVector3(0, 0, 0));
        e.rigid->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const float mass = b.mass > 0 ? b.mass : 1;
        if (!e.colliders.empty()) e.shape->calculateLocalInertia(mass, inertia);
        e.rigid->setMassProps(mass, inertia);
    }
    e.rigid->setCollisionFlags(flags);
    e.rigid->updateInertiaTensor();
    e.rigid->setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    e.rigid->setDamping(std::clamp(b.linearDamping, 0.0f, 1.0f), std::clamp(b.angularDamping, 0.0f, 1.0f));
    e.rigid->setWorldTransform(toBt(pos, rot));
    e.rigid->setInterpolationWorldTransform(e.rigid->getWorldTransform());
    e.lastPosition = pos;
    e.lastRotation = rot;
    addToWorld(e);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::syncPoses() {
    bool fellAsleep = false;
    for (auto& e : entries_) {
        if (e->dynamic || !e->inWorld) continue;
        bool moved = false;
        if (const std::uint64_t version = e->object->poseVersion(); version != e->poseVersion) {
            e->poseVersion = version;
            const Vec3 p = e->object->position();
            const Quat q = e->object->rotation();
            moved = p != e->lastPosition || q != e->lastRotation;
            if (moved) {
                e->lastPosition = p;
                e->lastRotation = q;
                e->rigid->setWorldTransform(toBt(p + q * e->offset, q));
                if (e->gridRays) fieldsSorted_ = false;
            }
        }
        // Kinematic bodies stay awake: they carry the velocity of their motion.
        if (e->owner) continue;
        const bool awake = moved || e->fresh;
        e->fresh = false;
        if (awake && e->asleep) {
            wake(*e);
        } else if (!awake && !e->asleep) {
            e->rigid->forceActivationState(ISLAND_SLEEPING);
            e->asleep = true;
            fellAsleep = true;
        }
    }
    if (fellAsleep) parkSleepingPairs();
}

void PhysicsWorld::wake(Entry& e) {
    e.rigid->forceActivationState(ACTIVE_TAG);
    e.asleep = false;
    woke_ = true;
    if (!e.parked || !e.inWorld) return;
    // Its proxy is tested against the others whether or not Bullet thinks its bounds moved.
    e.parked = false;
    world_->updateSingleAabb(e.rigid.get());
    btBroadphaseProxy* proxy = e.rigid->getBroadphaseHandle();
    static_cast<btDbvtBroadphase&>(*broadphase_)
        .setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher_.get());
}

// Bullet walks every pair of its cache each step, sleeping or not: pairs of two sleepers leave it
// (and their manifolds with them), so content that holds still costs nothing however much overlaps.
void PhysicsWorld::parkSleepingPairs() {
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> sleeping;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* e0 = static_cast<Entry*>(
            static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserPointer());
        auto* e1 = static_cast<Entry*>(
            static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserPointer());
        if (!e0 || !e1 || !e0->asleep || !e1->asleep) continue;
        sleeping.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
        e0->parked = e1->parked = true;
    }
    for (const auto& [p0, p1] : sleeping) cache.removeOverlappingPair(p0, p1, dispatcher_.get());
}

void PhysicsWorld::writeBack() {
    for (Entry* e : dynamic_) {
        const btTransform& t = e->rigid->getWorldTransform();
        e->lastPosition = fromBt(t.getOrigin());
        e->lastRotation = fromBt(t.getRotation());
        e->object->setPosition(e->lastPosition);
        e->object->setRotation(e->lastRotation);
    }
}

void PhysicsWorld::fixedStep(float seconds) {
    // The flag may also have been set as a field (scene tools, the console).
    for (auto& [body, e] : bodies_)
        if (e->inWorld && e->dynamic == body->kinematic) e->dirty = dirty_ = true;
    rebuildDirty();
    syncPoses();
    for (Vehicle* t : std::vector<Vehicle*>(vehicles_)) t->prepareStep(*this);
    world_->stepSimulation(seconds, 0);
    writeBack();
    contactEvents();
}

void PhysicsWorld::objectPlaced(Object& placed) {
    for (auto& e : entries_) {
        if (!e->object->isDescendantOf(placed)) continue;
        e->poseVersion = e->object->poseVersion();
        const Vec3 p = e->object->position();
        const Quat q = e->object->rotation();
        e->lastPosition = p;
        e->lastRotation = q;
        e->rigid->setWorldTransform(toBt(p + q * e->offset, q));
        e->rigid->setInterpolationWorldTransform(e->rigid->getWorldTransform());
        if (e->gridRays) fieldsSorted_ = false;
        e->fresh = true;
        e->rigid->setLinearVelocity(btVector3(0, 0, 0));
        e->rigid->setAngularVelocity(btVector3(0, 0, 0));
        e->rigid->clearForces();
        if (e->inWorld) world_->updateSingleAabb(e->rigid.get());
        if (!e->owner && e->asleep) wake(*e);
    }
}

// ---------------------------------------------------------------- contact events

bool PhysicsWorld::asleep(const PairInfo& info) {
    auto held = [](const Collider* c) {
        auto* e = static_cast<const Entry*>(c->entry_);
        return e && e->asleep;
    };
    return held(info.ca) && held(info.cb);
}

void PhysicsWorld::contactEvents() {
    // Pairs touching now among colliders of which at least one is awake: Bullet did not test
    // two sleepers again, and their overlap is as it was.
    found_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher_->getManifoldByIndexInternal(m);
        auto* e0 = static_cast<Entry*>(pm->getBody0()->getUserPointer());
        auto* e1 = static_cast<Entry*>(pm->getBody1()->getUserPointer());
        if (!e0 || !e1 || e0->colliders.empty() || e1->colliders.empty()) continue;
        if (e0->asleep && e1->asleep) continue;
        for (int i = 0; i < pm->getNumContacts(); ++i) {
            const btManifoldPoint& pt = pm->getContactPoint(i);
            if (pt.getDistance() > kTouchSlop) continue;
            Collider* a = partOf(*e0, pt.m_index0);
            Collider* b = partOf(*e1, pt.m_index1);
            if (a->serial_ > b->serial_) std::swap(a, b);
            found_.push_back({Pair{a->serial_, b->serial_}, PairInfo{a->weak_from_this(), b->weak_from_this(),
                                                                     a, b, a->trigger || b->trigger}});
        }
    }
    // In pair order (the order the colliders were enabled), each pair once.
    auto byPair = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::stable_sort(found_.begin(), found_.end(), byPair);
    found_.erase(std::unique(found_.begin(), found_.end(),
                             [](const auto& x, const auto& y) { return x.first == y.first; }),
                 found_.end());
    // Parked pairs one of whose colliders woke up are looked at again.
    if (woke_) {
        woke_ = false;
        auto held = std::stable_partition(parked_.begin(), parked_.end(),
                                          [](const auto& p) { return asleep(p.second); });
        if (held != parked_.end()) {
            merged_.clear();
            std::merge(std::make_move_iterator(overlapping_.begin()),
                       std::make_move_iterator(overlapping_.end()), std::make_move_iterator(held),
                       std::make_move_iterator(parked_.end()), std::back_inserter(merged_),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
            parked_.erase(held, parked_.end());
            overlapping_.swap(merged_);
        }
    }
    // Merged with the last step's list: a listed pair not found again has ended unless both
    // its colliders sleep (then it is parked); a pair found and not listed has begun.
    std::vector<PairInfo> exits, enters, begins;
    merged_.clear();
    parking_.clear();
    auto was = overlapping_.begin();
    auto is = found_.begin();
    while (was != overlapping_.end() || is != found_.end()) {
        if (is == found_.end() || (was != overlapping_.end() && was->first < is->first)) {
            if (asleep(was->second))
                parking_.push_back(std::move(*was));
            else if (was->second.trigger)
                exits.push_back(std::move(was->second));
            ++was;
        } else if (was == overlapping_.end() || is->first < was->first) {
            (is->second.trigger ? enters : begins).push_back(is->second);
            merged_.push_back(std::move(*is));
            ++is;
        } else {
            merged_.push_back(std::move(*was));
            ++was;
            ++is;
        }
    }
    overlapping_.swap(merged_);
    if (!parking_.empty()) {
        merged_.clear();
        std::merge(std::make_move_iterator(parked_.begin()), std::make_move_iterator(parked_.end()),
                   std::make_move_iterator(parking_.begin()), std::make_move_iterator(parking_.end()),
                   std::back_inserter(merged_),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
        parked_.swap(merged_);
    }
    for (const auto& info : exits) deliver(info, kTriggerExit);
    for (const auto& info : enters) deliver(info, kTriggerEnter);
    for (const auto& info : begins) deliver(info, kCollisionBegin);
}

void PhysicsWorld::deliver(const PairInfo& info, int kind) {
    auto a = std::static_pointer_cast<Collider>(info.a.lock());
    auto b = std::static_pointer_cast<Collider>(info.b.lock());
    auto usable = [](const std::shared_ptr<Collider>& c) {
        return c && c->registered() && c->object().activeInHierarchy() && !c->object().destroyPending();
    };
    static constexpr const char* kHookNames[] = {"onTriggerExit", "onTriggerEnter", "onCollisionBegin"};
    auto tell = [&](const std::shared_ptr<Collider>& self, const std::shared_ptr<Collider>& other) {
        std::vector<std::weak_ptr<Object>> targets{self->object().weak_from_this()};
        if (auto* e = static_cast<Entry*>(self->entry_);
            e && e->group && &e->group->object() != &self->object())
            targets.push_back(e->group->object().weak_from_this());
        for (auto& weak : targets) {
            auto target = weak.lock();
            if (!target) continue;
            auto comps = target->components();
            for (auto& c : comps) {
                if (!usable(self) || !usable(other)) return;
                if (!c->live() || !target->activeInHierarchy()) continue;
                Object& o = other->object();
                engine_.guard(*c, kHookNames[kind], [&] {
                    if (kind == kTriggerExit)
                        c->onTriggerExit(o);
                    else if (kind == kTriggerEnter)
                        c->onTriggerEnter(o);
                    else
                        c->onCollisionBegin(o);
                });
            }
        }
    };
    if (!usable(a) || !usable(b)) return;
    tell(a, b);
    if (!usable(a) || !usable(b)) return;
    tell(b, a);
}

// ---------------------------------------------------------------- ray casts

std::int64_t PhysicsWorld::cellKey(float x, float z) const {
    const auto ix = static_cast<std::int64_t>(std::floor(x / fieldCellSize_));
    const auto iz = static_cast<std::int64_t>(std::floor(z / fieldCellSize_));
    return ix * 0x100000000ll + iz;
}

// Cells about half as wide as the widest field, so each field covers a few of them; within a
// cell the fields keep their order in the world, which settles ties as the whole list did.
void PhysicsWorld::sortFieldsIntoCells() {
    fieldCells_.clear();
    unrotatedFields_ = 0;
    std::vector<std::pair<btVector3, btVector3>> bounds;
    float widest = 0;
    for (Entry* f : fields_) {
        btVector3 lo, hi;
        f->shape->getAabb(f->rigid->getWorldTransform(), lo, hi);
        bounds.emplace_back(lo, hi);
        widest = std::max({widest, hi.x() - lo.x(), hi.z() - lo.z()});
    }
    fieldCellSize_ = std::max(widest * 0.5f, 1.0f);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!unrotated(*fields_[i]->rigid)) continue;
        ++unrotatedFields_;
        const auto& [lo, hi] = bounds[i];
        for (float x = lo.x();; x += fieldCellSize_) {
            for (float z = lo.z();; z += fieldCellSize_) {
                auto& cell = fieldCells_[cellKey(std::min(x, hi.x()), std::min(z, hi.z()))];
                if (cell.empty() || cell.back() != fields_[i]) cell.push_back(fields_[i]);
                if (z >= hi.z()) break;
            }
            if (x >= hi.x()) break;
        }
    }
    fieldsSorted_ = true;
}

std::optional<RayHit> PhysicsWorld::rayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, const Object* ignore) {
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0)) return std::nullopt;
    rebuildDirty();
    const Vec3 dir = direction / len;
    // Straight up or down, unrotated height fields are read from their grids (the snap passes of
    // waypoint traffic cast thousands of these a step); Bullet answers for the rest, over no
    // further than the nearest grid hit.
    float reach = maxDistance;
    Collider* found = nullptr;
    btVector3 normal;
    const bool vertical = dir.x == 0 && dir.z == 0;
    int gridFields = 0;
    if (vertical) {
        if (!fieldsSorted_) sortFieldsIntoCells();
        gridFields = unrotatedFields_;
        static const std::vector<Entry*> none;
        const auto cell = fieldCells_.find(cellKey(origin.x, origin.z));
        for (Entry* f : cell == fieldCells_.end() ? none : cell->second) {
            Collider* c = f->colliders.front();
            const int layer = c->object().layer();
            if (!(layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u))) continue;
            if (ignore && c->object().isDescendantOf(*ignore)) continue;
            const btVector3 local = f->rigid->getWorldTransform().invXform(toBt(origin));
            const auto& hf = static_cast<const btHeightfieldTerrainShape&>(*f->shape);
            if (verticalFieldHit(hf, f->fieldColumns, f->fieldRows, local, dir.y, reach, normal)) found = c;
        }
    }
    if (world_->getNumCollisionObjects() > gridFields) {
        const btVector3 from = toBt(origin);
        const btVector3 to = toBt(origin + dir * reach);
        PhysicsRayCallback cb;
        cb.world = this;
        cb.mask = layerMask;
        cb.ignore = ignore;
        cb.gridDone = vertical;
        PhysicsRayQuery query(cb, from, to);
        world_->getBroadphase()->rayTest(from, to, query);
        if (cb.collider) {
            found = cb.collider;
            normal = cb.normal;
            reach *= cb.m_closestHitFraction;
        }
    }
    if (!found) return std::nullopt;
    RayHit hit;
    hit.collider = found;
    hit.object = &found->object();
    hit.distance = reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(fromBt(normal));
    return hit;
}

}  // namespace ic
