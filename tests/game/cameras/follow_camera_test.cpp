// The chase camera behind the player's truck.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "game/cameras/follow_camera.hpp"

namespace ic {
namespace {

// The chase view: behind the target's heading (yaw only), looking at it; it picks up the
// tagged vehicle that is in play, eases in scaled time and stands still while paused.
TEST(FollowCameraTest, StaysBehindTheTaggedTargetAndEasesInScaledTime) {
    Engine engine;
    auto truck = [&](const char* name, bool active) -> Object& {
        Object& t = engine.createObject(name);
        t.setTag("Player");
        t.setActive(active);
        return t;
    };
    Object& first = truck("First", true);
    Object& second = truck("Second", false);
    first.place({10, 0, 0}, fromEuler({5, 90, 0}));  // facing +X, nose slightly down
    Object& view = engine.createObject("View");
    FollowCamera& follow = view.addComponent<FollowCamera>();
    follow.distance = 8;
    follow.height = 3;
    follow.lookHeight = 1;
    engine.frame(1.0 / 60);
    // The first frame jumps into place: 8 m behind along the heading, 3 m up.
    EXPECT_NEAR(glm::distance(view.position(), Vec3(2, 3, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::dot(view.forward(), glm::normalize(Vec3(8, -2, 0))), 1, 1e-5);

    // The first goes out of play; the camera eases towards the second, a little each frame.
    first.setActive(false);
    second.place({0, 0, 50}, fromEuler({0, 0, 0}));
    second.setActive(true);
    engine.frame(1.0 / 60);
    const float gap = glm::distance(view.position(), Vec3(0, 3, 42));
    EXPECT_GT(gap, 1);
    engine.time().setTimeScale(0.00001f);
    const Vec3 held = view.position();
    engine.frame(1.0 / 60);
    EXPECT_NEAR(glm::distance(view.position(), held), 0, 1e-3) << "paused";
    engine.time().setTimeScale(1);
    for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60);
    EXPECT_NEAR(glm::distance(view.position(), Vec3(0, 3, 42)), 0, 0.01);
}

}  // namespace
}  // namespace ic
