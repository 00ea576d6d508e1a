// The camera effects (circling, backing away, the slow-motion shake) and the steering
// toggle.

#include <cmath>

#include "engine/vehicle/truck_controller.hpp"
#include "game/cameras/camera_rotate.hpp"
#include "game/cameras/camera_rotate_effect.hpp"
#include "game/cameras/camera_shake.hpp"
#include "game/cameras/change_staring.hpp"
#include "tests/game/cameras/camera_fixture.hpp"

namespace ic::game::test {
namespace {

using CameraEffectsTest = CameraTest;

// 20 x speedMod degrees a second about the vertical through the target, facing it; a
// paused game (time scale 0.00001) holds it still.
TEST_F(CameraEffectsTest, CameraRotateCirclesItsTargetInScaledTime) {
    Object& centre = engine.createObject("Centre");
    centre.setPosition({2, 0, 3});
    Object& view = camera("View", {12, 4, 3}, {0, 0, 0});
    CameraRotate& rotate = view.addComponent<CameraRotate>();
    rotate.target = centre;
    rotate.speedMod = 1;
    frames(60);
    const float a = glm::radians(20.0f);
    const Vec3 expected = Vec3(2, 0, 3) + Vec3(10 * std::cos(a), 4, -10 * std::sin(a));
    EXPECT_NEAR(glm::distance(view.position(), expected), 0, 0.05);
    const Vec3 toCentre = glm::normalize(Vec3(2, 0, 3) - view.position());
    EXPECT_NEAR(glm::dot(view.forward(), toCentre), 1, 1e-4);

    engine.time().setTimeScale(0.00001f);
    const Vec3 held = view.position();
    frames(120);
    EXPECT_NEAR(glm::distance(view.position(), held), 0, 1e-3) << "paused";
}

// Without a target the start ends (one error line) and it circles the world origin.
TEST_F(CameraEffectsTest, CameraRotateWithoutTargetCirclesTheOrigin) {
    Object& view = camera("View", {5, 0, 0}, {0, 0, 0});
    view.addComponent<CameraRotate>().speedMod = 4.5f;  // 90 degrees a second
    frames(60);
    EXPECT_NEAR(glm::distance(view.position(), Vec3(0, 0, -5)), 0, 0.05);
    EXPECT_EQ(errors().size(), 1u);
}

// With speed 0 it backs straight away from its parent at 1.05 a second for 4.2 s, then
// stands, still facing it; with a drift it circles the parent at the distance reached.
TEST_F(CameraEffectsTest, CameraRotateEffectBacksAwayThenOnlyDrifts) {
    Object& launcher = engine.createObject("Launcher");
    launcher.setPosition({0, 0, 10});
    Object& view = camera("View", {0, 0, 5}, {0, 0, 0}, &launcher);
    CameraRotateEffect& effect = view.addComponent<CameraRotateEffect>();
    frames(20, 0.1);
    EXPECT_NEAR(glm::distance(view.position(), launcher.position()), 5 + 2.1f, 1e-3);
    frames(40, 0.1);
    // The stop falls due 4.2 s after the start, in the frame after the start's own step:
    // one frame more of backing away.
    const float reached = 5 + 4.3f * 1.05f;
    EXPECT_NEAR(glm::distance(view.position(), launcher.position()), reached, 1e-3);
    EXPECT_NEAR(glm::distance(view.position(), Vec3(0, 0, 10 - reached)), 0, 1e-3) << "straight back";
    frames(10, 0.1);
    EXPECT_NEAR(glm::distance(view.position(), launcher.position()), reached, 1e-3) << "stands";
    EXPECT_NEAR(glm::dot(view.forward(), kForward), 1, 1e-5);
    EXPECT_TRUE(effect.target == &launcher);

    effect.speed = 3;
    frames(30, 0.1);
    EXPECT_NEAR(glm::distance(view.position(), launcher.position()), reached, 0.3) << "circling";
    EXPECT_GT(view.position().x, 3);
    EXPECT_NEAR(glm::dot(view.forward(), glm::normalize(launcher.position() - view.position())), 1, 1e-4);
}

// The shake: the magnitude clamped at start, "Should shake", time scale 0.1 for the shake,
// offsets that replace local X and Y (the larger ones when both flags are set), the start
// position and time scale 1 back at the end, the shaken object active.
TEST_F(CameraEffectsTest, CameraShakeInSlowMotion) {
    struct Case {
        const char* name;
        bool greater, small;
        float magnitude, clamped, reach;
    };
    for (const Case& c :
         {Case{"large offsets", true, false, 1, 0.4f, 0.4f}, Case{"both flags", true, true, 0.3f, 0.3f, 0.3f},
          Case{"small offsets", false, true, 0.4f, 0.4f, 0.2f},
          Case{"nothing to shake", false, false, 0, 0.001f, 0}}) {
        SCOPED_TRACE(c.name);
        Object& rig = engine.createObject("Rig");
        rig.setPosition({100, 50, 0});
        Object& lens = camera("Lens", {100, 50, 0}, {0, 0, 0}, &rig);
        lens.setLocalPosition({0.05f, 0.02f, -2});
        lens.setActive(false);
        CameraShake& shake = rig.addComponent<CameraShake>();
        shake.GreaterMagnitude = c.greater;
        shake.smallMagnitude = c.small;
        shake.magnitude = c.magnitude;
        shake.timeDuration = 0.05f;
        shake.Camera = lens;
        frames();
        EXPECT_FLOAT_EQ(shake.magnitude, c.clamped);
        EXPECT_TRUE(CameraShake::instance == &shake);
        const std::size_t logged = engine.log().lines().size();
        shake.StratShakeCamera();
        EXPECT_EQ(engine.log().lines().back(), "Should shake");
        EXPECT_EQ(engine.log().lines().size(), logged + 1);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.1f);
        float largest = 0;
        int shaking = 0;
        while (engine.time().timeScale() != 1 && shaking < 1000) {
            frames();
            ++shaking;
            if (engine.time().timeScale() == 1) break;
            const Vec3 p = lens.localPosition();
            EXPECT_FLOAT_EQ(p.z, -2);
            if (p == Vec3(0.05f, 0.02f, -2)) continue;  // the wait before the shake
            EXPECT_LE(std::abs(p.x), c.reach + 1e-6f);
            EXPECT_LE(std::abs(p.y), c.reach + 1e-6f);
            largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
        }
        // 0.02 s of wait and 0.05 s of shake at a tenth of 1/60 s a frame.
        EXPECT_NEAR(shaking, c.reach > 0 ? 12 + 30 : 12, 2);
        if (c.reach > 0) {
            EXPECT_GT(largest, 0.75f * c.reach);
        }
        EXPECT_NEAR(glm::distance(lens.localPosition(), Vec3(0.05f, 0.02f, -2)), 0, 1e-6);
        EXPECT_TRUE(lens.activeSelf());
        engine.destroy(rig);
        frames();
    }
}

// A shake that starts while the game is paused ends at time scale 1: the game runs again.
// Without the shaken object nothing moves and the time scale stays.
TEST_F(CameraEffectsTest, CameraShakeTimeScaleAtItsEnds) {
    Object& rig = engine.createObject("Rig");
    Object& lens = camera("Lens", {0, 0, 0}, {0, 0, 0}, &rig);
    CameraShake& shake = rig.addComponent<CameraShake>();
    shake.GreaterMagnitude = true;
    shake.Camera = lens;
    frames();
    engine.time().setTimeScale(0.00001f);
    shake.StratShakeCamera();
    frames(20);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);

    shake.Camera = nullptr;
    engine.time().setTimeScale(0.00001f);
    shake.StratShakeCamera();
    frames(3);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.00001f);
    EXPECT_NE(engine.log().lines().back(), "Should shake");
    EXPECT_EQ(errors().size(), 1u);
}

// Every scene start returns to the steering buttons; each toggle alternates wheel and
// buttons; a value other than 0 and 1 makes it do nothing.
TEST_F(CameraEffectsTest, ChangeStaringTogglesWheelAndButtons) {
    struct Step {
        const char* what;
        bool wheel;
        std::int32_t control;
    };
    DriveSettings::steeringWheel = true;
    DriveSettings::tiltSteering = true;
    ChangeStaring::ChangeControll = 0;
    Object& hud = engine.createObject("HUD");
    ChangeStaring& toggle = hud.addComponent<ChangeStaring>();
    frames();
    for (const Step& s : {Step{"scene start", false, 1}, Step{"first press", true, 0},
                          Step{"second press", false, 1}, Step{"third press", true, 0}}) {
        SCOPED_TRACE(s.what);
        if (s.what != std::string("scene start")) toggle.StearingOnOff();
        EXPECT_EQ(DriveSettings::steeringWheel, s.wheel);
        EXPECT_FALSE(DriveSettings::tiltSteering);
        EXPECT_EQ(ChangeStaring::ChangeControll, s.control);
    }

    // The next scene starts on the buttons although the wheel was chosen.
    engine.destroy(hud);
    engine.createObject("NextHUD").addComponent<ChangeStaring>();
    frames();
    EXPECT_FALSE(DriveSettings::steeringWheel);
    EXPECT_EQ(ChangeStaring::ChangeControll, 1);

    ChangeStaring::ChangeControll = 7;
    DriveSettings::tiltSteering = true;
    engine.findPath("NextHUD")->get<ChangeStaring>()->StearingOnOff();
    EXPECT_TRUE(DriveSettings::tiltSteering);
    EXPECT_EQ(ChangeStaring::ChangeControll, 7);
    DriveSettings::tiltSteering = false;
    ChangeStaring::ChangeControll = 1;
}

}  // namespace
}  // namespace ic::game::test
