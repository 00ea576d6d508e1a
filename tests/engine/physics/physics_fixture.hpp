#pragma once
// A headless engine with a physics world, input, and helpers that build objects with
// colliders and bodies in code, for the physics tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/physics_parts.hpp"

namespace ic::test {

// Writes the contact hooks it hears as "<object> enter|exit|hit <other>" into `events`,
// then runs `onEnter` (a handler that changes the scene).
class ContactLog : public Component {
public:
    std::vector<std::string>* events = nullptr;
    std::function<void(Object& other)> onEnter;

    void onTriggerEnter(Object& other) override {
        events->push_back(object().name() + " enter " + other.name());
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Object& other) override {
        events->push_back(object().name() + " exit " + other.name());
    }
    void onCollisionBegin(Object& other) override {
        events->push_back(object().name() + " hit " + other.name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : world(h.engine) {
        h.engine.provide(&input);
        h.engine.time().setFixedDeltaTime(1.0f / 60);
    }
    ~PhysicsTest() override { h.engine.shutdown(); }

    // An object built inactive, so every field is set before the components enable.
    Object& make(const std::string& name, const Vec3& at, const std::function<void(Object&)>& fill = {}) {
        Object& o = h.engine.createObject(name);
        o.setActive(false);
        o.setPosition(at);
        if (fill) fill(o);
        o.setActive(true);
        return o;
    }
    static Collider& box(Object& o, const Vec3& size, bool trigger = false) {
        return addBox(o, size, trigger);
    }
    static PhysicsBody& body(Object& o, float mass, bool kinematic = false) {
        return addBody(o, mass, kinematic);
    }
    ContactLog& logger(Object& o) {
        auto c = std::make_shared<ContactLog>();
        c->events = &events;
        o.attach(c);
        return *c;
    }
    void steps(int n) { h.frames(n, 1.0 / 60); }

    Harness h;
    Input input;
    PhysicsWorld world;
    std::vector<std::string> events;
};

}  // namespace ic::test
