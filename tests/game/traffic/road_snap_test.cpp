// Waypoint lifting when the chain is collected, and the road-snap pass that sinks
// floating waypoints onto the road.

#include <gtest/gtest.h>

#include "tests/game/traffic/traffic_world.hpp"

namespace ic::game {
namespace {

using test::TrafficWorld;

float heightOf(MySimpleWpSystem& driver, int i) { return driver.waypoints[i]->position().y; }

TEST(WaypointLift, EveryWaypointRisesOnceWhenCollectedBeforeAnySnapping) {
    TrafficWorld w;
    // The road a little below the waypoints: lifted by 0.3 they float 0.35 above it, one
    // sink of 0.1 brings them within the ray's 0.3.
    w.road(-0.05f);
    Object& parent = w.chain({{0, 0, 10}, {3, 0, 20}});
    auto& driver = w.vehicle(parent, [](MySimpleWpSystem& d) {
        d._setHightOfAllWayPointsFromGround = true;
        d.setWpAcordingToRoad = true;
        d.speed = 0;
    });
    w.start();
    w.steps(1);
    EXPECT_NEAR(heightOf(driver, 0), 0.2f, 1e-5f);
    EXPECT_NEAR(heightOf(driver, 1), 0.2f, 1e-5f);
    w.steps(30);
    EXPECT_NEAR(heightOf(driver, 0), 0.2f, 1e-5f);
    EXPECT_NEAR(heightOf(driver, 1), 0.2f, 1e-5f);
}

TEST(WaypointLift, WithoutTheFlagTheWaypointsKeepTheirHeight) {
    TrafficWorld w;
    auto& driver = w.vehicle(w.chain({{0, 1.5f, 10}}), [](MySimpleWpSystem& d) { d.speed = 0; });
    w.steps(5);
    EXPECT_FLOAT_EQ(heightOf(driver, 0), 1.5f);
}

TEST(RoadSnap, AFloatingWaypointSinksATenthAStepUntilTheRayReachesTheRoad) {
    TrafficWorld w;
    w.road(0);
    auto& driver = w.vehicle(w.chain({{0, 1.05f, 10}}), [](MySimpleWpSystem& d) {
        d.setWpAcordingToRoad = true;
        d.speed = 0;
    });
    // 1.05 above the road: misses at 1.05, 0.95, ... 0.35, reaches it from 0.25.
    w.start();
    for (int step = 1; step <= 12; ++step) {
        w.steps(1);
        const float expected = 1.05f - 0.1f * static_cast<float>(std::min(step, 8));
        EXPECT_NEAR(heightOf(driver, 0), expected, 1e-4f) << "after step " << step;
    }
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

TEST(RoadSnap, TheRayFollowsTheWaypointsOwnDownAxis) {
    TrafficWorld w;
    w.road(0);
    Object& parent = w.chain({{0, 0.2f, 10}});
    // Tipped on its side, its down axis points along the road: nothing there, it sinks.
    parent.children()[0]->setRotation(fromEuler({0, 0, 90}));
    auto& driver = w.vehicle(parent, [](MySimpleWpSystem& d) {
        d.setWpAcordingToRoad = true;
        d.speed = 0;
    });
    w.start();
    w.steps(3);
    EXPECT_NEAR(heightOf(driver, 0), -0.1f, 1e-4f);
}

TEST(RoadSnap, TheFirstMissEndsEveryPassThreeSecondsLater) {
    TrafficWorld w;
    w.road(0);
    // One on the road, one buried that can never find the road below it.
    auto& driver = w.vehicle(w.chain({{0, 0.1f, 10}, {0, -2, 20}}), [](MySimpleWpSystem& d) {
        d.setWpAcordingToRoad = true;
        d.speed = 0;
    });
    // First miss in the first step, at 0.04 s; the passes end at 3.04 s, after that frame's step.
    w.start();
    w.steps(150);
    EXPECT_TRUE(driver.setWpAcordingToRoad);
    EXPECT_NEAR(heightOf(driver, 1), -2 - 0.1f * 150, 1e-3f);
    w.steps(1);
    EXPECT_FALSE(driver.setWpAcordingToRoad);
    const float last = heightOf(driver, 1);
    EXPECT_NEAR(last, -2 - 0.1f * 151, 1e-3f);
    w.steps(100);
    EXPECT_EQ(heightOf(driver, 1), last);
    EXPECT_NEAR(heightOf(driver, 0), 0.1f, 1e-6f);
}

TEST(RoadSnap, WithoutAMissThePassesGoOnForTheWholeDrive) {
    TrafficWorld w;
    w.road(0);
    auto& driver = w.vehicle(w.chain({{0, 0.1f, 10}, {0, 0.2f, 20}}), [](MySimpleWpSystem& d) {
        d.setWpAcordingToRoad = true;
        d.speed = 0;
    });
    w.steps(500);
    EXPECT_TRUE(driver.setWpAcordingToRoad);
    EXPECT_EQ(w.engine.delayedCallCount(), 0u);
    // Still watching: a waypoint moved up later comes down again.
    driver.waypoints[1]->setPosition({0, 0.65f, 20});
    w.steps(10);
    EXPECT_NEAR(heightOf(driver, 1), 0.25f, 1e-4f);
}

TEST(RoadSnap, TheVehicleItselfIsNoRoadOnlyWhenItIsOnTheIgnoreLayer) {
    // A car standing under its own floating waypoint hides the road from the ray unless
    // it is on the ignore-rays layer.
    struct Case {
        int layer;
        float heightAfter;
    };
    const Case cases[] = {{0, 1.05f}, {kIgnoreRaysLayer, 0.25f}};
    for (const Case& c : cases) {
        TrafficWorld w;
        w.road(0);
        Object& parent = w.chain({{0, 1.05f, 0}});
        auto& driver = w.vehicle(parent, [&](MySimpleWpSystem& d) {
            d.setWpAcordingToRoad = true;
            d.speed = 0;
            d.object().setLayer(c.layer);
            Object& body = w.object("Body", &d.object());
            body.setLocalPosition({0, 0.4f, 0});
            body.setLayer(c.layer);
            ic::test::addBox(body, {2, 0.8f, 4});
        });
        w.steps(20);
        EXPECT_NEAR(heightOf(driver, 0), c.heightAfter, 1e-4f) << "layer " << c.layer;
    }
}

}  // namespace
}  // namespace ic::game
