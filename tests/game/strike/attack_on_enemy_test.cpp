// The three timed strikes on fixed props: their timelines side by side, longer lists
// than they use, and sequences cut short by a missing reference.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "game/strike/attack_on_enemy.hpp"
#include "game/strike/attack_on_enemy2.hpp"
#include "game/strike/attack_on_enemy3.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Runs three strike components through one template fixture, Yard, which builds their props,
// wrecks, missiles, cameras and fire panel. MisileAnim launches a strike, and time then moves in
// frames of 0.1 s, so a frame count divided by ten gives the seconds since the launch. watch()
// turns such a run into a Timeline of first sightings, which the first test compares with fixed
// times; the other tests stop at chosen frames and look at the scene directly. The lists are
// longer than a strike needs, so that a step reaching too far is noticed.
constexpr int Extra = 2;  // elements past those a strike uses

// Props, wrecks and missiles, `Extra` more than `props` and `missiles`, beside the HUD
// with its fire panel open; the missiles start inactive unless `missilesReady`.
template <class T>
struct Yard : test::PlayWorld {
    // The HUD and the cameras come first, then the strike, whose lists are filled before the first
    // frame runs. The fire panel is opened last, so a strike that closes it makes a visible
    // change.
    Yard(int props, int missiles, bool missilesReady)
        : props(props), missiles(missiles), missilesReady(missilesReady) {
        ui = &hud();
        camera2 = &object("Camera2", nullptr, false);
        camera3 = &object("Camera3", nullptr, false);
        make("Strike", {0, 0, 0}, [&](Object& s) { strike = &s.addComponent<T>(); });
        for (int i = 0; i < props + Extra; ++i) {
            strike->Probs.push_back(Ref<Object>(object("Prop" + std::to_string(i))));
            strike->DummyProbs.push_back(Ref<Object>(object("Wreck" + std::to_string(i), nullptr, false)));
        }
        for (int i = 0; i < missiles + Extra; ++i) {
            strike->AtackerMisile.push_back(
                Ref<Object>(object("Missile" + std::to_string(i), nullptr, missilesReady)));
            strike->AttackerMissileAnimator.push_back(
                Ref<Animator>(animator("Flight" + std::to_string(i), {"IsUp"})));
        }
        strike->Camera2 = Ref<Object>(*camera2);
        strike->Camera3 = Ref<Object>(*camera3);
        frames(1, 0.1);
        ui->FirePanelActivation();
        lines();
    }

    // True when elements [0, n) of the list all have the state; the elements past them
    // must still be as they were built (props standing, wrecks, missiles and flights not).
    template <class L, class F>
    bool firstN(const L& list, int n, F state) const {
        // An element in the wrong state ends the search; otherwise the result still depends on the
        // surplus elements. A step that also touches one of those therefore never counts as done,
        // and its time in the Timeline reads "never".
        for (int i = 0; i < n; ++i)
            if (!state(list[i])) return false;
        return untouchedBeyond();
    }
    // Indexes all four lists up to their surplus, so it must not be called after a test has
    // shortened one of them.
    bool untouchedBeyond() const {
        for (int i = props; i < props + Extra; ++i)
            if (!strike->Probs[i]->activeSelf() || strike->DummyProbs[i]->activeSelf()) return false;
        for (int i = missiles; i < missiles + Extra; ++i)
            if (strike->AtackerMisile[i]->activeSelf() != missilesReady ||
                strike->AttackerMissileAnimator[i]->getBool("IsUp"))
                return false;
        return true;
    }
    bool missilesShown() const {
        return firstN(strike->AtackerMisile, missiles, [](const Ref<Object>& m) { return m->activeSelf(); });
    }
    // Also true before the launch when the missiles start inactive, so on its own it does not
    // prove that they have flown.
    bool missilesHidden() const {
        return firstN(strike->AtackerMisile, missiles, [](const Ref<Object>& m) { return !m->activeSelf(); });
    }
    bool flying() const {
        return firstN(strike->AttackerMissileAnimator, missiles,
                      [](const Ref<Animator>& a) { return a->getBool("IsUp"); });
    }
    // Needs both halves of the swap: the props gone and their wrecks standing.
    bool landed() const {
        return firstN(strike->Probs, props, [](const Ref<Object>& p) { return !p->activeSelf(); }) &&
               firstN(strike->DummyProbs, props, [](const Ref<Object>& d) { return d->activeSelf(); });
    }

    int props, missiles;
    bool missilesReady;
    GameUI* ui;
    T* strike;
    Object *camera2, *camera3;
};

// When each step was first seen, in seconds after `MisileAnim`, in frames of 0.1 s.
struct Timeline {
    // An empty value means that the step was not seen during the run, which an expected Timeline
    // can also ask for.
    std::optional<double> shown, flying, camera2, panelGone, hidden, camera3, landed;
    bool operator==(const Timeline&) const = default;
};
// Lets a failed comparison print the times by name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Timeline& t) {
    for (const auto& [what, v] : {std::pair{"shown", t.shown},
                                  {"flying", t.flying},
                                  {"camera2", t.camera2},
                                  {"panelGone", t.panelGone},
                                  {"hidden", t.hidden},
                                  {"camera3", t.camera3},
                                  {"landed", t.landed}})
        out << what << " " << (v ? std::to_string(*v) : "never") << "; ";
    return out;
}

// Launches the strike and checks the scene after each of 100 frames, 10 s in all. Times are
// computed as f / 10.0 rather than summed, so frame 71 gives exactly the 7.1 written in the
// expected values and plain equality works.
template <class T>
Timeline watch(Yard<T>& y, bool readyAtStart) {
    Timeline seen;
    // Keeps the first sighting; a state that ends and comes back does not move its time.
    auto note = [](std::optional<double>& when, bool on, double t) {
        if (on && !when) when = t;
    };
    y.strike->MisileAnim(1);
    for (int f = 1; f <= 100; ++f) {
        y.frames(1, 0.1);
        const double t = f / 10.0;
        // Missiles that are visible from the start would be noted at 0.1 s, which says nothing
        // about the strike, so the step stays empty for them.
        if (!readyAtStart) note(seen.shown, y.missilesShown(), t);
        note(seen.flying, y.flying(), t);
        note(seen.camera2, y.camera2->activeSelf(), t);
        note(seen.panelGone, !y.ui->FirePanel->activeSelf(), t);
        // Requires that flight was seen, because missiles not yet shown are hidden too. Flying is
        // noted earlier in the same pass, so the order of these calls matters.
        note(seen.hidden, y.missilesHidden() && seen.flying.has_value(), t);
        note(seen.camera3, y.camera3->activeSelf(), t);
        note(seen.landed, y.landed(), t);
    }
    return seen;
}

TEST(TimedStrike, TimelinesOfTheThreeStrikes) {
    struct Case {
        const char* name;
        // A function rather than a finished Timeline, so each world is built and destroyed inside
        // its own run.
        std::function<Timeline()> run;
        Timeline expected;
    };
    // Expected times follow the field order: shown, flying, camera2, panelGone, hidden, camera3,
    // landed. The second strike flies one frame after its rockets appear, at 7.1 s, and lands 1.4
    // s later.
    const Case cases[] = {
        {"AttackOnEnemy: one missile ready in the scene, one prop",
         [] {
             Yard<AttackOnEnemy> y(1, 1, true);
             return watch(y, true);
         },
         {std::nullopt, 5.5, 5.5, 5.5, 7, 7, 7}},
        {"AttackOnEnemy2: twelve rockets shown at 7 s, twelve props",
         [] {
             Yard<AttackOnEnemy2> y(12, 12, false);
             return watch(y, false);
         },
         {7, 7.1, 7.1, 7.1, 8.5, 8.5, 8.5}},
        {"AttackOnEnemy3: one missile shown at 5.5 s, three props",
         [] {
             Yard<AttackOnEnemy3> y(3, 1, false);
             return watch(y, false);
         },
         {5.5, 5.5, 5.5, 5.5, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST(TimedStrike, TheFirePanelTakesTapsUntilTheMissilesFly) {
    Yard<AttackOnEnemy2> y(12, 12, false);
    // A child of the fire panel, so it stops taking presses once the panel is switched off.
    Button& fire = y.object("Fire", y.ui->FirePanel.get()).addComponent<Button>();
    y.strike->MisileAnim(1);
    y.frames(70, 0.1);  // 7.0 s
    EXPECT_TRUE(fire.press());
    y.frames(1, 0.1);  // 7.1 s
    EXPECT_FALSE(fire.press());
}

TEST(TimedStrike, AMissingReferenceEndsOnlyItsOwnSequence) {
    {
        SCOPED_TRACE("AttackOnEnemy3 without its first strike camera");
        Yard<AttackOnEnemy3> y(3, 1, false);
        y.strike->Camera2 = nullptr;
        y.strike->MisileAnim(1);
        // 5.5 s: the missiles fly, but the missing camera ends that sequence before it closes the
        // panel. The 15 frames further down reach 7 s, where the landing still happens.
        y.frames(55, 0.1);
        EXPECT_TRUE(y.flying());
        EXPECT_TRUE(y.ui->FirePanel->activeSelf());  // after the missing camera: not done
        y.frames(15, 0.1);
        EXPECT_TRUE(y.landed());
        EXPECT_EQ(y.count(y.lines(), "AttackOnEnemy3.wait1 on 'Strike' stopped: Camera2 is missing"), 1);
    }
    {
        SCOPED_TRACE("AttackOnEnemy2 with eleven wrecks");
        Yard<AttackOnEnemy2> y(12, 12, false);
        // Drops wreck 11 as well as the two surplus ones. landed() would now index past the end,
        // so the lists are checked by hand below.
        y.strike->DummyProbs.resize(11);
        y.strike->MisileAnim(1);
        y.frames(90, 0.1);
        EXPECT_TRUE(y.camera3->activeSelf());
        // Prop 11 goes too, although its wreck is the missing one.
        for (int i = 0; i < 12; ++i) EXPECT_FALSE(y.strike->Probs[i]->activeSelf()) << i;
        for (int i = 0; i < 11; ++i) EXPECT_TRUE(y.strike->DummyProbs[i]->activeSelf()) << i;
        EXPECT_TRUE(y.strike->Probs[12]->activeSelf() && y.strike->Probs[13]->activeSelf());
        EXPECT_EQ(y.count(y.lines(), "DummyProbs[11] (past the end of 11)"), 1);
    }
    {
        SCOPED_TRACE("AttackOnEnemy with no missile controller at all");
        Yard<AttackOnEnemy> y(1, 1, true);
        // With no controller the flight step fails, so neither the camera nor the panel after it
        // changes by 6 s. The landing at 7 s does not depend on it.
        y.strike->AttackerMissileAnimator.clear();
        y.strike->MisileAnim(1);
        y.frames(60, 0.1);
        EXPECT_FALSE(y.camera2->activeSelf());
        EXPECT_TRUE(y.ui->FirePanel->activeSelf());
        y.frames(10, 0.1);
        EXPECT_FALSE(y.strike->Probs[0]->activeSelf());
        EXPECT_TRUE(y.strike->DummyProbs[0]->activeSelf());
        EXPECT_TRUE(y.camera3->activeSelf());
    }
}

// The second launch comes 3 s after the first, so the two overlap: the first shows its missile at
// 5.5 s and lands at 7 s, the second at 8.5 s and 10 s. The checks fall at 7.5, 8.5 and 10.5 s,
// between or on those steps.
TEST(TimedStrike, ASecondLaunchRepeatsTheStepsAndWrecksStayWrecks) {
    Yard<AttackOnEnemy3> y(3, 1, false);
    y.strike->MisileAnim(1);
    y.frames(30, 0.1);
    y.strike->MisileAnim(1);
    y.frames(45, 0.1);  // 7.5 s after the first: landed once
    EXPECT_TRUE(y.landed());
    EXPECT_TRUE(y.missilesHidden());
    y.frames(10, 0.1);  // 8.5 s: the second missile shows again
    EXPECT_TRUE(y.missilesShown());
    y.frames(20, 0.1);  // 10.5 s: and lands on the wrecks
    EXPECT_TRUE(y.landed());
    EXPECT_TRUE(y.missilesHidden());
}

}  // namespace
}  // namespace ic::game
