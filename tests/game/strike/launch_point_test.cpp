// The three trucks' launch points and launch shows: what the truck drives into, the
// show's timeline in scaled time, and shows cut short by a short list, a pause or a mine.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/audio/sound_source.hpp"
#include "game/flow/progress.hpp"
#include "game/strike/truck1_arrow_trigger.hpp"
#include "game/strike/truck2_arrow_trigger.hpp"
#include "game/strike/truck3_arrow_trigger.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Drives the launch-point components of the trucks through a small test world and checks what they
// switch on, and when. A StrikeWorld builds one truck of the given Kind, wires its component to
// stand-alone objects and runs one settling frame; a test then either places a trigger zone on the
// truck or calls arrowAnim and misileAnim directly. Time moves only through frames(count,
// seconds), so the expected times are counts of frames. Tests loop over kinds with a fresh world
// per case, because score, panels and time scale carry over within one world.
enum class Kind { Truck1, Truck2, Truck3 };

const char* name(Kind k) {
    switch (k) {
        case Kind::Truck1:
            return "Truck1ArrowTrigger";
        case Kind::Truck2:
            return "Truck2ArrowTrigger";
        case Kind::Truck3:
            return "Truck3ArrowTrigger";
    }
    // Reached only by a value outside the enumerators; without it such a call would run off the
    // end of a non-void function.
    return "";
}

// How a test's truck differs from the usual one.
struct Options {
    // A separate marker is needed because 0 is a real case: an empty flame list, which the
    // short-list test uses.
    int flames = -1;    // -1: as many as the show lights
    int missiles = 12;  // missile controllers of the second truck
    bool held = false;  // the truck starts kinematic
    Vec3 at{0, 3, 0};
    Quat rotation{1, 0, 0, 0};
};

// One truck with its launch-point component and everything its show switches, beside
// the heads-up display. The show's objects stand apart from the truck, so they can be
// watched after the truck is gone.
struct StrikeWorld : test::PlayWorld {
    // Builds the scene in dependency order: the objects and animators come first, because the
    // truck's setup callback at the end takes references to them.
    explicit StrikeWorld(Kind kind, Options o = {}) : kind(kind) {
        // Matches the 1/50 s frames used around the trigger zones, so that one such frame spans
        // one physics step.
        engine.time().setFixedDeltaTime(1.0f / 50);
        ui = &hud();
        camera0 = &object("Camera0", nullptr, false);
        camera1 = &object("Camera1", nullptr, false);
        camera4 = &object("Camera4", nullptr, false);
        fireworks = &object("Fireworks", nullptr, false);
        selectorCamera = &object("SelectorCamera", nullptr, false);
        // Kept under a switched-off shelf, as a template is kept out of play.
        wreck = &object("Wreck", &object("Templates", nullptr, false));
        raiser = &animator("Launcher", {"IsUp"});
        missileArm = &animator("MissileArm", {"IsUp"});
        // Created inactive so that its sound source is already disabled when the object goes
        // active. The sound's enabled flag is then something that only a later step of the show
        // can turn on.
        missile = &object("Missile", nullptr, false);
        missile->addComponent<SoundSource>().setEnabled(false);
        missile->setActive(true);
        // An explicit count wins, otherwise the kind decides: 1, 12 or 3. With o.flames = 5 a
        // second truck gets 5 flames instead of 12, which makes its list too short for its show.
        const int flameCount = o.flames >= 0          ? o.flames
                               : kind == Kind::Truck1 ? 1
                               : kind == Kind::Truck2 ? 12
                                                      : 3;
        for (int i = 0; i < flameCount; ++i)
            flames.push_back(&object("Flame" + std::to_string(i), nullptr, false));
        for (int i = 0; i < o.missiles; ++i)
            missiles.push_back(&animator("Missile" + std::to_string(i), {"IsUp"}));

        // The callback gives the truck its collider and body before the launch-point component,
        // then fills in that component's references. It picks the component by kind and stores its
        // entry points in arrowAnim and misileAnim, so tests can launch without knowing the type.
        truck = &make(
            "Truck", o.at,
            [&](Object& t) {
                box(t, {2, 1.5f, 4});
                body(t, 1000, o.held);
                switch (kind) {
                    case Kind::Truck1: {
                        auto& c = common(t.addComponent<Truck1ArrowTrigger>(), t);
                        c.MisileRb = Ref<Object>(*missile);
                        // The first truck takes a single flame rather than a list, so at() throws
                        // if a test asks for this kind with zero flames.
                        c.flame = Ref<Object>(*flames.at(0));
                        c.targetSelectorCamera = Ref<Object>(*selectorCamera);
                        c.ArowAnimator = Ref<Animator>(*raiser);
                        c.MisileAnimator = Ref<Animator>(*missileArm);
                        // c is a reference, so the lambda holds on to the component itself and
                        // outlives this callback. It must not be called after the truck has been
                        // destroyed.
                        arrowAnim = [&c] { c.ArrowAnim(0); };
                        misileAnim = [&c] { c.MisileAnim(0); };
                        break;
                    }
                    case Kind::Truck2: {
                        auto& c = common(t.addComponent<Truck2ArrowTrigger>(), t);
                        for (Object* f : flames) c.Flames.push_back(Ref<Object>(*f));
                        for (Animator* m : missiles) c.MisileAnimator.push_back(Ref<Animator>(*m));
                        c.MissileSys = Ref<Animator>(*raiser);
                        arrowAnim = [&c] { c.ArrowAnim(0); };
                        misileAnim = [&c] { c.MisileAnim(0); };
                        break;
                    }
                    case Kind::Truck3: {
                        auto& c = common(t.addComponent<Truck3ArrowTrigger>(), t);
                        for (Object* f : flames) c.Flames.push_back(Ref<Object>(*f));
                        c.MissileBox = Ref<Animator>(*raiser);
                        // This kind gets no misileAnim. The std::function stays empty, and calling
                        // it would throw std::bad_function_call, so the missile test leaves the
                        // third truck out.
                        arrowAnim = [&c] { c.ArrowAnim(0); };
                        break;
                    }
                }
            },
            o.rotation);
        // Lets the new objects run one frame, then discards whatever was logged during setup, so
        // that a test's later call to lines() reports its own steps.
        frames(1, 1.0 / 50);
        lines();
    }

    // Fills the fields that the three components have under the same names; a template does this
    // without needing a shared base class. Returning c lets the caller go straight on to the
    // fields of its own kind.
    template <class T>
    T& common(T& c, Object& t) {
        c.rb = Ref<Object>(t);
        c.Dummy = Ref<Object>(*wreck);
        c.camera0 = Ref<Object>(*camera0);
        c.camera1 = Ref<Object>(*camera1);
        c.camera4 = Ref<Object>(*camera4);
        c.GameTimer = Ref<Object>(*ui->GameTimer);
        c.fireworks = Ref<Object>(*fireworks);
        return c;
    }

    int flamesLit() const {
        int n = 0;
        for (const Object* f : flames) n += f->activeSelf();
        return n;
    }
    int missilesUp() const {
        int n = 0;
        for (const Animator* m : missiles) n += m->getBool("IsUp");
        return n;
    }
    bool complete() const { return ui->LevelCompletePanel->activeSelf(); }

    // Steps of the show as seconds after the call, sampled in frames of 0.5 s.
    struct Timeline {
        // An empty value means that the step was not seen during the watch, which is different
        // from a step seen late.
        std::optional<double> flames, fireworks, camera4, complete;
        // Lets a test compare the four times in one EXPECT_EQ. Exact equality is fine because
        // multiples of 0.5 have no rounding error in a double.
        bool operator==(const Timeline&) const = default;
    };
    // Runs the world for the given time and records the first frame after which each step shows as
    // on. Times count from this call, not from the launch: a step 9 s into the show reads 8.0 if
    // the watch began at 1 s. watch(19) runs 38 frames.
    Timeline watch(double seconds) {
        Timeline seen;
        auto note = [](std::optional<double>& when, bool on, double t) {
            if (on && !when) when = t;
        };
        for (int f = 1; f * 0.5 <= seconds; ++f) {
            frames(1, 0.5);
            // Counts as lit only when the whole list is on. The empty check matters because 0 lit
            // of 0 would otherwise be noted at the first frame.
            note(seen.flames, flamesLit() == static_cast<int>(flames.size()) && !flames.empty(), f * 0.5);
            note(seen.fireworks, fireworks->activeSelf(), f * 0.5);
            note(seen.camera4, camera4->activeSelf(), f * 0.5);
            note(seen.complete, complete(), f * 0.5);
        }
        return seen;
    }

    Kind kind;
    GameUI* ui;
    // Plain pointers that do not keep their objects alive. After a mine has removed the truck, the
    // truck pointer must not be followed.
    Object *camera0, *camera1, *camera4, *fireworks, *selectorCamera, *wreck, *missile, *truck;
    Animator *raiser, *missileArm;
    std::vector<Object*> flames;
    std::vector<Animator*> missiles;
    std::function<void()> arrowAnim, misileAnim;
};

// GoogleTest prints both timelines through this when a comparison fails, so the message names the
// step that is off instead of dumping bytes.
std::ostream& operator<<(std::ostream& out, const StrikeWorld::Timeline& t) {
    auto show = [&](const char* what, const std::optional<double>& v) {
        out << what << " " << (v ? std::to_string(*v) : std::string("never")) << "; ";
    };
    show("flames", t.flames);
    show("fireworks", t.fireworks);
    show("camera4", t.camera4);
    show("complete", t.complete);
    return out;
}

const Kind kAll[] = {Kind::Truck1, Kind::Truck2, Kind::Truck3};

TEST(LaunchPoint, ArrivingHoldsTheTruckStopsTheClockAndOpensTheTrucksControls) {
    for (Kind kind : kAll) {
        SCOPED_TRACE(name(kind));
        StrikeWorld w(kind);
        // Rules out a truck that was kinematic from the start, which would make the check after
        // the zone pass for nothing.
        ASSERT_FALSE(w.truck->get<PhysicsBody>()->isKinematic());
        w.zone("LaunchPoint", "ArrowTrigger", {0, 3, 0}, {6, 6, 8});
        w.frames(1, 1.0 / 50);
        EXPECT_TRUE(w.truck->get<PhysicsBody>()->isKinematic());
        EXPECT_FALSE(w.ui->GameTimer->activeSelf());
        EXPECT_FALSE(w.ui->DrivePanel->activeSelf());
        // The first truck has to choose a target before firing, so it gets the selection panel and
        // camera; the others go straight to the fire panel with camera0.
        const bool choosesTarget = kind == Kind::Truck1;
        EXPECT_EQ(w.ui->TargetSelectionPanel->activeSelf(), choosesTarget);
        EXPECT_EQ(w.selectorCamera->activeSelf(), choosesTarget);
        EXPECT_EQ(w.ui->FirePanel->activeSelf(), !choosesTarget);
        EXPECT_EQ(w.camera0->activeSelf(), !choosesTarget);
        EXPECT_EQ(w.lines(), std::vector<std::string>{});
        // Held where it arrived.
        const Vec3 held = w.truck->position();
        // Half a second of physics steps, enough for a body that was still falling or rolling to
        // move well past the tolerance.
        w.frames(25, 1.0 / 50);
        EXPECT_NEAR(glm::distance(w.truck->position(), held), 0, 1e-5f);
    }
}

TEST(LaunchPoint, TheFirstTrucksTargetButtonOpensTheFirePanel) {
    StrikeWorld w(Kind::Truck1);
    w.ui->SelectionPenalActivation();
    w.truck->get<Truck1ArrowTrigger>()->SelectTargetButton();
    EXPECT_TRUE(w.ui->FirePanel->activeSelf());
    EXPECT_FALSE(w.ui->TargetSelectionPanel->activeSelf());
}

TEST(LaunchShow, EachTruckKeepsItsOwnTimeline) {
    struct Case {
        Kind kind;
        StrikeWorld::Timeline expected;
    };
    const Case cases[] = {
        {Kind::Truck1, {2.0, 9.0, 15.0, 18.0}},
        {Kind::Truck2, {1.0, 9.0, 12.0, 16.0}},
        {Kind::Truck3, {1.0, 9.0, 12.0, 16.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.kind));
        StrikeWorld w(c.kind);
        // The level number is set before the launch because the completion uses it: the same 4
        // comes back below as the unlocked level and in the logged line.
        w.store->setInt(keys::Levels, 4);
        w.arrowAnim();
        // At once: the launcher rises and the launch camera shows.
        EXPECT_TRUE(w.raiser->getBool("IsUp"));
        EXPECT_TRUE(w.camera1->activeSelf());
        EXPECT_EQ(w.flamesLit(), 0);
        // 19 s reaches past the latest completion in the table, 18 s for the first truck, so a
        // step still missing at the end is really late or absent.
        EXPECT_EQ(w.watch(19), c.expected);
        // The completion came from the timer, with no missile near any target.
        EXPECT_EQ(w.store->getInt(keys::Score), 450);
        EXPECT_EQ(w.store->getInt(keys::Unlock), 4);
        EXPECT_EQ(w.lines(), std::vector<std::string>{"a = 4"});
    }
}

TEST(LaunchShow, ASecondLaunchAddsASecondCompletionOnItsOwnTimeline) {
    for (Kind kind : kAll) {
        SCOPED_TRACE(name(kind));
        StrikeWorld w(kind);
        // The second launch comes after 10 frames of 0.5 s, so it should complete 5 s after the
        // first: at 18 and 23 s for the first truck, at 16 and 21 s for the others. The loop runs
        // to 25 s to see both.
        const double completeAt = kind == Kind::Truck1 ? 18 : 16;
        w.arrowAnim();
        w.frames(10, 0.5);
        w.arrowAnim();
        std::vector<double> scored;
        std::int32_t last = 0;
        for (int f = 11; f <= 50; ++f) {
            w.frames(1, 0.5);
            // Back to full speed after each completion, to follow the other timeline.
            w.engine.time().setTimeScale(1);
            const std::int32_t now = w.store->getInt(keys::Score);
            // A completion is recognised by a change in score, since the panel is already on when
            // the second one arrives. The score goes from 0 to 450 to 900.
            if (now != last) scored.push_back(f * 0.5);
            last = now;
        }
        EXPECT_EQ(scored, (std::vector<double>{completeAt, completeAt + 5}));
        EXPECT_EQ(last, 900);
    }
}

TEST(LaunchShow, APauseHoldsTheRestOfTheShow) {
    for (Kind kind : kAll) {
        SCOPED_TRACE(name(kind));
        StrikeWorld w(kind);
        w.arrowAnim();
        w.frames(10, 0.5);
        w.ui->PauseButton();
        // 100 s of unscaled time, far longer than the whole show, so a step timed by the real
        // clock would give itself away here.
        w.frames(200, 0.5);
        EXPECT_FALSE(w.fireworks->activeSelf());
        EXPECT_FALSE(w.complete());
        w.ui->ResumeButton();
        // Fireworks at 9 s of scaled time: 4 s after the resume.
        w.frames(7, 0.5);
        EXPECT_FALSE(w.fireworks->activeSelf());
        w.frames(1, 0.5);
        EXPECT_TRUE(w.fireworks->activeSelf());
    }
}

TEST(LaunchShow, AShortFlameListLightsWhatItHasAndTheOtherStepsStillCome) {
    struct Case {
        Kind kind;
        int flames;
    };
    const Case cases[] = {{Kind::Truck2, 5}, {Kind::Truck2, 0}, {Kind::Truck3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.kind)) + " with " + std::to_string(c.flames) + " flames");
        Options o;
        o.flames = c.flames;
        StrikeWorld w(c.kind, o);
        w.arrowAnim();
        // Two frames reach 1 s, the moment these two kinds light their flames.
        w.frames(2, 0.5);
        EXPECT_EQ(w.flamesLit(), c.flames);
        const auto lines = w.lines();
        // A short list has to log exactly one line, even with no flames at all, and that line has
        // to name both the routine and the list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(w.count(lines, "waitFlame"), 1) << lines[0];
        EXPECT_EQ(w.count(lines, "Flames"), 1) << lines[0];
        const StrikeWorld::Timeline seen = w.watch(17);
        // The watch starts 1 s into the show.
        EXPECT_EQ(seen.fireworks, 8.0);
        EXPECT_EQ(seen.camera4, 11.0);
        EXPECT_EQ(seen.complete, 15.0);
        EXPECT_EQ(w.store->getInt(keys::Score), 450);
    }
}

TEST(LaunchShow, TheMissilesFollowTheirOwnCall) {
    struct Case {
        Kind kind;
        int missiles;
        double soundAt;     // missile sound (first truck), seconds after MisileAnim
        double missilesAt;  // the second truck's missiles
    };
    // The unused delay of a case is 0. Twelve missiles fill the second truck's list; five leave it
    // short, which should raise those five and log one line.
    const Case cases[] = {{Kind::Truck1, 0, 3.2, 0}, {Kind::Truck2, 12, 0, 2}, {Kind::Truck2, 5, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.kind)) + " with " + std::to_string(c.missiles) + " missiles");
        Options o;
        o.missiles = c.missiles;
        StrikeWorld w(c.kind, o);
        w.arrowAnim();
        // The missile goes 1 s after the launcher; its delays count from its own call.
        w.frames(10, 0.1);
        w.misileAnim();
        const SoundSource& sound = *w.missile->get<SoundSource>();
        EXPECT_EQ(w.missileArm->getBool("IsUp"), c.kind == Kind::Truck1);
        EXPECT_EQ(w.missilesUp(), 0);
        const double due = c.kind == Kind::Truck1 ? c.soundAt : c.missilesAt;
        // Stops one frame short of the due time. Adding 0.5 before the cast rounds to the nearest
        // frame, since 3.2 / 0.1 might come out just below 32: that gives 32 - 1 = 31 frames, or
        // 3.1 s, and the single frame further down reaches 3.2 s.
        const int framesBefore = static_cast<int>(due / 0.1 + 0.5) - 1;
        w.frames(framesBefore, 0.1);
        EXPECT_FALSE(sound.enabled());
        EXPECT_EQ(w.missilesUp(), 0);
        w.frames(1, 0.1);
        EXPECT_EQ(sound.enabled(), c.kind == Kind::Truck1);
        EXPECT_EQ(w.missilesUp(), c.missiles);
        const auto lines = w.lines();
        EXPECT_EQ(lines.size(), c.missiles == 5 ? 1u : 0u);
        EXPECT_EQ(w.count(lines, "MisileAnimator"), c.missiles == 5 ? 1 : 0);
    }
}

TEST(RoadMine, LeavesAWreckWhereTheTruckWasAndEndsItsShow) {
    for (Kind kind : kAll) {
        SCOPED_TRACE(name(kind));
        Options o;
        // A kinematic truck does not fall during the half second before the mine, so the wreck can
        // be compared with the pose saved here.
        o.held = true;
        o.at = {7, 1.5f, -3};
        o.rotation = fromEuler({4, 70, -2});
        StrikeWorld w(kind, o);
        // Copied now because the truck is gone by the time the wreck is checked.
        const Vec3 at = w.truck->position();
        const Quat rotation = w.truck->rotation();
        // Half a second into the show, before its first step.
        w.arrowAnim();
        w.frames(1, 0.5);
        w.zone("Mine", "RoadMine", at, {3, 3, 3});
        w.frames(1, 1.0 / 50);
        EXPECT_EQ(w.engine.findPath("Truck"), nullptr);
        std::vector<Object*> wrecks;
        // The template has the same name as its copies, so it is excluded by address.
        w.engine.forEachObject([&](Object& x) {
            if (x.name() == "Wreck" && &x != w.wreck) wrecks.push_back(&x);
        });
        ASSERT_EQ(wrecks.size(), 1u);
        // Being active itself is not enough: a copy left under the switched-off shelf would still
        // be out of play.
        EXPECT_TRUE(wrecks[0]->activeInHierarchy());
        EXPECT_NEAR(glm::distance(wrecks[0]->position(), at), 0, 1e-5f);
        // A quaternion and its negative describe the same rotation, hence the absolute value of
        // the dot product.
        EXPECT_NEAR(std::abs(glm::dot(wrecks[0]->rotation(), rotation)), 1, 1e-6f);
        EXPECT_FALSE(w.ui->DrivePanel->activeSelf());
        // The failed panel after 6 s; then the game crawls at 0.001, so the frames get long
        // enough to cover the rest of the show's timeline.
        w.frames(11, 0.5);
        EXPECT_FALSE(w.ui->FaildPanel->activeSelf());
        w.frames(1, 0.5);
        EXPECT_TRUE(w.ui->FaildPanel->activeSelf());
        EXPECT_EQ(w.engine.time().timeScale(), 0.001f);
        // 20 frames of 1000 s at a scale of 0.001 make 20 s of scaled time, more than the longest
        // show, so a step that survived the truck would appear by now.
        w.frames(20, 1000);
        EXPECT_EQ(w.flamesLit(), 0);
        EXPECT_FALSE(w.fireworks->activeSelf());
        EXPECT_FALSE(w.camera4->activeSelf());
        EXPECT_FALSE(w.complete());
        EXPECT_EQ(w.store->getInt(keys::Score), 0);
        EXPECT_EQ(w.lines(), std::vector<std::string>{});
    }
}

TEST(Water, FailsTheLevelAndLeavesTheTruckInPlace) {
    for (Kind kind : kAll) {
        SCOPED_TRACE(name(kind));
        Options o;
        // Keeps the truck from sinking out of the zone, so its position says something about the
        // water alone.
        o.held = true;
        StrikeWorld w(kind, o);
        w.zone("Lake", "WaterTrigger", w.truck->position(), {6, 6, 8});
        w.frames(1, 1.0 / 50);
        EXPECT_EQ(w.engine.findPath("Truck"), w.truck);
        EXPECT_TRUE(w.truck->activeInHierarchy());
        EXPECT_FALSE(w.ui->DrivePanel->activeSelf());
        // Unlike arriving at the launch point, water leaves the clock showing.
        EXPECT_TRUE(w.ui->GameTimer->activeSelf());
        w.frames(3, 0.5);
        EXPECT_TRUE(w.ui->FaildPanel->activeSelf());
        // The failed panel comes within 1.5 s here and time keeps its full speed, in contrast to
        // the mine, which slows the game to 0.001.
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    }
}

}  // namespace
}  // namespace ic::game
