// Traffic stop zones: the player holds the scripted car, other objects do not.

#include <gtest/gtest.h>

#include "engine/physics/path_mover.hpp"
#include "game/traffic/stop_trafic.hpp"
#include "tests/game/traffic/traffic_world.hpp"

namespace ic::game {
namespace {

// A car on a straight spline path along +Z at 5 m/s, a stop zone across the road at
// z = 40 and a player's box parked beside the road.
struct Crossing : test::TrafficWorld {
    explicit Crossing(bool withCar = true, bool withMover = true) {
        Object& route = object("Route");
        for (int i = 0; i < 3; ++i)
            object("P" + std::to_string(i + 1), &route).setPosition({0, 0, 100.0f * i});
        car = &object("Car", nullptr, false);
        if (withMover) {
            mover = &car->addComponent<PathMover>();
            mover->speed = 5;
            for (const auto& p : route.children()) mover->waypoints.push_back(Ref<Object>(*p));
        }
        car->setActive(true);
        Object& zoneObject = object("Zone", nullptr, false);
        zoneObject.setPosition({10, 0, 40});
        ic::test::addBox(zoneObject, {8, 4, 8}, true);
        zone = &zoneObject.addComponent<StopTrafic>();
        if (withCar) zone->car = Ref<Object>(*car);
        zoneObject.setActive(true);
        player = &visitor("Player", "Player");
    }
    // A kinematic box with the tag, parked away from the zone.
    Object& visitor(const std::string& name, const std::string& tag) {
        Object& o = object(name, nullptr, false);
        o.setTag(tag);
        o.setPosition({60, 1, 40});
        ic::test::addBox(o, {2, 1.5f, 4});
        ic::test::addBody(o, 1000, true);
        o.setActive(true);
        return o;
    }
    void enter(Object& o) { o.place({10, 1, 40}, Quat(1, 0, 0, 0)); }
    void leave(Object& o) { o.place({60, 1, 40}, Quat(1, 0, 0, 0)); }

    Object* car;
    PathMover* mover = nullptr;
    StopTrafic* zone;
    Object* player;
};

TEST(StopTrafic, ThePlayerHoldsTheCarWhereItIsAndReleasesItToDriveOnFromThere) {
    Crossing w;
    w.steps(1);
    EXPECT_TRUE(w.zone->walk);
    w.steps(49);
    const float before = w.mover->distance();
    w.enter(*w.player);
    w.steps(1);
    EXPECT_FALSE(w.zone->walk);
    EXPECT_TRUE(w.mover->paused());
    const float held = w.mover->distance();
    EXPECT_NEAR(held, before + 5 * 0.02f, 1e-4f);
    const Vec3 heldAt = w.car->position();
    w.steps(100);
    EXPECT_EQ(w.car->position(), heldAt);
    w.leave(*w.player);
    w.steps(1);
    EXPECT_TRUE(w.zone->walk);
    EXPECT_FALSE(w.mover->paused());
    w.steps(50);
    // From where it stood, not from where it would have been.
    EXPECT_NEAR(w.mover->distance(), held + 5 * 1.0f, 0.11f);
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

TEST(StopTrafic, OnlyThePlayerTagCounts) {
    Crossing w;
    Object& enemy = w.visitor("Jeep", "Enemy");
    w.steps(1);
    w.enter(enemy);
    w.steps(20);
    EXPECT_TRUE(w.zone->walk);
    EXPECT_FALSE(w.mover->paused());
    // The car itself driving through its own zone, as a traffic car does.
    ic::test::addBox(*w.car, {2, 1.5f, 4});
    ic::test::addBody(*w.car, 1000, true);
    w.car->place({10, 1, 38}, Quat(1, 0, 0, 0));
    w.steps(5);
    EXPECT_FALSE(w.mover->paused());
    w.leave(enemy);
    w.steps(5);
    EXPECT_TRUE(w.zone->walk);
}

TEST(StopTrafic, LeavingResumesTheCarEvenIfTheZoneNeverPausedIt) {
    Crossing w;
    w.enter(*w.player);
    w.steps(1);
    // Something else holds the car as well; the player's leaving still lets it go.
    w.zone->play1();
    w.mover->pause(0);
    w.leave(*w.player);
    w.steps(1);
    EXPECT_FALSE(w.mover->paused());
    EXPECT_TRUE(w.zone->walk);
}

TEST(StopTrafic, EntriesAndExitsAreNotCounted) {
    Crossing w;
    // A second "Player" collider of the same truck.
    Object& trailer = w.visitor("Trailer", "Player");
    w.steps(1);
    w.enter(*w.player);
    w.enter(trailer);
    w.steps(1);
    EXPECT_TRUE(w.mover->paused());
    w.leave(trailer);
    w.steps(1);
    EXPECT_FALSE(w.mover->paused()) << "the first to leave releases the car";
}

TEST(StopTrafic, AZoneWithoutACarOrWithoutAPathMoverStopsAfterClearingWalk) {
    struct Case {
        bool car, mover;
        const char* error;
    };
    const Case cases[] = {
        {false, true, "StopTrafic.onTriggerEnter on 'Zone' stopped: car is missing"},
        {true, false, "StopTrafic.onTriggerEnter on 'Zone' stopped: a reference is missing"},
    };
    for (const Case& c : cases) {
        Crossing w(c.car, c.mover);
        w.steps(1);
        w.enter(*w.player);
        w.steps(1);
        EXPECT_FALSE(w.zone->walk);
        EXPECT_EQ(w.lines(), std::vector<std::string>{c.error});
        w.leave(*w.player);
        w.steps(1);
        EXPECT_TRUE(w.zone->walk);
        EXPECT_EQ(w.lines().size(), 1u) << "play1 ends there too";
    }
}

}  // namespace
}  // namespace ic::game
