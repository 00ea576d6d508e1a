// The waypoint driver: its start, arrival, end-of-chain modes, respawn and tyres.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/game/traffic/traffic_world.hpp"

namespace ic::game {
namespace {

using test::TrafficWorld;

// A private field, read through the component's own description as tools read it.
template <class T>
T described(MySimpleWpSystem& driver, const std::string& name) {
    // The registry finds the field by its name in text, and access gives the address of that field
    // inside this driver. The name must be registered, and T must be the field's exact type, since
    // the cast checks nothing: std::int32_t for "count", float for "distanceBetweenObjects".
    const FieldInfo* field = TypeRegistry::instance().find(typeid(MySimpleWpSystem))->field(name);
    return *static_cast<T*>(field->access(driver));
}

// q and -q are the same rotation, so the sign of the dot product is dropped. The limit accepts
// about half a degree of difference.
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

TEST(WaypointDriver, StartCollectsTheChildrenInOrderAndFixesItsSettings) {
    TrafficWorld w;
    Object& parent = w.chain({{0, 0, 10}, {5, 0, 20}, {0, 0, 30}});
    // Filled in before the start, so the later check shows that starting overwrites text that was
    // already there.
    auto& driver = w.vehicle(parent, [](MySimpleWpSystem& d) { d.instruction01 = "scene text"; });
    w.steps(1);
    EXPECT_EQ(driver.totalChildOFWaypoints, 3);
    ASSERT_EQ(driver.waypoints.count(), 3);
    // Compares addresses: the list must refer to the children themselves, in the parent's order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(driver.waypoints[i].get(), parent.children()[i].get());
    EXPECT_EQ(described<std::int32_t>(driver, "count"), 3);
    EXPECT_TRUE(driver.isMoving);
    EXPECT_EQ(driver.instruction01, "better if you set accuracy as 2");
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

TEST(WaypointDriver, AutomaticTurnSpeedIsAFifthOfTheSpeed) {
    struct Case {
        bool automatic;
        float speed, turnSpeed, expected;
    };
    // Automatic replaces the given turn speed: 10 / 5 = 2 in place of 7, and 2 / 5 = 0.4 in place
    // of 1. With it off, the 7 stays.
    const Case cases[] = {
        {true, 10, 7, 2},
        {true, 2, 1, 0.4f},
        {false, 10, 7, 7},
    };
    for (const Case& c : cases) {
        TrafficWorld w;
        auto& driver = w.vehicle(w.chain({{0, 0, 50}}), [&](MySimpleWpSystem& d) {
            d.autoSetTurnSpeed = c.automatic;
            d.speed = c.speed;
            d.turnSpeed = c.turnSpeed;
        });
        w.steps(1);
        EXPECT_FLOAT_EQ(driver.turnSpeed, c.expected) << "speed " << c.speed << " automatic " << c.automatic;
    }
}

TEST(WaypointDriver, AWaypointCountsAsReachedOnlyStrictlyInsideTheAccuracy) {
    struct Case {
        float distance;
        int targetAfter;
    };
    // Accuracy is left at its default of 2. A distance of 1.9 moves the target on to waypoint 1,
    // while exactly 2.0 still counts as outside.
    const Case cases[] = {{2.0f, 0}, {1.9f, 1}, {2.1f, 0}};
    for (const Case& c : cases) {
        TrafficWorld w;
        // Standing still, so the distance is exactly the one set up.
        auto& driver =
            w.vehicle(w.chain({{0, 0, c.distance}, {0, 0, 40}}), [](MySimpleWpSystem& d) { d.speed = 0; });
        // This frame just starts the driver. The distance is measured in the fixed step that
        // follows, so both frames are needed before reading it.
        w.start();
        w.steps(1);
        EXPECT_FLOAT_EQ(described<float>(driver, "distanceBetweenObjects"), c.distance);
        EXPECT_EQ(driver.currentWayPoint, c.targetAfter) << "at " << c.distance;
    }
}

TEST(WaypointDriver, EachStepMovesAlongTheHeadingThenTurnsAShareOfTheWay) {
    TrafficWorld w;
    auto& driver = w.vehicle(w.chain({{20, 0, 0}}), [](MySimpleWpSystem& d) {
        d.speed = 5;
        d.turnSpeed = 10;  // a fifth of the turn per step of 0.02 s
    });
    Object& car = driver.object();
    w.start();
    w.steps(1);
    // 5 m/s * 0.02 s = 0.1 m along +Z, the heading before any turn, although the waypoint lies to
    // the side.
    EXPECT_NEAR(glm::distance(car.position(), Vec3(0, 0, 0.1f)), 0, 1e-5f);
    // The look direction runs from the moved position: (20, 0, 0) - (0, 0, 0.1) = (20, 0, -0.1).
    // Turning before moving would give a different heading and position.
    const Quat expected = glm::slerp(Quat(1, 0, 0, 0), lookRotation(Vec3(20, 0, -0.1f)), 0.2f);
    EXPECT_TRUE(sameRotation(car.rotation(), expected));
    // The share is at most the whole turn: it then faces the waypoint after one step.
    driver.turnSpeed = 1000;
    // 1000 * 0.02 = 20 would overshoot the turn many times over, so the share has to be capped at
    // 1.
    w.steps(1);
    EXPECT_NEAR(glm::dot(car.forward(), glm::normalize(Vec3(20, 0, 0) - car.position())), 1, 1e-5f);
}

TEST(WaypointDriver, EndOfChainModes) {
    struct Case {
        const char* name;
        bool stop, loop, reset;
        bool movingAfter, activeAfter, loopAfter, resetAfter;
    };
    // Stop wins over loop, and loop wins over reset. With no mode set the driver turns looping on
    // by itself. The winning mode also rewrites flags: looping clears reset, and a reset clears
    // its own flag while the vehicle is away, but stop leaves the other two as they were.
    const Case cases[] = {
        {"none set: loops", false, false, false, true, true, true, false},
        {"stop", true, false, false, false, true, false, false},
        {"loop", false, true, false, true, true, true, false},
        {"reset", false, false, true, true, false, false, false},
        {"stop, loop and reset: stops", true, true, true, false, true, true, true},
        {"loop and reset: loops", false, true, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        TrafficWorld w;
        auto& driver = w.vehicle(w.chain({{0, 0, 10}, {0, 0, 20}, {0, 0, 30}}), [&](MySimpleWpSystem& d) {
            d.speed = 10;
            d.stopAtDestinPoint = c.stop;
            d.loopedWaypoints = c.loop;
            d.resetToInitialPosition = c.reset;
            // No tyres are assigned here, and spinning a missing tyre writes to the log, which the
            // last check requires to be empty.
            d.hasTires = false;
        });
        // Drive until the last waypoint is reached (about 2.8 s).
        int reachedLast = 0;
        // At 0.2 m a step, the 28 m to within 2 m of the last waypoint take about 140 steps, so
        // 300 leave ample room.
        for (int i = 0; i < 300 && !reachedLast; ++i) {
            const bool onLast = driver.currentWayPoint == 2;
            w.steps(1);
            // Leaving index 2 is the sign of arrival in every mode, since the target goes back to
            // 0 even when the vehicle stops. The step number cannot be 0 here because the drive
            // begins at waypoint 0, so 0 can stand for "not reached".
            if (onLast && driver.currentWayPoint != 2) reachedLast = i;
        }
        ASSERT_GT(reachedLast, 0) << c.name;
        EXPECT_EQ(driver.currentWayPoint, 0) << c.name;
        EXPECT_EQ(driver.isMoving, c.movingAfter) << c.name;
        EXPECT_EQ(driver.object().activeSelf(), c.activeAfter) << c.name;
        EXPECT_EQ(driver.loopedWaypoints, c.loopAfter) << c.name;
        EXPECT_EQ(driver.resetToInitialPosition, c.resetAfter) << c.name;
        // Stopped for good: it stays where it is.
        const Vec3 at = driver.object().position();
        w.steps(50);
        // The reset case falls in neither branch: it has switched itself off, and its return is
        // covered by the respawn tests.
        if (!c.movingAfter) {
            EXPECT_EQ(driver.object().position(), at) << c.name;
        } else if (c.activeAfter) {
            EXPECT_NE(driver.object().position(), at) << c.name;
        }
        EXPECT_EQ(w.lines(), std::vector<std::string>{}) << c.name;
    }
}

TEST(WaypointDriver, ALoopDrivesFromTheLastWaypointStraightOnToTheFirst) {
    TrafficWorld w;
    // No end mode is set, so this also relies on looping being the default.
    auto& driver = w.vehicle(w.chain({{0, 0, 10}, {10, 0, 20}}), [](MySimpleWpSystem& d) {
        d.speed = 8;
        d.turnSpeed = 6;
    });
    int laps = 0;
    for (int i = 0; i < 2000; ++i) {
        const int before = driver.currentWayPoint;
        w.steps(1);
        // Counts the change from the last index straight to the first. 2000 steps are 40 s, or
        // about 320 m at 8 m/s, against some 28 m for a round trip between the points, so three
        // laps leave room for wide turns.
        if (before == 1 && driver.currentWayPoint == 0) ++laps;
    }
    EXPECT_GE(laps, 3);
    EXPECT_TRUE(driver.isMoving);
}

TEST(WaypointDriver, ATurnTooWeakToArriveKeepsCirclingTheWaypoint) {
    TrafficWorld w;
    // Beside it and close: at 20 m/s, a tenth of the turn a second is far too slow.
    auto& driver = w.vehicle(w.chain({{6, 0, 0}, {0, 0, 50}}), [](MySimpleWpSystem& d) {
        d.speed = 20;
        d.turnSpeed = 0.5f;
        d.accuracy = 0.5f;
    });
    // The extremes start reversed, so the first sample replaces both.
    float nearest = 1e9f, farthest = 0;
    for (int i = 0; i < 3000; ++i) {  // a minute
        w.start();
        w.steps(1);
        const float d = described<float>(driver, "distanceBetweenObjects");
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_EQ(driver.currentWayPoint, 0);
    // Arrival needs a distance strictly below the accuracy, so a vehicle that never arrives can
    // come no nearer than 0.5.
    EXPECT_GE(nearest, 0.5f);
    EXPECT_LT(farthest, 200.0f) << "it circles instead of leaving";
    EXPECT_TRUE(driver.isMoving);
}

TEST(WaypointDriver, AParentWithoutChildrenLeavesTheVehicleStanding) {
    TrafficWorld w;
    auto& driver = w.vehicle(w.chain({}), [](MySimpleWpSystem& d) { d.speed = 10; });
    w.steps(20);
    // The vehicle still counts as moving; it stands because there is no waypoint to drive to. At
    // speed 10 it would otherwise cover 0.2 m a step.
    EXPECT_TRUE(driver.isMoving);
    EXPECT_EQ(driver.waypoints.count(), 0);
    EXPECT_EQ(driver.object().position(), Vec3(0));
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

// Reset mode: away for one second of scaled game time, then back on the first waypoint.
struct Respawn : TrafficWorld {
    Respawn() {
        Object& parent = chain({{0, 0, 4}, {0, 0, 10}});
        // The vehicle starts unrotated, so the 30 degrees tell a rotation taken from the waypoint
        // apart from the one it began with.
        parent.children()[0]->setRotation(fromEuler({0, 30, 0}));
        driver = &vehicle(parent, [](MySimpleWpSystem& d) {
            d.speed = 10;
            d.resetToInitialPosition = true;
        });
    }
    // Steps until the vehicle switches itself off; false if it never does.
    bool driveToTheEnd() {
        // The last waypoint is 10 m away at 0.2 m a step, so a working drive ends long before 500
        // steps. The limit turns a vehicle that never switches off into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 500; ++i) {
            steps(1);
            if (!driver->object().activeSelf()) return true;
        }
        return false;
    }
    MySimpleWpSystem* driver;
};

TEST(WaypointDriver, RespawnStaysAwayOneSecondOfScaledTime) {
    struct Case {
        float timeScale;
        int framesAway;  // of 0.02 s unscaled
    };
    // Frames away are 1 / (0.02 * scale). At 0.25 a frame adds 0.005 s of game time, which makes
    // 200.
    const Case cases[] = {{1, 50}, {0.5f, 100}, {0.25f, 200}};
    for (const Case& c : cases) {
        Respawn w;
        ASSERT_TRUE(w.driveToTheEnd());
        EXPECT_FALSE(w.driver->resetToInitialPosition);
        w.engine.time().setTimeScale(c.timeScale);
        // The frame in which the vehicle switched itself off already counts as one away.
        int away = 1;
        while (away < 5000 && !w.driver->object().activeSelf()) {
            w.steps(1);
            // The frame that brings it back is not counted.
            if (!w.driver->object().activeSelf()) ++away;
        }
        EXPECT_EQ(away, c.framesAway) << "time scale " << c.timeScale;
    }
}

TEST(WaypointDriver, RespawnWaitsWhileTheGameIsPaused) {
    Respawn w;
    ASSERT_TRUE(w.driveToTheEnd());
    w.engine.time().setTimeScale(0.00001f);
    w.steps(3000);  // a minute of real time is less than a millisecond of game time
    EXPECT_FALSE(w.driver->object().activeSelf());
    w.engine.time().setTimeScale(1);
    // The pause added almost nothing to the wait, so a full second of 50 steps is given for the
    // return.
    w.steps(50);
    EXPECT_TRUE(w.driver->object().activeSelf());
}

TEST(WaypointDriver, RespawnComesBackOnTheFirstWaypointWithItsRotationAndRepeats) {
    Respawn w;
    ASSERT_TRUE(w.driveToTheEnd());
    Object& car = w.driver->object();
    const Object& first = *w.driver->waypoints[0];
    while (!car.activeSelf()) w.steps(1);
    EXPECT_NEAR(glm::distance(car.position(), first.position()), 0, 1e-5f);
    EXPECT_TRUE(sameRotation(car.rotation(), first.rotation()));
    // The flag was cleared on leaving and must be set again on return. Without it the next end of
    // the chain would loop instead of respawning.
    EXPECT_TRUE(w.driver->resetToInitialPosition);
    EXPECT_EQ(w.driver->currentWayPoint, 0);
    // Standing on the first waypoint it has reached it at once, and heads for the second.
    w.steps(1);
    EXPECT_EQ(w.driver->currentWayPoint, 1);
    EXPECT_TRUE(w.driveToTheEnd());
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

TEST(WaypointDriverTyres, TheAxisDecidesTheSpinOfEachTyre) {
    struct Case {
        std::int32_t axis;
        bool hasTires;
        Vec3 turn;  // degrees about the tyre's own X, Y, Z after one step
    };
    // Axis values 0, 1 and 2 pick X, Y and Z at 10 degrees a step. Values outside that range, 3
    // and -1, turn nothing, and neither does a valid axis when hasTires is off.
    const Case cases[] = {
        {0, true, {10, 0, 0}}, {1, true, {0, 10, 0}}, {2, true, {0, 0, 10}},
        {3, true, {0, 0, 0}},  {-1, true, {0, 0, 0}}, {0, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TrafficWorld w;
        Object* tyres[4];
        for (int i = 0; i < 4; ++i) {
            tyres[i] = &w.object("Tyre" + std::to_string(i + 1));
            tyres[i]->setRotation(fromEuler({0, 90, 0}));  // turns are about the tyre's own axes
        }
        w.vehicle(w.chain({{0, 0, 50}}), [&](MySimpleWpSystem& d) {
            d.tiresRotation = static_cast<MySimpleWpSystem::tiresRotationAxes>(c.axis);
            d.hasTires = c.hasTires;
            d.tyre1 = Ref<Object>(*tyres[0]);
            d.tyre2 = Ref<Object>(*tyres[1]);
            d.tyre3 = Ref<Object>(*tyres[2]);
            d.tyre4 = Ref<Object>(*tyres[3]);
        });
        w.start();
        w.steps(1);
        // The turn is multiplied on the right, about the tyre's own axes. Because the tyre starts
        // turned by 90 degrees about Y, a spin about the parent's X would give a different result.
        const Quat expected = fromEuler({0, 90, 0}) * fromEuler(c.turn);
        for (Object* t : tyres)
            EXPECT_TRUE(sameRotation(t->rotation(), expected)) << "axis " << c.axis << " " << t->name();
    }
}

TEST(WaypointDriverTyres, TyresStopWithTheVehicleAtItsDestination) {
    TrafficWorld w;
    Object& tyre = w.object("Tyre");
    auto& driver = w.vehicle(w.chain({{0, 0, 6}}), [&](MySimpleWpSystem& d) {
        d.speed = 10;
        d.stopAtDestinPoint = true;
        d.hasTires = true;
        // One tyre fills all four slots, so it turns four times a step, 40 degrees in all. After
        // the starting frame and four steps it stands at 160, clearly away from its first
        // rotation.
        for (Ref<Object>* t : {&d.tyre1, &d.tyre2, &d.tyre3, &d.tyre4}) *t = Ref<Object>(tyre);
    });
    w.steps(5);
    EXPECT_FALSE(sameRotation(tyre.rotation(), Quat(1, 0, 0, 0)));
    while (driver.isMoving) w.steps(1);
    // Arrival clears hasTires along with isMoving, and that keeps the tyre still afterwards.
    EXPECT_FALSE(driver.hasTires);
    const Quat stopped = tyre.rotation();
    w.steps(20);
    EXPECT_EQ(tyre.rotation(), stopped);
}

TEST(WaypointDriverTyres, AMissingTyreEndsTheSpinThereAndTheVehicleDrivesOn) {
    TrafficWorld w;
    Object& a = w.object("Tyre1");
    Object& b = w.object("Tyre2");
    Object& d4 = w.object("Tyre4");
    // tyre3 is left unset on purpose. The tyres are turned in order, so 1 and 2 spin before the
    // gap and 4 is not reached.
    auto& driver = w.vehicle(w.chain({{0, 0, 50}}), [&](MySimpleWpSystem& d) {
        d.hasTires = true;
        d.tyre1 = Ref<Object>(a);
        d.tyre2 = Ref<Object>(b);
        d.tyre4 = Ref<Object>(d4);
    });
    w.start();
    w.steps(3);
    // Three steps of 10 degrees about X, the default axis. The first two tyres keep turning in
    // later steps, although each step breaks off at the third.
    EXPECT_TRUE(sameRotation(a.rotation(), fromEuler({30, 0, 0})));
    EXPECT_TRUE(sameRotation(b.rotation(), fromEuler({30, 0, 0})));
    EXPECT_EQ(d4.rotation(), Quat(1, 0, 0, 0));
    // The failed spin must not hold up the driving.
    EXPECT_GT(driver.object().position().z, 0.1f);
    const auto lines = w.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("tyre3"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace ic::game
