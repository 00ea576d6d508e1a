// The chase camera behind the player's truck.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "game/cameras/chase_view.hpp"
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

// A vehicle's ChaseView frames it for the cameras that ask (framing); the others, such as
// an orbit's pivot on the same vehicle, keep their own values.
TEST(FollowCameraTest, TakesTheTargetsChaseViewOnlyWhenFraming) {
    struct Case {
        bool framing;
        bool viewEnabled;
        Vec3 place;
        Vec3 looksAt;
    };
    const Case cases[] = {
        {true, true, {0, 8, -13}, {0, 2, 6}},  // the vehicle's: higher, aimed 6 m ahead
        {false, true, {0, 3, -8}, {0, 1, 0}},  // the camera's own
        {true, false, {0, 3, -8}, {0, 1, 0}},  // a switched-off view frames nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "framing " << c.framing << ", view enabled " << c.viewEnabled);
        Engine engine;
        Object& truck = engine.createObject("Truck");
        auto& view = truck.addComponent<game::ChaseView>();
        view.distance = 13;
        view.height = 8;
        view.lookHeight = 2;
        view.lookAhead = 6;
        view.setEnabled(c.viewEnabled);
        Object& camera = engine.createObject("Camera");
        FollowCamera& follow = camera.addComponent<FollowCamera>();
        follow.target = Ref<Object>(truck);
        follow.distance = 8;
        follow.height = 3;
        follow.lookHeight = 1;
        follow.framing = c.framing;
        engine.frame(1.0 / 60);
        EXPECT_NEAR(glm::distance(camera.position(), c.place), 0, 1e-4);
        EXPECT_NEAR(glm::dot(camera.forward(), glm::normalize(c.looksAt - c.place)), 1, 1e-5);
    }
}

}  // namespace
}  // namespace ic
