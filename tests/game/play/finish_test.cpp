// The cargo truck's finish in the parking bay, gates and guide indicators, with the
// truck's colliders stepped by the physics world.

#include <gtest/gtest.h>

#include "engine/vehicle/truck_controller.hpp"
#include "game/flow/progress.hpp"
#include "game/play/gate_sys.hpp"
#include "game/play/indecator_set_false.hpp"
#include "game/play/levelcomplete.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// A dynamic truck at height 2 with a collider, four wheels and the finish component. The finish
// camera, celebration and panel start switched off and the drive camera on, so each switch the
// finish makes shows up as a change.
struct ParkingWorld : test::PlayWorld {
    ParkingWorld() {
        engine.time().setFixedDeltaTime(1.0f / 50);
        truck = &make("Truck", {0, 2, 0}, [&](Object& o) {
            box(o, {2, 1.5f, 5});
            body(o, 1200);
            controller = &o.addComponent<TruckController>();
            const Vec3 corners[] = {{-1, -0.5f, 2}, {1, -0.5f, 2}, {-1, -0.5f, -2}, {1, -0.5f, -2}};
            Ref<Object>* wheels[] = {&controller->frontLeft, &controller->frontRight, &controller->rearLeft,
                                     &controller->rearRight};
            // corners and wheels run in the same order, front left, front right, rear left, rear
            // right, with +z to the front; the two lists have to be changed together.
            for (int i = 0; i < 4; ++i) {
                Object& wheel = object("Wheel" + std::to_string(i), &o);
                wheel.setLocalPosition(corners[i]);
                *wheels[i] = Ref<Object>(wheel);
            }
            finish = &o.addComponent<Levelcomplete>();
            finish->Camera = Ref<Object>(object("FinishCamera", nullptr, false));
            finish->driveCamera = Ref<Object>(object("DriveCamera"));
            finish->particale = Ref<Object>(object("Celebration", nullptr, false));
            finish->levelcomplete = Ref<Object>(object("CompletePanel", nullptr, false));
        });
    }
    Object* truck;
    TruckController* controller;
    Levelcomplete* finish;
};

// The stored Levels only decides whether Unlock1 is written; the value written is
// MainMenu::levelref. With Levels 4 and levelref 5 the result is 5, and with Levels missing, which
// reads as 0, the old 2 stays.
TEST(ParkingFinish, TheBayHoldsTheTruckAndTheFinishFollowsNineSecondsLater) {
    struct Case {
        const char* what;
        std::int32_t levels, levelref;  // levels 0: never written
        std::int32_t unlock1After;
    };
    constexpr std::int32_t kOld = 2;
    const Case cases[] = {
        {"the level the menu started", 4, 4, 4},
        {"moved on with the cargo menu's next button", 4, 5, 5},
        {"no level stored", 0, 4, kOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParkingWorld w;
        if (c.levels != 0) w.store->setInt(keys::Levels, c.levels);
        w.store->setInt(keys::Unlock1, kOld);
        // levelref is static and outlives each world, so every case sets it anew; otherwise the
        // value of the case before would carry over.
        MainMenu::levelref = c.levelref;
        // The start code runs before there is a bay, which shows that the camera switch comes from
        // the entry and not from the start.
        w.frames(1);
        ASSERT_FALSE(w.finish->Camera->activeSelf());
        w.zone("Bay", "Park", {0, 2, 0}, {6, 6, 8});
        w.frames(1, 0.5);
        EXPECT_TRUE(w.truck->get<PhysicsBody>()->isKinematic());
        EXPECT_FALSE(w.controller->enabled());
        EXPECT_FALSE(w.finish->driveCamera->activeSelf());
        EXPECT_TRUE(w.finish->Camera->activeSelf());
        EXPECT_TRUE(w.finish->particale->activeSelf());
        // Held: physics no longer moves it.
        const Vec3 held = w.truck->position();
        // The finish is due 9 s after the entry. These 17 frames of 0.5 s make 8.5 s, so the panel
        // and the unlock must still wait; the single frame below completes the 9 s.
        w.frames(17, 0.5);
        EXPECT_NEAR(glm::distance(w.truck->position(), held), 0, 1e-5f);
        EXPECT_FALSE(w.finish->levelcomplete->activeSelf());
        EXPECT_EQ(w.store->getInt(keys::Unlock1), kOld);
        w.frames(1, 0.5);
        EXPECT_TRUE(w.finish->levelcomplete->activeSelf());
        EXPECT_EQ(w.store->getInt(keys::Unlock1), c.unlock1After);
    }
}

// Both zones surround the truck from the outset, so their triggers are met without driving. The
// run of 15 s is longer than the 9 s wait, and the empty list of delayed calls shows that no
// finish is still to come.
TEST(ParkingFinish, AnyOtherTriggerChangesNothing) {
    ParkingWorld w;
    w.store->setInt(keys::Levels, 3);
    MainMenu::levelref = 3;
    w.frames(1);
    w.zone("Gate", "Untagged", {0, 2, 0}, {6, 6, 8});
    w.zone("Coin", "Coins", {0, 2, 0}, {6, 6, 8});
    w.frames(30, 0.5);
    EXPECT_FALSE(w.truck->get<PhysicsBody>()->isKinematic());
    EXPECT_TRUE(w.controller->enabled());
    EXPECT_TRUE(w.finish->driveCamera->activeSelf());
    EXPECT_FALSE(w.finish->Camera->activeSelf());
    EXPECT_FALSE(w.finish->levelcomplete->activeSelf());
    EXPECT_EQ(w.engine.delayedCallCount(), 0u);
}

// Entries at 0 s and 2 s finish at 9 s and 11 s. The component neither ignores the second entry
// nor restarts the first wait, so the completion runs twice.
TEST(ParkingFinish, EveryFurtherBayEntrySchedulesOneMoreFinish) {
    ParkingWorld w;
    w.store->setInt(keys::Levels, 6);
    MainMenu::levelref = 6;
    w.frames(1);
    Object& bay = w.object("Bay");
    // The trigger is called directly, without a collider on the bay, so the test alone decides
    // when each entry happens.
    bay.setTag("Park");
    // A second collider of the truck enters 2 s after the first.
    w.finish->onTriggerEnter(bay);
    w.frames(4, 0.5);
    w.finish->onTriggerEnter(bay);
    EXPECT_EQ(w.engine.delayedCallCount(), 2u);
    // 2 s have passed since the first entry, and 14 frames of 0.5 s bring it to 9 s; the second
    // finish still has 2 s to go.
    w.frames(14, 0.5);
    ASSERT_TRUE(w.finish->levelcomplete->activeSelf());
    // Taken down again, to see whether the second finish shows it once more.
    w.finish->levelcomplete->setActive(false);
    // Cleared so that the 6 found at the end can only have been written by the second finish.
    w.store->setInt(keys::Unlock1, 0);
    w.frames(3, 0.5);
    EXPECT_FALSE(w.finish->levelcomplete->activeSelf());
    w.frames(1, 0.5);
    EXPECT_TRUE(w.finish->levelcomplete->activeSelf());
    EXPECT_EQ(w.store->getInt(keys::Unlock1), 6);
    EXPECT_EQ(w.engine.delayedCallCount(), 0u);
}

// Moves along x in fixed steps, so boxes cross a trigger one after the other.
struct Crossing : test::PlayWorld {
    // The body is kinematic, so the cube does not fall or get pushed and moves only as far as
    // step() takes it.
    Object& mover(const std::string& name, float x) {
        return make(name, {x, 0, 0}, [&](Object& o) {
            box(o, {1, 1, 1});
            body(o, 10, true);
        });
    }
    // Moves the given boxes first and then runs a frame, so the physics world sees every 0.1 m
    // position in turn; a box left out of the list stays where it is.
    void step(std::initializer_list<Object*> movers, float dx) {
        for (Object* m : movers) m->translate({dx, 0, 0}, Space::World);
        frames(1, 1.0 / 50);
    }
};

// The gate does not count who is inside: any exit closes it. The first box leaves at x = 3 while
// the second still stands at 0, in the middle of the volume, and the gate is closed all the same.
TEST(Gate, TheFirstToLeaveClosesItWithAnotherStillInside) {
    Crossing w;
    Animator& gate = w.animator("GateArm", {"IsOpen"});
    w.make("Gate", {0, 0, 0}, [&](Object& o) {
        w.box(o, {4, 2, 2}, true);
        o.addComponent<GateSys>().GateAnimator = Ref<Animator>(gate);
    });
    // Boxes of 1 m touch the gate's volume while |x| < 2.5.
    Object& first = w.mover("First", -3);
    Object& second = w.mover("Second", -4.5f);
    w.frames(1, 1.0 / 50);
    EXPECT_FALSE(gate.getBool("IsOpen"));
    // The limits leave a band between 2 and 2.5 that counts as neither in nor out, so steps in
    // which a box is just touching the edge are not judged.
    auto in = [](const Object& o) { return std::abs(o.position().x) < 2; };
    auto out = [](const Object& o) { return std::abs(o.position().x) > 2.5f; };
    // Both move on at 0.1 m a step: the first goes in alone, then the second follows.
    bool openWithFirst = false, openWithBoth = true, sawBoth = false;
    // 45 steps of 0.1 m take the first box from -3 to 1.5 and the second from -4.5 to 0. The gate
    // has to be open at least once with the first alone, but in every step with both; sawBoth
    // keeps the second check from passing without a single such step.
    for (int i = 0; i < 45; ++i) {
        w.step({&first, &second}, 0.1f);
        if (in(first) && out(second)) openWithFirst |= gate.getBool("IsOpen");
        if (in(first) && in(second)) {
            sawBoth = true;
            openWithBoth &= gate.getBool("IsOpen");
        }
    }
    EXPECT_TRUE(openWithFirst);
    ASSERT_TRUE(sawBoth);
    EXPECT_TRUE(openWithBoth);
    // Only the first drives on and leaves.
    for (int i = 0; i < 15; ++i) w.step({&first}, 0.1f);
    ASSERT_TRUE(out(first));
    ASSERT_TRUE(in(second));
    EXPECT_FALSE(gate.getBool("IsOpen"));
}

// The crate has no special tag, so the tag plays no part. It travels from -3 to 3 and touches the
// 2 m zone while |x| < 1.5; by the end it has left again, and the indicators are still hidden, so
// leaving does not bring them back.
TEST(GuideIndicators, AnythingEnteringHidesBothForGood) {
    Crossing w;
    Object& left = w.object("IndicatorLeft");
    Object& right = w.object("IndicatorRight");
    w.make("IndicatorZone", {0, 0, 0}, [&](Object& o) {
        w.box(o, {2, 2, 2}, true);
        auto& hide = o.addComponent<IndecatorSetFalse>();
        hide.Indecator1 = Ref<Object>(left);
        hide.Indecator2 = Ref<Object>(right);
    });
    Object& crate = w.mover("Crate", -3);
    crate.setTag("Untagged");
    w.frames(1, 1.0 / 50);
    EXPECT_TRUE(left.activeSelf());
    for (int i = 0; i < 60; ++i) w.step({&crate}, 0.1f);
    ASSERT_GT(crate.position().x, 2);
    EXPECT_FALSE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());
}

}  // namespace
}  // namespace ic::game
