// The trucks on flat ground: throttle, top speed, steering by every control mode,
// the hand brake, and halting once the controller is disabled or the body made kinematic.

#include <gtest/gtest.h>

#include "engine/ui/widgets.hpp"
#include "engine/vehicle/truck_controller.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ic::test {
namespace {

// Loads the yard scene, feeds keys, on-screen buttons or axes to the trucks in it, steps the
// physics and then checks speed, position and steering. Input stays in force until it is changed,
// so a test sets it once and lets seconds() run. The steering flags in DriveSettings are static
// and shared by the tests, which is why the fixture clears them before loading and again when it
// is destroyed.
class Trucks : public PhysicsTest {
protected:
    Trucks() {
        DriveSettings::tiltSteering = false;
        DriveSettings::steeringWheel = false;
        EXPECT_TRUE(h.load("PhysicsYard")) << h.error;
        steps(30);  // settle on the suspension
    }
    ~Trucks() override {
        DriveSettings::tiltSteering = false;
        DriveSettings::steeringWheel = false;
    }
    // Looks the truck up by name at each call, so it still finds the right one after a test has
    // loaded the scene again.
    TruckController& truck(const char* name) { return h.get<TruckController>(name); }
    Button& button(const char* name) { return h.get<Button>(std::string("Controls/") + name); }
    // Counts 60 steps to the second and drops a fraction of a step: 0.5 gives 30.
    void seconds(float s) { steps(static_cast<int>(s * 60)); }
};

TEST_F(Trucks, SettleOnTheirWheelsAndStandStill) {
    for (const char* name : {"Light", "Medium", "Heavy"}) {
        Object& o = h.object(name);
        EXPECT_NEAR(truck(name).speedKmh(), 0, 0.5) << name;
        EXPECT_GT(o.position().y, -0.3f) << name;
        EXPECT_LT(o.position().y, 0.3f) << name;
        // Within 0.001 of 1, the up vector leans by less than about 2.6 degrees.
        EXPECT_NEAR(o.up().y, 1, 1e-3) << name;
    }
}

TEST_F(Trucks, ThrottleDrivesForwardAndTheLightestIsQuickest) {
    input.press("w");
    seconds(4);
    const float light = truck("Light").speedKmh();
    const float medium = truck("Medium").speedKmh();
    const float heavy = truck("Heavy").speedKmh();
    EXPECT_GT(light, medium);
    EXPECT_GT(medium, heavy);
    EXPECT_GT(heavy, 15);
    EXPECT_GT(h.object("Light").position().z, 10);
    EXPECT_NEAR(h.object("Light").position().x, 0, 0.1);
}

TEST_F(Trucks, StayUnderTheirTopSpeed) {
    input.press("up");
    seconds(40);
    for (const char* name : {"Light", "Medium", "Heavy"}) {
        const float top = truck(name).topSpeed;
        EXPECT_LT(truck(name).speedKmh(), top + 1) << name;
        // For a top speed of 80 the accepted range is 68 to 81.
        EXPECT_GT(truck(name).speedKmh(), top * 0.85f) << name;
    }
}

TEST_F(Trucks, BrakeThenReverseWithKeysOrButtons) {
    struct Pedals {
        const char* name;
        std::function<void(bool)> gas, brake;
    };
    const std::vector<Pedals> cases = {
        {"keys", [this](bool on) { on ? input.press("w") : input.release("w"); },
         [this](bool on) { on ? input.press("s") : input.release("s"); }},
        {"buttons", [this](bool on) { button("Gas").held = on; },
         [this](bool on) { button("Brake").held = on; }},
        {"controller triggers", [this](bool on) { input.setAxis("Throttle", on ? 1.0f : 0.0f); },
         [this](bool on) { input.setAxis("Brake", on ? 1.0f : 0.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h.load("PhysicsYard"));
        steps(30);
        c.gas(true);
        seconds(3);
        const float driving = truck("Light").speedKmh();
        c.gas(false);
        // The same pedal first brakes and then, once the truck has stopped, reverses. One second
        // at 6 m/s2 takes off about 21.6 km/h, and the check asks for 18.
        c.brake(true);
        seconds(1);
        // About 6 m/s2 of braking for this truck.
        EXPECT_LT(truck("Light").speedKmh(), driving - 18);
        EXPECT_GT(truck("Light").speedKmh(), 0);
        seconds(5);
        EXPECT_LT(truck("Light").speedKmh(), -5);
        // Speed is signed: with a reverse limit of 20, a reading between -21 and -5 passes.
        EXPECT_GT(truck("Light").speedKmh(), -truck("Light").reverseSpeed - 1);
        c.brake(false);
    }
}

struct SteerCase {
    const char* name;
    std::function<void()> steerRight;
};

TEST_F(Trucks, SteeringTurnsRightWithEveryControl) {
    const std::vector<SteerCase> cases = {
        {"keys", [this] { input.press("d"); }},
        {"arrow keys", [this] { input.press("right"); }},
        {"buttons", [this] { button("Right").held = true; }},
        {"steering wheel",
         [this] {
             DriveSettings::steeringWheel = true;
             input.setAxis("SteeringWheel", 1);
         }},
        {"tilt",
         [this] {
             DriveSettings::tiltSteering = true;
             input.setAxis("Tilt", 1);
         }},
        {"controller stick", [this] { input.setAxis("Steer", 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h.load("PhysicsYard"));
        // Flags, buttons, axes and keys are put back by hand so that a case is steered by its own
        // control alone.
        DriveSettings::tiltSteering = DriveSettings::steeringWheel = false;
        for (const char* b : {"Gas", "Brake", "Left", "Right"}) button(b).held = false;
        input.setAxis("SteeringWheel", 0);
        input.setAxis("Tilt", 0);
        input.setAxis("Steer", 0);
        for (const char* k : {"d", "right"}) input.release(k);
        steps(30);
        // The truck has to roll before it is steered, since turned wheels do not change the
        // heading of a standing truck.
        button("Gas").held = true;
        seconds(1);
        c.steerRight();
        seconds(3);
        Object& o = h.object("Light");
        EXPECT_GT(truck("Light").steering(), 5);
        EXPECT_GT(o.position().x, 2);
        EXPECT_GT(o.eulerAngles().y, 20);
        EXPECT_LT(o.eulerAngles().y, 180);
    }
}

// Each on-screen layout brings its own pedals; a pedal counts only while its layout shows.
TEST_F(Trucks, AnyShownLayoutsPedalDrives) {
    Object& second = h.object("Controls2");
    Button& pedal = h.get<Button>("Controls2/Gas");
    pedal.held = true;
    seconds(2);
    EXPECT_NEAR(truck("Light").speedKmh(), 0, 0.5) << "a held pedal of a hidden layout";
    // The pedal's held flag is still set, so making the layout active is enough for it to count,
    // with no new press.
    second.setActive(true);
    seconds(2);
    EXPECT_GT(truck("Light").speedKmh(), 10);
    pedal.held = false;
    button("Gas").held = true;
    const float before = truck("Light").speedKmh();
    seconds(1);
    EXPECT_GT(truck("Light").speedKmh(), before + 3) << "the first layout's pedal still drives";
}

TEST_F(Trucks, ButtonsSteerOnlyWithBothFlagsOff) {
    DriveSettings::steeringWheel = true;
    button("Gas").held = true;
    button("Left").held = true;
    seconds(2);
    EXPECT_EQ(truck("Light").steering(), 0);
    // Left is still held from above, so clearing the flag alone hands the steering to the buttons;
    // left reads as negative.
    DriveSettings::steeringWheel = false;
    seconds(1);
    EXPECT_LT(truck("Light").steering(), -5);
}

TEST_F(Trucks, SteeringNarrowsWithSpeed) {
    input.press("d");
    seconds(1);
    const float standing = truck("Light").steering();
    EXPECT_NEAR(standing, truck("Light").steerAngle, 1);
    // The steering key stays down, so speed is what narrows the angle. With 32 degrees when
    // standing, it has to fall below 24.
    input.press("w");
    seconds(6);
    EXPECT_LT(truck("Light").steering(), standing * 0.75f);
}

TEST_F(Trucks, DisabledControllerIgnoresInputAndBrakesToAHalt) {
    input.press("w");
    seconds(4);
    ASSERT_GT(truck("Light").speedKmh(), 30);
    // The throttle key is still down: the halt comes from disabling this controller, while the
    // other trucks go on answering the same key.
    truck("Light").setEnabled(false);
    seconds(4);
    EXPECT_NEAR(truck("Light").speedKmh(), 0, 0.5);
    const Vec3 stopped = h.object("Light").position();
    seconds(2);
    EXPECT_NEAR(glm::length(h.object("Light").position() - stopped), 0, 0.05);
    // The others still drive.
    EXPECT_GT(truck("Medium").speedKmh(), 30);
}

TEST_F(Trucks, KinematicTruckStopsWhereItIs) {
    input.press("w");
    seconds(3);
    h.get<PhysicsBody>("Light").setKinematic(true);
    const Vec3 held = h.object("Light").position();
    seconds(2);
    // Compared exactly, with no tolerance: a kinematic body may not creep at all.
    EXPECT_EQ(h.object("Light").position(), held);
    EXPECT_EQ(h.get<PhysicsBody>("Light").velocity(), Vec3(0));
}

TEST_F(Trucks, HandBrakeStopsTheRearWheels) {
    input.press("w");
    seconds(3);
    // The throttle is let go first, so the engine does not pull against the hand brake.
    input.release("w");
    input.press("space");
    seconds(3);
    EXPECT_LT(std::abs(truck("Light").speedKmh()), 3);
}

TEST_F(Trucks, WheelsTurnAndSpinWithTheTruck) {
    Object& wheel = h.object("Light/WheelFL");
    const Quat before = wheel.localRotation();
    input.press("w");
    input.press("a");
    seconds(1);
    // The inverse of the old rotation times the new one is the turn between them, in radians; 0.1
    // is about 5.7 degrees, and steering and rolling both add to it.
    EXPECT_GT(glm::angle(glm::inverse(before) * wheel.localRotation()), 0.1f);
    EXPECT_LT(wheel.position().y, 0.6f);
    EXPECT_GT(wheel.position().y, 0.2f);
}

}  // namespace
}  // namespace ic::test
