// Spinning props: per-frame turns ignore the time scale, per-second turns follow it.

#include <gtest/gtest.h>

#include <functional>

#include "game/traffic/kunai_rotation.hpp"
#include "game/traffic/rotate_tyre.hpp"
#include "game/traffic/round_rotatation.hpp"
#include "game/traffic/truckrotation.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

// Compares how far props turn in 60 frames with hand-worked totals, at normal, slowed and nearly
// stopped time scales. Each case builds an inactive prop, adds and fills its component, switches
// it on and then runs frames, so the fields are set before the component starts. Later tests check
// the direction of a per-second turn and the dependence of a per-frame turn on the frame rate.
TEST(SpinningProps, PerFrameTurnsKeepGoingWhenPausedPerSecondTurnsStandStill) {
    struct Case {
        const char* name;
        std::function<void(Object&)> add;
        float timeScale;
        // Per-frame turns are step times frames, as -10 * 60 = -600. Per-second turns are speed
        // times scale over one second, as 720 * 0.00001 = 0.0072.
        Vec3 expected;  // degrees about own X, Y, Z after 60 frames of 1/60 s
    };
    const Case cases[] = {
        {"RotateTyre", [](Object& o) { o.addComponent<RotateTyre>(); }, 1, {0, 0, -600}},
        {"RotateTyre paused", [](Object& o) { o.addComponent<RotateTyre>(); }, 0.00001f, {0, 0, -600}},
        {"RoundRotatation", [](Object& o) { o.addComponent<RoundRotatation>().z = 2; }, 1, {0, 0, 120}},
        {"RoundRotatation paused",
         [](Object& o) { o.addComponent<RoundRotatation>().z = 2; },
         0.00001f,
         {0, 0, 120}},
        {"truckrotation", [](Object& o) { o.addComponent<truckrotation>().Speed = 90; }, 1, {0, 90, 0}},
        {"truckrotation slowed",
         [](Object& o) { o.addComponent<truckrotation>().Speed = 90; },
         0.5f,
         {0, 45, 0}},
        {"truckrotation paused",
         [](Object& o) { o.addComponent<truckrotation>().Speed = 90; },
         0.00001f,
         {0, 0.0009f, 0}},
        {"KunaiRotation",
         [](Object& o) {
             auto& k = o.addComponent<KunaiRotation>();
             k.xSpeed = 30;
             k.zSpeed = -60;
         },
         1,
         {30, 0, -60}},
        {"KunaiRotation paused",
         [](Object& o) {
             auto& k = o.addComponent<KunaiRotation>();
             k.ySpeed = 720;
         },
         0.00001f,
         {0, 0.0072f, 0}},
    };
    for (const Case& c : cases) {
        test::GameWorld w;
        Object& prop = w.object("Prop", nullptr, false);
        prop.setRotation(fromEuler({0, 0, 20}));  // turns are about the prop's own axes
        c.add(prop);
        prop.setActive(true);
        w.engine.time().setTimeScale(c.timeScale);
        w.frames(60, 1.0 / 60);
        // Single-axis turns add up; the two-axis one is compared with the same turn in
        // 60 equal steps.
        Quat expected = fromEuler({0, 0, 20});
        // Multiplying on the right turns about the prop's own axes. X and Z turns do not commute,
        // so one turn of {30, 0, -60} would end elsewhere than 60 small ones.
        for (int i = 0; i < 60; ++i) expected = expected * fromEuler(c.expected / 60.0f);
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // allows about half a degree, so one missed 1.5 degree frame of truckrotation at 90 fails.
        EXPECT_GT(std::abs(glm::dot(prop.rotation(), expected)), 1 - 1e-5f) << c.name;
    }
}

TEST(SpinningProps, TruckrotationAtNinetyTurnsAQuarterTurnASecondAboutItsOwnUp) {
    test::GameWorld w;
    Object& dish = w.object("Dish", nullptr, false);
    dish.addComponent<truckrotation>().Speed = 90;
    dish.setActive(true);
    w.frames(30, 1.0 / 30);
    EXPECT_NEAR(glm::distance(dish.forward(), kRight), 0, 1e-4f);
    // Another second at twice the frame rate must add the same 90 degrees, 180 in all.
    w.frames(60, 1.0 / 60);
    EXPECT_NEAR(glm::distance(dish.forward(), -kForward), 0, 1e-4f);
}

TEST(SpinningProps, RotateTyreTurnsFasterAtHigherFrameRates) {
    // 10 degrees a frame: a third of a second is 100 degrees at 30 frames a second and
    // 200 at 60.
    struct Case {
        double frame;
        int frames;
        float degrees;
    };
    const Case cases[] = {{1.0 / 30, 10, -100}, {1.0 / 60, 20, -200}};
    for (const Case& c : cases) {
        test::GameWorld w;
        Object& tyre = w.object("Tyre", nullptr, false);
        tyre.addComponent<RotateTyre>();
        tyre.setActive(true);
        w.frames(c.frames, c.frame);
        // The two results lie 100 degrees apart, so neither case could pass with the other's
        // angle.
        EXPECT_GT(std::abs(glm::dot(tyre.rotation(), fromEuler({0, 0, c.degrees}))), 1 - 1e-5f);
    }
}

}  // namespace
}  // namespace ic::game
