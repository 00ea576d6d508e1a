#pragma once
// Physics pieces added to objects built in code: a box collider and a body.

#include <memory>

#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"

namespace ic::test {

inline Collider& addBox(Object& o, const Vec3& size, bool trigger = false) {
    auto c = std::make_shared<Collider>();
    c->size = size;
    c->trigger = trigger;
    o.attach(c);
    return *c;
}

inline PhysicsBody& addBody(Object& o, float mass, bool kinematic = false) {
    auto b = std::make_shared<PhysicsBody>();
    b->mass = mass;
    b->kinematic = kinematic;
    o.attach(b);
    return *b;
}

}  // namespace ic::test
