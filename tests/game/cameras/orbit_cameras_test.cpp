// The touch orbit cameras: the sphere camera around a target (fingers, pinch, wheel, pitch
// limits, its start) and the pivot camera with damping and the Left Shift toggle.

#include <cmath>

#include "game/cameras/camera_move.hpp"
#include "game/cameras/camera_orbit.hpp"
#include "tests/game/cameras/camera_fixture.hpp"

namespace ic::game::test {
namespace {

TEST(ClampAngleTest, BringsBackOneTurnThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    for (const Case& c : {Case{-370, 10, 80, 10}, Case{400, 10, 80, 40}, Case{45, 10, 80, 45},
                          Case{-10, 10, 80, 10}, Case{350, 10, 80, 80}, Case{-400, -90, 90, -40},
                          Case{800, 0, 720, 440}, Case{10, 10, 80, 10}, Case{80, 10, 80, 80}}) {
        SCOPED_TRACE(testing::Message() << "ClampAngle(" << c.angle << ", " << c.min << ", " << c.max << ")");
        EXPECT_FLOAT_EQ(CameraMove::ClampAngle(c.angle, c.min, c.max), c.expected);
    }
}

// A garage-style orbit: target at the origin, yaw starting from 0 once the start has run.
class CameraMoveTest : public CameraTest {
protected:
    CameraMove& orbit(Vec3 pitchYawRoll = {45, 0, 0}) {
        Object& target = engine.createObject("Truck");
        target.setPosition({0, 1, 0});
        view = &camera("View", {0, 5, -5}, pitchYawRoll);
        CameraMove& m = view->addComponent<CameraMove>();
        m.target = target;
        m.canDrag = true;
        m.isGarage = true;
        m.newXValue = 0;
        return m;
    }
    Vec3 aim() const { return engine.findPath("Truck")->position(); }
    float yaw() const { return signedDegrees(view->eulerAngles().y); }
    float pitch() const { return signedDegrees(view->eulerAngles().x); }
    float reach() const { return glm::distance(view->position(), aim()); }

    Object* view = nullptr;
};

// One finger: 10 pixels right turn the yaw by 175 x 0.02 x 10 = 35 degrees, 10 pixels up
// lower the pitch by 75 x 0.02 x 10 = 15; the camera sits `distance` behind the aim point
// along its view.
TEST_F(CameraMoveTest, OneFingerTurnsYawAndPitch) {
    struct Case {
        const char* name;
        Vec2 move;
        float yaw, pitch;
    };
    for (const Case& c : {Case{"right", {10, 0}, 35, 45}, Case{"up", {0, 10}, 0, 30},
                          Case{"left and down", {-4, -2}, -14, 48}}) {
        SCOPED_TRACE(c.name);
        CameraMove& m = orbit();
        frames(20);  // past the 0.3 s start
        EXPECT_NEAR(yaw(), 0, 1e-3);
        EXPECT_NEAR(pitch(), 45, 1e-3);
        input.touchDown(0, 300, 300);
        frames();
        input.touchMove(0, 300 + c.move.x, 300 + c.move.y);
        frames();
        EXPECT_NEAR(yaw(), c.yaw, 1e-3);
        EXPECT_NEAR(pitch(), c.pitch, 1e-3);
        EXPECT_NEAR(glm::distance(view->position() + view->forward() * m.distance, aim()), 0, 1e-4);
        frames();  // the finger rests: nothing turns
        EXPECT_NEAR(yaw(), c.yaw, 1e-3);
        input.touchUp(0, 0, 0);
        frames(2);
        engine.destroy(*view);
        engine.destroy(*engine.findPath("Truck"));
        frames();
    }
}

// A camera placed looking slightly up reads pitch 350 at start, which the limits clamp to
// the steepest view, 80, in the first step.
TEST_F(CameraMoveTest, UpwardLookReadsAs350AndSwingsToTheTopLimit) {
    orbit({-10, 0, 0});
    frames();
    EXPECT_NEAR(pitch(), 80, 1e-3);
}

// The wheel zooms in proportion to the distance and is held in [min, max].
TEST_F(CameraMoveTest, WheelZoomsInProportionWithinLimits) {
    struct Case {
        float from, scroll, expected;
    };
    for (const Case& c : {Case{1.0f, 0.1f, 1.1f}, Case{1.0f, -0.2f, 0.8f}, Case{1.4f, 0.5f, 1.5f},
                          Case{0.6f, -0.5f, 0.5f}, Case{3.0f, 0, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << c.from << " scrolled by " << c.scroll);
        CameraMove& m = orbit();
        frames();
        m.distance = c.from;
        input.setAxis(Input::kMouseScroll, c.scroll);
        frames();
        input.setAxis(Input::kMouseScroll, 0);
        EXPECT_NEAR(m.distance, c.expected, 1e-5);
        EXPECT_NEAR(reach(), c.expected, 1e-4);
        engine.destroy(*view);
        engine.destroy(*engine.findPath("Truck"));
        frames();
    }
}

// Two fingers: the pinch compares the spread with the previous pinch step's and moves by a
// tenth of the fingers' relative movement times pinchSpeed; with exactly two the axes turn
// the view in the same frame, with three only the pinch runs. A pinch is clamped only by
// the next frame's wheel step.
TEST_F(CameraMoveTest, PinchAndTwoFingerTurn) {
    struct Case {
        const char* name;
        int fingers;
        float pinchSpeed;
        float spread;  // how far touch 1 moves right, away from touch 0
        float distance, yaw;
    };
    for (const Case& c :
         {Case{"two, pinch off", 2, 0, 20, 1.0f, 3.5f}, Case{"two, spreading", 2, 0.02f, 20, 1.04f, 3.5f},
          Case{"two, closing", 2, 0.02f, -20, 0.96f, 3.5f}, Case{"three, spreading", 3, 0.02f, 20, 1.04f, 0},
          Case{"two, beyond the limit", 2, 1, 20, 3.0f, 3.5f}}) {
        SCOPED_TRACE(c.name);
        CameraMove& m = orbit();
        m.pinchSpeed = c.pinchSpeed;
        frames(20);
        m.distance = 1;
        // The first pinch step of the run compares with a spread of 0: land the fingers,
        // then one step to take the spread.
        for (int id = 0; id < c.fingers; ++id) input.touchDown(id, 100 + 100.0f * id, 100);
        frames();
        input.touchMove(1, 200, 101);
        frames();
        m.distance = 1;
        const float before = yaw();
        input.setAxis(Input::kMouseX, 1);
        input.touchMove(1, 200 + c.spread, 101);
        frames();
        input.setAxis(Input::kMouseX, 0);
        EXPECT_NEAR(m.distance, c.distance, 1e-4);
        EXPECT_NEAR(yaw() - before, c.yaw, 1e-3);
        frames();
        EXPECT_LE(m.distance, m.maxDistance) << "the wheel step clamps it in the next frame";
        for (int id = 0; id < c.fingers; ++id) input.touchUp(id, 0, 0);
        frames(2);
        engine.destroy(*view);
        engine.destroy(*engine.findPath("Truck"));
        frames();
    }
}

// Outside the garage the target is the object tagged "Player", 0.3 s after the start; the
// yaw then starts from newXValue. Without one the scene's target stays and so does the yaw
// read at the start.
TEST_F(CameraMoveTest, FindsThePlayerOrKeepsItsStart) {
    struct Case {
        bool player;
        float yawAfter;
        Vec3 aimAfter;
    };
    for (const Case& c : {Case{true, -15, {20, 0, 0}}, Case{false, 40, {0, 1, 0}}}) {
        SCOPED_TRACE(c.player ? "with a player" : "without a player");
        CameraMove& m = orbit({30, 40, 0});
        m.isGarage = false;
        m.newXValue = -15;
        if (c.player) {
            Object& truck = engine.createObject("PlayerTruck");
            truck.setTag("Player");
            truck.setPosition({20, 0, 0});
        }
        frames(10);
        EXPECT_NEAR(yaw(), 40, 1e-3) << "before 0.3 s";
        frames(15);
        EXPECT_NEAR(yaw(), c.yawAfter, 1e-3);
        EXPECT_NEAR(glm::distance(m.target->position(), c.aimAfter), 0, 1e-5);
        engine.destroy(*view);
        engine.destroy(*engine.findPath("Truck"));
        if (Object* p = engine.findPath("PlayerTruck")) engine.destroy(*p);
        frames();
    }
}

// It stands still while it may not drag, and with cameraSpeed 0 it never moves.
TEST_F(CameraMoveTest, StandsStillWhenItMayNotMove) {
    CameraMove& m = orbit();
    m.canDrag = false;
    frames(30);
    EXPECT_NEAR(glm::distance(view->position(), Vec3(0, 5, -5)), 0, 1e-5);
    m.canDrag = true;
    m.cameraSpeed = 0;
    frames();
    EXPECT_NEAR(glm::distance(view->position(), Vec3(0, 5, -5)), 0, 1e-5);
}

// The pivot camera: a pivot with the camera as its child.
class CameraOrbitTest : public CameraTest {
protected:
    CameraOrbit& rig(float orbitDampening = 1e4f, float scrollDampening = 1e4f) {
        pivot = &engine.createObject("Pivot");
        pivot->setPosition({5, 0, 5});
        view = &camera("View", {5, 0, -5}, {0, 0, 0}, pivot);
        CameraOrbit& o = view->addComponent<CameraOrbit>();
        o.OrbitDampening = orbitDampening;
        o.ScrollDampening = scrollDampening;
        return o;
    }
    Object* pivot = nullptr;
    Object* view = nullptr;
};

// Scroll +1 with sensitivity 2 takes the wanted distance from 10 to 10 - 6 = 4, then on
// towards 1.5, where it stays.
TEST_F(CameraOrbitTest, WheelSetsTheDistanceInProportion) {
    rig();
    frames();
    EXPECT_NEAR(view->localPosition().z, -10, 1e-4);
    for (float expected : {4.0f, 1.6f, 1.5f, 1.5f}) {
        input.setAxis(Input::kMouseScroll, 1);
        frames();
        EXPECT_NEAR(view->localPosition().z, -expected, 1e-4);
    }
    input.setAxis(Input::kMouseScroll, -1);
    frames();
    EXPECT_NEAR(view->localPosition().z, -2.4f, 1e-4) << "scrolling out: 1.5 + 2 x 1.5 x 0.3";
}

// The axes turn the pivot by MouseSensitivity degrees per unit; the pitch stays in 0..90.
TEST_F(CameraOrbitTest, AxesTurnThePivotWithThePitchIn0To90) {
    struct Case {
        float mouseX, mouseY;
        Vec3 forward;
    };
    const float s = std::sqrt(0.5f);
    for (const Case& c :
         {Case{0, 95.0f / 4, {0, -1, 0}}, Case{0, -5, {0, 0, 1}}, Case{22.5f, 11.25f, {s, -s, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.mouseX << ", " << c.mouseY);
        rig();
        input.setAxis(Input::kMouseX, c.mouseX);
        input.setAxis(Input::kMouseY, c.mouseY);
        frames();
        input.setAxis(Input::kMouseX, 0);
        input.setAxis(Input::kMouseY, 0);
        EXPECT_NEAR(glm::distance(pivot->forward(), c.forward), 0, 1e-4);
        engine.destroy(*pivot);
        frames();
    }
}

// Left Shift switches input off; a second press brings it back. The easing goes on.
TEST_F(CameraOrbitTest, LeftShiftTogglesInput) {
    CameraOrbit& o = rig();
    frames();
    auto shift = [&] {
        input.press("left shift");
        frames();
        input.release("left shift");
        frames();
    };
    shift();
    EXPECT_TRUE(o.CameraDisabled);
    input.setAxis(Input::kMouseX, 10);
    input.setAxis(Input::kMouseScroll, 1);
    frames();
    EXPECT_NEAR(glm::distance(pivot->forward(), kForward), 0, 1e-5) << "ignored while off";
    EXPECT_NEAR(view->localPosition().z, -10, 1e-4);
    input.setAxis(Input::kMouseX, 0);
    input.setAxis(Input::kMouseScroll, 0);
    shift();
    EXPECT_FALSE(o.CameraDisabled);
    input.setAxis(Input::kMouseX, 22.5f);
    frames();
    EXPECT_NEAR(signedDegrees(pivot->eulerAngles().y), 90, 1e-3);
}

// From the first frame the pivot turns towards yaw 0, pitch 0 and the camera glides to 10
// units behind it, by the share frame time x dampening, whatever the scene placed.
TEST_F(CameraOrbitTest, GlidesToTheStartingViewFromTheFirstFrame) {
    rig(10, 6);
    pivot->setRotation(fromEuler({30, 50, 0}));
    view->setLocalPosition({3, 2, -4});
    frames(1, 0.05);  // shares 0.5 and 0.3
    EXPECT_NEAR(view->localPosition().x, 0, 1e-6);
    EXPECT_NEAR(view->localPosition().y, 0, 1e-6);
    EXPECT_NEAR(view->localPosition().z, -4 + (-10 + 4) * 0.3f, 1e-4);
    const float halfWay = glm::degrees(glm::angle(pivot->rotation()));
    EXPECT_GT(halfWay, 5);
    EXPECT_LT(halfWay, glm::degrees(glm::angle(fromEuler({30, 50, 0}))));
    frames(120);
    EXPECT_NEAR(view->localPosition().z, -10, 1e-3);
    EXPECT_NEAR(glm::distance(pivot->forward(), kForward), 0, 1e-3);
    EXPECT_NEAR(glm::distance(view->position(), Vec3(5, 0, -5)), 0, 1e-2);
}

// Without a pivot the step ends where it needs it, with one error line.
TEST_F(CameraOrbitTest, WithoutAPivotTheStepEnds) {
    Object& lone = camera("Lone", {0, 0, -3}, {0, 0, 0});
    lone.addComponent<CameraOrbit>();
    frames();
    EXPECT_NEAR(lone.localPosition().z, -3, 1e-6);
    EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace ic::game::test
