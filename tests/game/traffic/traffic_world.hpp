#pragma once
// Roads, waypoint chains and vehicles built in code for the traffic tests, in one fixed
// step of 0.02 s per frame. Built objects start in the first frame (start()); every
// later frame is one fixed step.

#include <string>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "game/traffic/my_simple_wp_system.hpp"
#include "tests/game/game_world.hpp"
#include "tests/support/physics_parts.hpp"

namespace ic::game::test {

class TrafficWorld : public GameWorld {
public:
    static constexpr double kStep = 0.02;

    TrafficWorld() : physics(engine) { engine.time().setFixedDeltaTime(static_cast<float>(kStep)); }
    // The colliders leave the physics world before it goes.
    ~TrafficWorld() { engine.shutdown(); }

    void steps(int n) { frames(n, kStep); }
    // The first frame starts what was built; fixed steps reach components from the next on.
    void start() { steps(1); }

    // A solid slab whose top is at `top`, wide enough for every chain in these tests.
    Object& road(float top = 0) {
        Object& o = object("Road", nullptr, false);
        o.setPosition({0, top - 0.5f, 0});
        ic::test::addBox(o, {400, 1, 400});
        o.setActive(true);
        return o;
    }

    // A waypoint parent with one child per point, in order.
    Object& chain(const std::vector<Vec3>& points, const std::string& name = "Waypoints") {
        Object& parent = object(name);
        for (std::size_t i = 0; i < points.size(); ++i)
            object("W" + std::to_string(i + 1), &parent).setPosition(points[i]);
        return parent;
    }

    // A vehicle at `at` facing +Z; `fill` sets its driver's fields before it starts.
    template <class Fill>
    MySimpleWpSystem& vehicle(Object& waypoints, Fill fill, const Vec3& at = {0, 0, 0}) {
        Object& o = object("Vehicle", nullptr, false);
        o.setPosition(at);
        auto& driver = o.addComponent<MySimpleWpSystem>();
        driver.waypointsParentObj = Ref<Object>(waypoints);
        fill(driver);
        o.setActive(true);
        return driver;
    }
    MySimpleWpSystem& vehicle(Object& waypoints) {
        return vehicle(waypoints, [](MySimpleWpSystem&) {});
    }

    PhysicsWorld physics;
};

}  // namespace ic::game::test
