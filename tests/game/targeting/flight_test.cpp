// The missile's flight, the one-shot explosion and the mini-map camera's step.

#include <gtest/gtest.h>

#include "engine/physics/path_mover.hpp"
#include "game/targeting/mini_map_target_selection.hpp"
#include "game/targeting/missile.hpp"
#include "game/targeting/missilemovement.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Builds small worlds in code, runs them for a set number of frames of a set length, and compares
// the resulting positions, log lines and spawned roots with numbers worked out by hand.
// FlightWorld supplies one missile with an optional target, and the camera tests borrow it as a
// plain world; BlastWorld supplies an explosion and its templates. References are filled in inside
// the callback given to make, or while the object is switched off, so they are set before the
// first frame that uses them.
struct FlightWorld : test::PlayWorld {
    // A missile at the origin facing +Z; a target 100 m away to the east unless moved.
    missilemovement& mover(float speed, Object* target) {
        Object& o = make("Missile", {0, 0, 0}, [&](Object& m) {
            auto& mover = m.addComponent<missilemovement>();
            mover.speed = speed;
            mover.target = Ref<Object>(target);
        });
        return *o.get<missilemovement>();
    }
};

TEST(MissileFlight, AdvancesBySpeedTimesScaledFrameTimeTowardsTheTarget) {
    struct Case {
        const char* what;
        float timeScale;
        float expected;  // metres covered in 30 frames of 0.02 s at speed 10
    };
    // 30 frames of 0.02 s are 0.6 s, which at speed 10 is 6 m; the scales 0.00001 and 0.001 bring
    // that down to 0.00006 m and 0.006 m.
    const Case cases[] = {
        {"in play", 1, 6},
        {"paused", 0.00001f, 6e-5f},
        {"behind an end panel", 0.001f, 0.006f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlightWorld w;
        Object& target = w.object("Target");
        target.setPosition({100, 0, 0});
        missilemovement& m = w.mover(10, &target);
        w.engine.time().setTimeScale(c.timeScale);
        w.frames(30, 0.02);
        const Vec3 at = m.object().position();
        // The tolerance is a thousandth of the expected way. A fixed one of 1e-3 would also accept
        // a paused missile that did not move at all.
        EXPECT_NEAR(glm::length(at), c.expected, c.expected * 1e-3f);
        // Turned to the target first: the whole way lies on the line to it.
        EXPECT_NEAR(at.z, 0, 1e-5f);
        EXPECT_GT(at.x, 0);
        EXPECT_NEAR(glm::dot(m.object().forward(), Vec3(1, 0, 0)), 1, 1e-5f);
    }
}

TEST(MissileFlight, WithoutATargetItFliesStraightAlongItsFacing) {
    struct Case {
        const char* what;
        bool destroyTarget;
    };
    for (const Case c : {Case{"empty target", false}, Case{"target destroyed", true}}) {
        SCOPED_TRACE(c.what);
        FlightWorld w;
        Object& target = w.object("Target");
        // Fifty metres up, so that a pull towards the target would show in both the position and
        // the facing.
        target.setPosition({0, 50, 0});
        missilemovement& m = w.mover(10, c.destroyTarget ? &target : nullptr);
        m.object().setEulerAngles({0, 90, 0});  // facing +X
        if (c.destroyTarget) {
            // Switched off while the target goes, so the missile neither turns towards it nor
            // covers ground before the measured second of 10 frames of 0.1 s.
            m.object().setActive(false);
            w.engine.destroy(target);
            w.frames(1);
            m.object().setActive(true);
        }
        w.frames(10, 0.1);
        EXPECT_NEAR(glm::distance(m.object().position(), Vec3(10, 0, 0)), 0, 1e-4f);
        EXPECT_NEAR(glm::dot(m.object().forward(), Vec3(1, 0, 0)), 1, 1e-5f);
    }
}

TEST(MissileFlight, FollowsAMovingTargetAndSwingsAboutItWithoutStopping) {
    FlightWorld w;
    Object& target = w.object("Target");
    target.setPosition({0, 0, 40});
    missilemovement& m = w.mover(20, &target);
    // The target drives east at 10 m/s: each frame the missile aims where it is now.
    for (int f = 1; f <= 30; ++f) {
        // Set before the frame runs, so the missile steers by this new position. The target moves
        // 0.5 m a frame and ends at x = 15.
        target.setPosition({10 * 0.05f * f, 0, 40});
        // Taken after the target has moved and before the missile does. The missile covers at most
        // 30 m in this loop and the target stays at z = 40, so the vector between them never has
        // zero length when normalized.
        const Vec3 before = m.object().position();
        w.frames(1, 0.05);
        const Vec3 step = m.object().position() - before;
        EXPECT_NEAR(glm::dot(glm::normalize(step), glm::normalize(target.position() - before)), 1, 1e-4f)
            << "frame " << f;
    }
    EXPECT_GT(m.object().position().x, 1);
    // Never arrives: once there it keeps going, within one frame's advance of the point.
    w.frames(200, 0.05);
    // One frame's advance is 1 m: from 0.3 m short of the point, a step ends 0.7 m past it, and
    // the next frame turns the missile back.
    EXPECT_LE(glm::distance(m.object().position(), target.position()), 20 * 0.05f + 1e-3f);
}

TEST(MissileFlight, AnInactiveMissileHoldsAndResumesFromWhereItWas) {
    FlightWorld w;
    missilemovement& m = w.mover(10, nullptr);
    w.frames(5, 0.1);
    m.object().setActive(false);
    w.frames(5, 0.1);
    // Five active frames of 0.1 s at speed 10 make 5 m; had the inactive ones counted, it would be
    // 10 here and 15 at the end.
    EXPECT_NEAR(m.object().position().z, 5, 1e-4f);
    m.object().setActive(true);
    w.frames(5, 0.1);
    EXPECT_NEAR(m.object().position().z, 10, 1e-4f);
}

// An explosion with two effect templates kept on a switched-off shelf.
struct BlastWorld : test::PlayWorld {
    BlastWorld() {
        // The templates are children of the shelf, not scene roots, so spawned() does not count
        // them.
        Object& shelf = object("Templates", nullptr, false);
        fireball = &object("Fireball", &shelf);
        smoke = &object("Smoke", &shelf);
    }
    Missile& blast(bool withFireball, bool active = true) {
        Object& o = make(
            "Blast", {3, 1, -2},
            [&](Object& b) {
                auto& m = b.addComponent<Missile>();
                if (withFireball) m.Effect = Ref<Object>(*fireball);
                m.Effect2 = Ref<Object>(*smoke);
            },
            fromEuler({0, 30, 0}));
        // Switched off before a frame has run, so an inactive blast has not yet exploded when the
        // test gets it.
        o.setActive(active);
        return *o.get<Missile>();
    }
    // Names of the scene roots spawned since the world was built, in order.
    std::vector<std::string> spawned() const {
        std::vector<std::string> out;
        for (const auto& r : engine.roots())
            if (r->name() == "Fireball" || r->name() == "Smoke") out.push_back(r->name());
        return out;
    }
    Object *fireball, *smoke;
};

TEST(Explosion, SpawnsItsTwoEffectsOnceFireballFirstWhereItStands) {
    BlastWorld w;
    Missile& m = w.blast(true);
    w.frames(1);
    EXPECT_EQ(w.spawned(), (std::vector<std::string>{"Fireball", "Smoke"}));
    for (const auto& r : w.engine.roots()) {
        if (r->name() != "Fireball" && r->name() != "Smoke") continue;
        EXPECT_NEAR(glm::distance(r->position(), Vec3(3, 1, -2)), 0, 1e-5f);
        EXPECT_NEAR(r->eulerAngles().y, 30, 1e-3f);
    }
    // Never again: not in later frames, not after its object is switched off and on.
    w.frames(3);
    m.object().setActive(false);
    w.frames(1);
    m.object().setActive(true);
    w.frames(3);
    EXPECT_EQ(w.spawned().size(), 2u);
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

TEST(Explosion, WaitsUntilItsObjectIsActive) {
    BlastWorld w;
    Missile& m = w.blast(true, false);
    w.frames(5);
    EXPECT_TRUE(w.spawned().empty());
    m.object().setActive(true);
    w.frames(1);
    EXPECT_EQ(w.spawned().size(), 2u);
}

TEST(Explosion, WithoutItsFireballSpawnsNothingAndSaysSoOnce) {
    BlastWorld w;
    w.blast(false);
    w.frames(10);
    // Smoke has its template here, so its absence shows that the missing first effect stops the
    // second one too.
    EXPECT_TRUE(w.spawned().empty());
    const auto lines = w.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Blast'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Effect is missing"), std::string::npos) << lines[0];
}

TEST(Explosion, RunsItsImpactCallsAfterTheEffects) {
    BlastWorld w;
    // A patrol that the impact stops where it is.
    Object& end = w.object("End");
    end.setPosition({0, 0, 100});
    Object& patrol = w.make("Patrol", {0, 0, 0}, [&](Object& o) {
        auto& p = o.addComponent<PathMover>();
        p.waypoints.push_back(Ref<Object>(w.object("Begin")));
        p.waypoints.push_back(Ref<Object>(end));
        p.speed = 10;
    });
    w.frames(5, 0.1);
    // Made inactive so that the call can be added to onExplode before the explosion runs it.
    Missile& m = w.blast(true, false);
    m.onExplode.push_back(WiredCall{Ref<Component>(patrol.get<PathMover>()),
                                    TypeRegistry::instance().find(typeid(PathMover)), "pause", 0});
    m.object().setActive(true);
    w.frames(1, 0.1);
    // Read after the explosion's frame, because the patrol may still move in that frame before the
    // impact reaches it. Unpaused, it would go about 10 m further in the ten frames that follow.
    const float stoppedAt = patrol.position().z;
    w.frames(10, 0.1);
    EXPECT_NEAR(patrol.position().z, stoppedAt, 1e-5f);
    EXPECT_EQ(w.spawned().size(), 2u);
}

TEST(MiniMapCamera, MovesTwoMetresDownItsOwnAxisEveryFrameWhateverTheClock) {
    struct Case {
        double frame;
        float timeScale;
    };
    // Sixty steps of 2 m give 120 m in each case. A step scaled by time would differ between them:
    // frames of 1/30 s would cover twice the way of frames of 1/60 s.
    const Case cases[] = {{1.0 / 60, 1}, {1.0 / 30, 1}, {0.1, 0.00001f}, {0.02, 0.001f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " s frames at time scale " << c.timeScale);
        FlightWorld w;
        Object& camera = w.object("MiniMapCamera");
        camera.setEulerAngles({0, 0, 180});  // upside down: its downward axis is world up
        w.make("MiniMap", {0, 0, 0}, [&](Object& o) {
            o.addComponent<MiniMapTargetSelection>().MiniMapCamera = Ref<Object>(camera);
        });
        w.engine.time().setTimeScale(c.timeScale);
        w.frames(60, c.frame);
        EXPECT_NEAR(glm::distance(camera.position(), Vec3(0, 120, 0)), 0, 1e-3f);
    }
}

TEST(MiniMapCamera, WithoutACameraEachFrameStopsWithAnErrorAndNothingElseMoves) {
    FlightWorld w;
    w.make("MiniMap", {0, 0, 0}, [&](Object& o) { o.addComponent<MiniMapTargetSelection>(); });
    w.frames(2);
    const auto lines = w.lines();
    // Two frames give two lines: this error comes back each frame, unlike the explosion's, which
    // is logged once.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("MiniMapCamera is missing"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace ic::game
