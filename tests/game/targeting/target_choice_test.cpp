// Choosing a target, the release timeline and what the guided missile destroys, for the
// nine-target and the ten-target choice alike.

#include <gtest/gtest.h>

#include "game/targeting/atack_on_enemy_truck1target_seclection2.hpp"
#include "game/targeting/attack_on_enemy_truck1_target.hpp"
#include "game/targeting/missilemovement.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Runs the same tests on two component types that differ in their number of targets and in the
// name of their missile field; Traits holds those two differences. Range builds the world and
// reaches the component's fields and operations by name through the type registry. A test normally
// goes through choose, launch and fly: the choice aims the mover and opens the fire panel, the
// launch starts the release timeline, and field() then tells which targets became wrecks.
template <class T>
struct Traits;
template <>
struct Traits<AttackOnEnemyTruck1Target> {
    static constexpr int count = 9;
    // This names the component's field for ref(), not the object, which Range calls Missile for
    // both types.
    static constexpr const char* missile = "Missile";
};
template <>
struct Traits<AtackOnEnemyTruck1targetSeclection2> {
    static constexpr int count = 10;
    static constexpr const char* missile = "AtackerMisile";
};

// An enemy position built in code: targets 4 m across in a row 60 m ahead, 10 m apart,
// each with its wreck; the guided missile 10 m up at the origin under the component's
// body, so its contacts reach the component; the strike's cameras; the heads-up display.
template <class T>
struct Range : test::PlayWorld {
    static constexpr int N = Traits<T>::count;

    explicit Range(bool withMover = true) {
        engine.time().setFixedDeltaTime(1.0f / 50);
        ui = &hud();
        // Placed under the fire panel, so that a press gets through only while that panel is open.
        fire = &object("Fire", ui->FirePanel.get()).addComponent<Button>();
        selectionCamera = &object("SelectionCamera");
        camera0 = &object("Camera0", nullptr, false);
        camera2 = &object("Camera2", nullptr, false);
        camera3 = &object("Camera3", nullptr, false);
        for (int n = 1; n <= N; ++n) {
            // x starts at -35 for target 1 and grows by 10, so target 9 stands at 45 and target 10
            // at 55.
            targets.push_back(&make("Target" + std::to_string(n), {-45.0f + 10 * n, 0, 60}, [&](Object& o) {
                o.setTag("Target" + std::to_string(n));
                box(o, {4, 4, 4});
            }));
            wrecks.push_back(&object("Wreck" + std::to_string(n), nullptr, false));
        }
        strike = &make("Strike", {0, 0, 0}, [&](Object& s) {
            body(s, 1, true);
            missile = &object("Missile", &s, false);
            missile->setPosition({0, 10, 0});
            // Left out, the mover is the missing reference that a later test needs. At speed 20 a
            // frame of 0.05 s moves the missile 1 m, less than the 4 m depth of a target, so it
            // does not jump over one.
            if (withMover) missile->addComponent<missilemovement>().speed = 20;
            box(*missile, {0.6f, 0.6f, 0.6f}, true);
            // Set before the first ref() call, which reaches the fields through this pointer.
            component = &s.addComponent<T>();
            ref(Traits<T>::missile) = Ref<Object>(*missile);
            for (int n = 1; n <= N; ++n) {
                ref("Target" + std::to_string(n)) = Ref<Object>(*targets[n - 1]);
                ref("DummyT" + std::to_string(n)) = Ref<Object>(*wrecks[n - 1]);
            }
            ref("targetSelectionCamera") = Ref<Object>(*selectionCamera);
            ref("camera0") = Ref<Object>(*camera0);
            ref("Camera2") = Ref<Object>(*camera2);
            ref("Camera3") = Ref<Object>(*camera3);
        });
        frames(1, 0.02);
        ui->SelectionPenalActivation();
        lines();
    }

    const TypeInfo& info() const { return *TypeRegistry::instance().find(typeid(T)); }
    Ref<Object>& ref(const std::string& field) {
        // The name must be that of a registered field holding an object reference: neither the
        // lookup nor the cast is checked here.
        return *static_cast<Ref<Object>*>(info().field(field)->access(*component));
    }
    // As the panel's controls and the fire control call them.
    void choose(int n) { engine.call(*component, *info().op("MoveTowards" + std::to_string(n))); }
    void launch() { engine.call(*component, *info().op("MisileAnim"), 1); }

    // Which targets stand and which wrecks show, as "1" for a standing target and "x"
    // for a wreck, in target order.
    std::string field() const {
        std::string out;
        for (int n = 0; n < N; ++n) {
            const bool standing = targets[n]->activeSelf(), wrecked = wrecks[n]->activeSelf();
            // A question mark means that target and wreck both show or are both hidden, so a
            // half-done swap fails the comparison.
            out += standing && !wrecked ? '1' : !standing && wrecked ? 'x' : '?';
        }
        return out;
    }
    std::string allStandingBut(int n) const {
        // For n = 3 of nine this gives 11x111111.
        std::string out(N, '1');
        out[n - 1] = 'x';
        return out;
    }
    // Flies in frames of 0.05 s until the missile is gone or `seconds` have passed.
    void fly(double seconds) {
        // The missile is inactive until its release at 5.5 s, so its absence ends the loop only
        // after 6 s. The time counts from this call, not from the launch.
        for (double t = 0; t < seconds && !(t > 6 && !missile->activeSelf()); t += 0.05) frames(1, 0.05);
    }
    Object* aim() const { return missile->get<missilemovement>()->target.get(); }

    GameUI* ui;
    Button* fire;
    T* component;
    Object *strike, *missile, *selectionCamera, *camera0, *camera2, *camera3;
    std::vector<Object*> targets, wrecks;
};

template <class T>
class TargetChoice : public testing::Test {};
using Kinds = testing::Types<AttackOnEnemyTruck1Target, AtackOnEnemyTruck1targetSeclection2>;
TYPED_TEST_SUITE(TargetChoice, Kinds);

TYPED_TEST(TargetChoice, EachChoiceAimsTheMissileOpensTheFirePanelAndDestroysThatTarget) {
    for (int n = 1; n <= Range<TypeParam>::N; ++n) {
        SCOPED_TRACE("target " + std::to_string(n));
        Range<TypeParam> w;
        w.choose(n);
        EXPECT_EQ(w.aim(), w.targets[n - 1]);
        EXPECT_TRUE(w.ui->FirePanel->activeSelf());
        EXPECT_FALSE(w.ui->TargetSelectionPanel->activeSelf());
        EXPECT_FALSE(w.selectionCamera->activeSelf());
        EXPECT_TRUE(w.camera0->activeSelf());
        w.launch();
        // Target 10 is the farthest, about 82 m away: 4.1 s at speed 20 after the release at 5.5 s
        // makes 9.6 s, inside the 12.
        w.fly(12);
        EXPECT_EQ(w.field(), w.allStandingBut(n));
        EXPECT_FALSE(w.missile->activeSelf());
        EXPECT_EQ(w.lines(), std::vector<std::string>{});
    }
}

TYPED_TEST(TargetChoice, TheLastChoiceWinsAlsoDuringTheFlight) {
    {
        SCOPED_TRACE("3, then 6 before the launch");
        Range<TypeParam> w;
        w.choose(3);
        w.choose(6);
        w.launch();
        w.fly(12);
        EXPECT_EQ(w.field(), w.allStandingBut(6));
    }
    {
        SCOPED_TRACE("1, then 8 a second into the flight");
        Range<TypeParam> w;
        w.choose(1);
        w.launch();
        w.frames(130, 0.05);  // 6.5 s: flying for a second, turned towards target 1
        ASSERT_TRUE(w.missile->activeSelf());
        // Target 1 lies at x = -35 at the end of a way of about 70 m, so the forward x is near
        // -0.5 once the missile has turned to it.
        EXPECT_LT(w.missile->forward().x, -0.3f);
        w.choose(8);
        w.fly(12);
        EXPECT_EQ(w.field(), w.allStandingBut(8));
    }
}

TYPED_TEST(TargetChoice, TheFirstTaggedTargetTouchedIsDestroyedChosenOrNot) {
    Range<TypeParam> w;
    // Target 3 stands in the way to target 5, behind an untagged wall and an enemy jeep,
    // which the missile passes through.
    w.targets[2]->place({0, 5, 40}, Quat(1, 0, 0, 0));
    // The way now falls 10 m over 80 m: it is 7.5 m high at the wall, 6.25 m at the jeep and 5 m
    // at target 3, which is inside the box of each.
    w.targets[4]->place({0, 0, 80}, Quat(1, 0, 0, 0));
    w.make("Wall", {0, 8.5f, 20}, [](Object& o) { test::PlayWorld::box(o, {6, 6, 1}); });
    w.make("Jeep", {0, 8, 30}, [](Object& o) {
        o.setTag("Enemy");
        test::PlayWorld::box(o, {6, 6, 1});
    });
    w.choose(5);
    w.launch();
    w.fly(12);
    EXPECT_EQ(w.field(), w.allStandingBut(3));
    EXPECT_FALSE(w.missile->activeSelf());
    // Gone means gone: it does not fly on to target 5 later.
    w.frames(100, 0.05);
    EXPECT_EQ(w.field(), w.allStandingBut(3));
}

TYPED_TEST(TargetChoice, ReleaseAtFiveAndAHalfSecondsSecondCameraAtEight) {
    Range<TypeParam> w;
    w.choose(2);
    w.launch();
    struct Step {
        int frame;  // of 0.25 s after the launch
        bool missile, camera2, firePanel, camera3;
    };
    const Step steps[] = {
        {1, false, false, true, false},
        {21, false, false, true, false},  // 5.25 s: the fire panel still takes taps
        {22, true, true, false, false},   // 5.5 s
        {31, true, true, false, false},   // 7.75 s
        {32, true, true, false, true},    // 8 s
    };
    int done = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        w.frames(s.frame - done, 0.25);
        done = s.frame;
        EXPECT_EQ(w.missile->activeSelf(), s.missile);
        EXPECT_EQ(w.camera2->activeSelf(), s.camera2);
        EXPECT_EQ(w.ui->FirePanel->activeSelf(), s.firePanel);
        // The button has no calls wired in this world, so pressing it tests the panel without
        // starting another launch.
        EXPECT_EQ(w.fire->press(), s.firePanel);
        EXPECT_EQ(w.camera3->activeSelf(), s.camera3);
    }
}

TYPED_TEST(TargetChoice, AMissingReferenceEndsItsStepAndTheRestRunsOn) {
    {
        SCOPED_TRACE("a missile without a mover: the choice ends at once");
        Range<TypeParam> w(false);
        w.choose(1);
        // The choice stops before it touches a panel or camera, so these stay as the set-up left
        // them.
        EXPECT_TRUE(w.ui->TargetSelectionPanel->activeSelf());
        EXPECT_FALSE(w.ui->FirePanel->activeSelf());
        EXPECT_TRUE(w.selectionCamera->activeSelf());
        EXPECT_FALSE(w.camera0->activeSelf());
        EXPECT_EQ(w.count(w.lines(), "MoveTowards1"), 1);
    }
    {
        SCOPED_TRACE("no target 2: the choice ends before the fire panel, the earlier choice stands");
        Range<TypeParam> w;
        w.choose(1);
        // The first choice closed the selection panel; it is opened again to show that the second
        // choice leaves it open.
        w.ui->SelectionPenalActivation();
        w.ref("Target2") = nullptr;
        w.choose(2);
        EXPECT_EQ(w.aim(), w.targets[0]);
        EXPECT_TRUE(w.ui->TargetSelectionPanel->activeSelf());
        EXPECT_EQ(w.count(w.lines(), "MoveTowards2 on 'Strike' stopped: Target2 is missing"), 1);
    }
    {
        SCOPED_TRACE("no first follow camera: the release stops there, the second camera comes");
        Range<TypeParam> w;
        w.ref("Camera2") = nullptr;
        w.choose(1);
        w.launch();
        w.frames(22, 0.25);
        EXPECT_TRUE(w.missile->activeSelf());
        // The release switches the missile on before it needs the camera and closes the fire panel
        // after, so stopping between them leaves the missile flying and the panel open.
        EXPECT_TRUE(w.ui->FirePanel->activeSelf());
        EXPECT_EQ(w.count(w.lines(), "Camera2 is missing"), 1);
        w.frames(10, 0.25);
        EXPECT_TRUE(w.camera3->activeSelf());
    }
    {
        SCOPED_TRACE("no wreck: the target goes, the missile flies on");
        Range<TypeParam> w;
        w.ref("DummyT4") = nullptr;
        w.choose(4);
        w.launch();
        // Target 4 is about 61 m away, so the hit comes near 8.5 s, before the nine seconds are
        // over.
        w.fly(9);
        EXPECT_FALSE(w.targets[3]->activeSelf());
        // The missile is switched off only after the wreck is shown, so the missing wreck leaves
        // it active.
        EXPECT_TRUE(w.missile->activeSelf());
        EXPECT_EQ(w.count(w.lines(), "DummyT4 is missing"), 1);
    }
}

TYPED_TEST(TargetChoice, ALaunchWithoutAChoiceFliesStraightAndHitsNothing) {
    Range<TypeParam> w;
    w.launch();
    // Ten seconds less the 5.5 s before the release leave 4.5 s, or 90 m at speed 20. At a height
    // of 10 m the missile passes over the targets, whose boxes end at 2 m.
    w.frames(200, 0.05);
    EXPECT_EQ(w.field(), std::string(Range<TypeParam>::N, '1'));
    EXPECT_NEAR(w.missile->position().x, 0, 1e-4f);
    EXPECT_NEAR(w.missile->position().y, 10, 1e-4f);
    EXPECT_GT(w.missile->position().z, 80);
}

}  // namespace
}  // namespace ic::game
