// Trigger and collision events: pairing of entered and left calls, their order within a
// step, and handlers that change the scene while events are being delivered.

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace ic::test {
namespace {

using Events = std::vector<std::string>;

enum class Mover { Static, Kinematic, Dynamic };

struct TriggerCase {
    const char* name;
    Mover mover;
};

class TriggerPairing : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// Each kind of collider crosses a trigger once: one entered and one left call on each side.
TEST_P(TriggerPairing, CrossingEntersAndLeavesOnce) {
    const Mover kind = GetParam().mover;
    Object& zone = make("Zone", {0, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        logger(o);
    });
    const Vec3 start = kind == Mover::Dynamic ? Vec3(0, 5, 0) : Vec3(-5, 0, 0);
    Object& mover = make("Mover", start, [&](Object& o) {
        box(o, {1, 1, 1});
        if (kind != Mover::Static) body(o, 10, kind == Mover::Kinematic);
        logger(o);
    });
    Events whenInside;
    for (int i = 0; i < 150; ++i) {
        if (kind != Mover::Dynamic) mover.translate({0.1f, 0, 0}, Space::World);
        steps(1);
        if (whenInside.empty() && !events.empty()) whenInside = events;
    }
    EXPECT_EQ(whenInside, (Events{"Zone enter Mover", "Mover enter Zone"}));
    EXPECT_EQ(events, (Events{"Zone enter Mover", "Mover enter Zone", "Zone exit Mover", "Mover exit Zone"}));
    EXPECT_TRUE(zone.activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Colliders, TriggerPairing,
                         ::testing::Values(TriggerCase{"Static", Mover::Static},
                                           TriggerCase{"Kinematic", Mover::Kinematic},
                                           TriggerCase{"Dynamic", Mover::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

using Contacts = PhysicsTest;

TEST_F(Contacts, DeactivatedInsideGetsNoLeaveAndEntersAfreshWhenBack) {
    make("Zone", {0, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        logger(o);
    });
    Object& mover = make("Mover", {0, 0, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        logger(o);
    });
    steps(2);
    ASSERT_EQ(events, (Events{"Zone enter Mover", "Mover enter Zone"}));
    events.clear();
    mover.setActive(false);
    steps(3);
    EXPECT_TRUE(events.empty());
    mover.setActive(true);
    steps(2);
    EXPECT_EQ(events, (Events{"Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(Contacts, HandlerThatDestroysTheOtherStopsItsCalls) {
    ContactLog* zoneLog = nullptr;
    make("Zone", {0, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        zoneLog = &logger(o);
    });
    zoneLog->onEnter = [&](Object& other) { h.engine.destroy(other); };
    make("Mover", {0, 0, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        logger(o);
    });
    steps(3);
    EXPECT_EQ(events, (Events{"Zone enter Mover"}));
    EXPECT_EQ(h.engine.findPath("Mover"), nullptr);
    EXPECT_EQ(world.colliderCount(), 1u);
}

TEST_F(Contacts, HandlerMaySpawnAndDeactivateDuringDelivery) {
    ContactLog* zoneLog = nullptr;
    Object& zone = make("Zone", {0, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        zoneLog = &logger(o);
    });
    zoneLog->onEnter = [&](Object&) {
        make("Spawned", {0, 0, 0}, [&](Object& o) { box(o, {0.5f, 0.5f, 0.5f}); });
        zone.setActive(false);
    };
    make("A", {0, 0, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        logger(o);
    });
    make("B", {0, 0.2f, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        logger(o);
    });
    steps(3);
    // The zone went away during its first call: nothing more reaches or comes from it.
    EXPECT_EQ(events, (Events{"Zone enter A"}));
    EXPECT_NE(h.engine.findPath("Spawned"), nullptr);
}

// Colliders that hold still sleep in the world and their overlaps carry over: nothing is
// reported again while they stay, and a move after a long still spell is seen at once.
TEST_F(Contacts, StillCollidersKeepTheirOverlapAndAMoveAfterwardsIsSeen) {
    make("Zone", {0, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        logger(o);
    });
    Object& crate = make("Crate", {0, 0, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        logger(o);
    });
    steps(60);
    EXPECT_EQ(events, (Events{"Zone enter Crate", "Crate enter Zone"}));
    events.clear();
    crate.setPosition({10, 0, 0});
    steps(1);
    EXPECT_EQ(events, (Events{"Zone exit Crate", "Crate exit Zone"}));
    events.clear();
    steps(60);
    crate.setPosition({0.5f, 0, 0});
    steps(1);
    EXPECT_EQ(events, (Events{"Zone enter Crate", "Crate enter Zone"}));
    // A ray still finds the sleeping crate where it was left.
    const auto hit = world.rayCast({0.5f, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &crate);
}

// After a still spell both colliders of a pair sleep and the pair is set aside; whatever wakes
// one of them must find the pair as it is: a nudge that stays inside or a placing on the spot
// reports nothing, leaving reports the exit once, a collider switched off or destroyed leaves
// silently (also when the other moves afterwards), and back again it enters afresh.
TEST_F(Contacts, SleepingPairsWakeAsTheyAre) {
    struct Case {
        const char* what;
        std::function<void(Object& zone, Object& crate)> act;
        Events expected;
    };
    const Case cases[] = {
        {"nudged inside",
         [](Object&, Object& crate) {
             crate.translate({0.01f, 0, 0}, Space::World);
         },
         {}},
        {"placed where it stands",
         [](Object&, Object& crate) { crate.place(crate.position(), crate.rotation()); },
         {}},
        {"the zone nudged",
         [](Object& zone, Object&) {
             zone.translate({0, 0.02f, 0}, Space::World);
         },
         {}},
        {"moved out",
         [](Object&, Object& crate) {
             crate.translate({10, 0, 0}, Space::World);
         },
         {"Zone exit Crate", "Crate exit Zone"}},
        {"the zone moved away",
         [](Object& zone, Object&) {
             zone.translate({0, 10, 0}, Space::World);
         },
         {"Zone exit Crate", "Crate exit Zone"}},
        {"switched off", [](Object&, Object& crate) { crate.setActive(false); }, {}},
        {"switched off and on",
         [](Object&, Object& crate) {
             crate.setActive(false);
             crate.setActive(true);
         },
         {"Zone enter Crate", "Crate enter Zone"}},
        {"destroyed, then the zone moved",
         [this](Object& zone, Object& crate) {
             h.engine.destroy(crate);
             steps(2);
             zone.translate({0, 10, 0}, Space::World);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at(50.0f * static_cast<float>(&c - cases), 0, 0);
        Object& zone = make("Zone", at, [&](Object& o) {
            box(o, {2, 2, 2}, true);
            logger(o);
        });
        Object& crate = make("Crate", at, [&](Object& o) {
            box(o, {1, 1, 1});
            logger(o);
        });
        steps(30);
        ASSERT_EQ(events, (Events{"Zone enter Crate", "Crate enter Zone"}));
        events.clear();
        c.act(zone, crate);
        steps(3);
        EXPECT_EQ(events, c.expected);
        events.clear();
    }
}

TEST_F(Contacts, EachColliderPairReportsOnItsOwn) {
    make("Zone", {0, 0, 0}, [&](Object& o) {
        box(o, {3, 3, 3}, true);
        logger(o);
    });
    make("Mover", {0, 0, 0}, [&](Object& o) {
        box(o, {0.5f, 0.5f, 0.5f}).center = {-0.5f, 0, 0};
        box(o, {0.5f, 0.5f, 0.5f}).center = {0.5f, 0, 0};
        logger(o);
    });
    steps(2);
    EXPECT_EQ(events,
              (Events{"Zone enter Mover", "Mover enter Zone", "Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(Contacts, LeavingComesBeforeEnteringWithinAStep) {
    make("A", {0, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        logger(o);
    });
    make("B", {3, 0, 0}, [&](Object& o) {
        box(o, {2, 2, 2}, true);
        logger(o);
    });
    Object& mover = make("Mover", {0, 0, 0}, [&](Object& o) { box(o, {0.2f, 0.2f, 0.2f}); });
    steps(2);
    events.clear();
    mover.setPosition({3, 0, 0});
    steps(1);
    EXPECT_EQ(events, (Events{"A exit Mover", "B enter Mover"}));
}

TEST_F(Contacts, CollisionBeginsOnceOnBothSides) {
    make("Ground", {0, -0.5f, 0}, [&](Object& o) {
        box(o, {20, 1, 20});
        logger(o);
    });
    Object& crate = make("Crate", {0, 2, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        body(o, 5);
        logger(o);
    });
    steps(120);
    EXPECT_EQ(events, (Events{"Ground hit Crate", "Crate hit Ground"}));
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, TriggerOnAChildAlsoTellsTheBodysObject) {
    make("Zone", {0, 0, 0}, [&](Object& o) { box(o, {2, 2, 2}, true); });
    Object& truck = make("Truck", {0, 0, 0}, [&](Object& o) {
        body(o, 10, true);
        logger(o);
        Object& cab = h.engine.createObject("Cab", &o);
        box(cab, {1, 1, 1});
        logger(cab);
    });
    steps(2);
    EXPECT_EQ(events, (Events{"Cab enter Zone", "Truck enter Zone"}));
    EXPECT_TRUE(truck.activeInHierarchy());
}

}  // namespace
}  // namespace ic::test
