// The spline path mover: it passes through its waypoints at its speed, faces along the
// path, ends or loops, and pauses and resumes in place.

#include <gtest/gtest.h>

#include "engine/physics/path_mover.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ic::test {
namespace {

// Runs a PathMover over waypoints and compares its distance, position and state with figures
// worked out from the frame count. square() builds the waypoints, then the car, and hands back its
// mover; car() finds the car again by name, and seconds() turns a time into frames of a sixtieth.
// The first frame after square() only puts the car on the first waypoint, so travel counts from
// the frame after it.
class PathMovers : public PhysicsTest {
protected:
    // A 20 m square of waypoints on the ground.
    PathMover& square(bool loop, float speed = 5) {
        const Vec3 corners[] = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
        List<Ref<Object>> points;
        for (int i = 0; i < 4; ++i) points.push_back(Ref<Object>(make("P" + std::to_string(i), corners[i])));
        PathMover* mover = nullptr;
        make("Car", {50, 0, 50}, [&](Object& o) {
            auto m = std::make_shared<PathMover>();
            m->waypoints = points;
            m->loop = loop;
            m->speed = speed;
            // The caller uses the mover after m is gone, so the reference holds only while the car
            // keeps the component.
            mover = m.get();
            o.attach(m);
        });
        return *mover;
    }
    Object& car() { return h.object("Car"); }
    // The half rounds to the nearest frame; a product just under a whole number would otherwise
    // lose one.
    void seconds(float s) { steps(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(PathMovers, StartsAtTheFirstWaypointAndKeepsItsSpeed) {
    PathMover& m = square(true);
    steps(1);  // it starts at the end of this frame
    EXPECT_EQ(car().position(), Vec3(0, 0, 0));
    seconds(2);
    EXPECT_NEAR(m.distance(), 10, 1e-3);
    // Measured along the curve, which rounds the corners outwards.
    EXPECT_GT(m.length(), 80);
    EXPECT_LT(m.length(), 90);
}

TEST_F(PathMovers, PassesThroughEveryWaypointFacingAlongThePath) {
    PathMover& m = square(false, 10);
    float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (int i = 0; i < 60 * 8; ++i) {
        steps(1);
        for (int p = 0; p < 4; ++p)
            nearest[p] = std::min(
                nearest[p], glm::length(car().position() - h.object("P" + std::to_string(p)).position()));
        if (i == 30) {
            EXPECT_NEAR(car().forward().x, 1, 0.05);  // the first leg runs along +X
        }
    }
    // At 10/60, about 0.167 m a frame, some frame falls within about 0.083 m of a waypoint the car
    // passes through.
    for (float d : nearest) EXPECT_LT(d, 0.1f);
    EXPECT_TRUE(m.finished());
    EXPECT_NEAR(glm::length(car().position() - Vec3(0, 0, 20)), 0, 1e-3);
}

TEST_F(PathMovers, LoopGoesRoundAgain) {
    PathMover& m = square(true, 20);
    seconds(m.length() / 20 + 1);
    EXPECT_FALSE(m.finished());
    // The extra second adds 20 m to the lap, less 20/60 m for the starting frame: about 19.67 m
    // into the second lap.
    EXPECT_NEAR(m.distance(), 20 - 20.0f / 60, 0.01);
}

TEST_F(PathMovers, PauseKeepsItsPlaceAndResumeCarriesOn) {
    PathMover& m = square(true);
    seconds(2);
    const Vec3 at = car().position();
    const float along = m.distance();
    m.pause(0);
    seconds(5);
    EXPECT_EQ(car().position(), at);
    EXPECT_TRUE(m.paused());
    m.resume();
    steps(1);
    EXPECT_NEAR(m.distance(), along + 5.0f / 60, 1e-4);
    EXPECT_LT(glm::length(car().position() - at), 0.1f);
}

// heldFor is how long the pause really lasts: with a resumeDelay of 0 the 2 seconds stand, while
// 0.5 replaces the 1 second.
struct TimedPause {
    std::int32_t seconds;
    float resumeDelay;
    float heldFor;
};

TEST_F(PathMovers, TimedPauseResumesByItself) {
    for (const TimedPause c : {TimedPause{2, 0, 2}, TimedPause{1, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.seconds);
        PathMover& m = square(true);
        m.resumeDelay = c.resumeDelay;
        seconds(1);
        const float along = m.distance();
        m.pause(c.seconds);
        seconds(c.heldFor - 0.1f);
        EXPECT_TRUE(m.paused());
        EXPECT_EQ(m.distance(), along);
        seconds(0.2f);
        EXPECT_FALSE(m.paused());
        EXPECT_GT(m.distance(), along);
        // The next round makes objects with the same names, and car() looks up by name, so these
        // must go first.
        for (auto* name : {"Car", "P0", "P1", "P2", "P3"}) h.engine.destroy(h.object(name));
        steps(1);
    }
}

TEST_F(PathMovers, PausesInScaledTime) {
    PathMover& m = square(true);
    seconds(1);
    m.pause(1);
    // At half scale the 1 second pause takes 2 seconds of frames: still held after 1.9, over after
    // 2.1.
    h.engine.time().setTimeScale(0.5f);
    seconds(1.9f);
    EXPECT_TRUE(m.paused());
    seconds(0.2f);
    EXPECT_FALSE(m.paused());
}

TEST_F(PathMovers, TooFewWaypointsStandStillWithAnError) {
    make("P0", {0, 0, 0});
    make("Car", {5, 0, 5}, [&](Object& o) {
        auto m = std::make_shared<PathMover>();
        m->waypoints.push_back(Ref<Object>(h.object("P0")));
        o.attach(m);
    });
    steps(10);
    EXPECT_EQ(car().position(), Vec3(5, 0, 5));
    // Ten frames ran, yet the error is reported once.
    EXPECT_EQ(only(h.take(), "needs at least two waypoints").size(), 1u);
}

}  // namespace
}  // namespace ic::test
