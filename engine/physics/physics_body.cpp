/*
 * Connects a body's settings to the Bullet rigid body that PhysicsWorld keeps for it. The
 * component holds no Bullet object: each call finds the world through the engine and asks it for
 * the body, so every method also has to cope with there being no world. Settings live in the
 * public fields, and the setters tell the world when one changes.
 */
#include "engine/physics/physics_body.hpp"

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_world.hpp"

namespace ic {

void PhysicsBody::describe(Describe<PhysicsBody>& d) {
    d.field("mass", &PhysicsBody::mass)
        .field("kinematic", &PhysicsBody::kinematic)
        .field("freezeRotation", &PhysicsBody::freezeRotation)
        .field("linearDamping", &PhysicsBody::linearDamping)
        .field("angularDamping", &PhysicsBody::angularDamping)
        .op("makeKinematic", &PhysicsBody::makeKinematic)
        .op("makeDynamic", &PhysicsBody::makeDynamic)
        .check(&PhysicsBody::loadProblem);
}

std::optional<FieldProblem> PhysicsBody::loadProblem() const {
    constexpr float kMaxMass = 1e7f;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(mass > 0 && mass <= kMaxMass))
        return FieldProblem{
            "mass", "must be above 0 and at most " + formatFloat(kMaxMass) + " kg, got " + formatFloat(mass)};
    for (const auto& [name, value] :
         {std::pair{"linearDamping", linearDamping}, {"angularDamping", angularDamping}})
        if (!(value >= 0 && value <= 1))
            return FieldProblem{name, "must be from 0 to 1, got " + formatFloat(value)};
    return std::nullopt;
}

IC_REGISTER_COMPONENT(PhysicsBody);

// The object may have no engine, and the engine may have no physics service; both give nullptr.
PhysicsWorld* PhysicsBody::world() const {
    Engine* e = object().engine();
    return e ? e->service<PhysicsWorld>() : nullptr;
}

void PhysicsBody::onEnable() {
    if (auto* w = world()) w->addBody(*this);
}

void PhysicsBody::onDisable() {
    if (auto* w = world()) w->removeBody(*this);
}

// The field is written before the world is told, so bodyChanged already sees the new value.
// Setting the same value again does nothing, and without a world only the field changes.
void PhysicsBody::setKinematic(bool on) {
    if (kinematic == on) return;
    kinematic = on;
    if (auto* w = world()) w->bodyChanged(*this);
}

void PhysicsBody::setFreezeRotation(bool on) {
    if (freezeRotation == on) return;
    freezeRotation = on;
    if (auto* w = world()) w->bodyChanged(*this);
}

// live() is tested before the world is asked for a body. The const_cast is there because
// bulletBody takes a non-const reference; only the velocity is read.
Vec3 PhysicsBody::velocity() const {
    auto* w = world();
    btRigidBody* b = w && live() ? w->bulletBody(const_cast<PhysicsBody&>(*this)) : nullptr;
    return b ? fromBt(b->getLinearVelocity()) : Vec3(0);
}

Vec3 PhysicsBody::angularVelocity() const {
    auto* w = world();
    btRigidBody* b = w && live() ? w->bulletBody(const_cast<PhysicsBody&>(*this)) : nullptr;
    return b ? fromBt(b->getAngularVelocity()) : Vec3(0);
}

// Ignored for a kinematic body, whose velocity comes from the motion of its object.
void PhysicsBody::setVelocity(const Vec3& v) {
    auto* w = world();
    if (btRigidBody* b = w && live() ? w->bulletBody(*this) : nullptr; b && !kinematic)
        b->setLinearVelocity(toBt(v));
}

// Changes the velocity by impulse over mass: 100 newton seconds on 20 kg add 5 m/s. Acting at the
// mass centre, it adds no spin. Kinematic bodies ignore it.
void PhysicsBody::addImpulse(const Vec3& impulse) {
    auto* w = world();
    if (btRigidBody* b = w && live() ? w->bulletBody(*this) : nullptr; b && !kinematic)
        b->applyCentralImpulse(toBt(impulse));
}

}  // namespace ic
