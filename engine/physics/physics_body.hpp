#pragma once
// A rigid body made of the solid colliders on its object and on descendants that have
// no body of their own. Its origin is the object's origin; move the mass centre with
// the colliders' centres.
//
// Dynamic (the default): physics moves it and writes the pose to the object after each
// step. Kinematic: physics no longer moves it; it follows its object as game code moves
// it, pushes dynamic bodies and keeps its velocity from that motion. Game code switches
// the flag at run time with setKinematic (or the operations makeKinematic and makeDynamic);
// a change of the field itself takes effect at the next step. setFreezeRotation stops (or
// lets) physics turn the body at run time.
//
//   { "type": "PhysicsBody", "mass": 1200, "kinematic": false, "freezeRotation": false,
//     "linearDamping": 0.05, "angularDamping": 0.05 }

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class PhysicsWorld;

class PhysicsBody : public Component {
public:
    static void describe(Describe<PhysicsBody>& d);

    float mass = 1;  // kilograms
    bool kinematic = false;
    bool freezeRotation = false;
    float linearDamping = 0.05f;  // fraction of the velocity lost per second
    float angularDamping = 0.05f;

    bool isKinematic() const { return kinematic; }
    void setKinematic(bool on);
    // The same, as operations for buttons, delayed calls and the console.
    void makeKinematic() { setKinematic(true); }
    void makeDynamic() { setKinematic(false); }
    void setFreezeRotation(bool on);

    // World velocity in m/s (zero while it is not in a world).
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    // A push at the mass centre, in newton seconds.
    void addImpulse(const Vec3& impulse);

    void onEnable() override;
    void onDisable() override;
    // A mass above 0 and at most 10,000 t, dampings from 0 to 1; the scene reader refuses others.
    std::optional<FieldProblem> loadProblem() const;

private:
    PhysicsWorld* world() const;
};

}  // namespace ic
