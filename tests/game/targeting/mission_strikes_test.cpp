// Every mission of the attack scene on the game's own content, one scene load each. With
// the rocket truck at the launch point, each target chosen on the panel and fired on
// turns into its wreck well before the level-complete panel would come (18 s), and
// nothing else does; the timed strikes of the other two trucks turn their props into
// wrecks at their strike's time. Between the cases the test puts back what a fresh load
// would have: the missile on its rail, every target standing, the patrol driving.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/path_mover.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/main_menu.hpp"
#include "game/play/game_ui.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

constexpr double kFrame = 0.1;

struct Mission : test::GameWorld {
    explicit Mission(int level) : physics(engine), level(level) {
        engine.provide(&input);
        engine.time().setFixedDeltaTime(0.02f);
        engine.setContentRoot(IC_GAME_CONTENT_DIR);
        engine.loadBuildList();
        MainMenu::levelnum = level;
        MainMenu::TrcukNum = MainMenu::ButtonNum = MainMenu::PanelNum = 1;
        MainMenu::ScenarioTruck1ButtonNum = MainMenu::ScenarioSelectionPanelNum =
            MainMenu::ScenarioSelectioCameraNum = level;
        std::string error;
        if (!engine.loadSceneNow("2-GamePlay", &error)) throw std::runtime_error(error);
        frames(1, kFrame);
        for (const auto& group : {"Targets", "Wrecks", "Patrol", "Dump", "DumpWrecks"})
            if (Object* g = engine.findPath(position() + "/" + group))
                for (const auto& o : g->children()) built[o.get()] = o->activeSelf();
        missile = &at(position() + "/Strike/Missile");
        rail = {missile->localPosition(), missile->localRotation()};
        Object& truck = at("Trucks/Truck1");
        const Object& launch = at(base() + "/Launch/LaunchPoint");
        truck.place(launch.position(), launch.rotation());
        frames(2, kFrame);
    }
    ~Mission() { engine.shutdown(); }

    std::string base() const { return "Environment/Levels/Level" + std::to_string(level); }
    std::string position() const { return base() + "/EnemyPosition"; }
    Object& at(const std::string& path) const {
        Object* o = engine.findPath(path);
        if (!o) throw std::logic_error("no object at '" + path + "'");
        return *o;
    }
    void press(const std::string& path) {
        std::string why;
        if (!at(path).get<Button>()->press(&why)) throw std::logic_error(path + ": " + why);
    }
    // The call a fire control makes on the mission's targeting or timed strike (the last
    // of its calls; the others start the truck's show).
    void strike(const std::string& fireControl) {
        const WiredCall& call = at(fireControl).get<Button>()->onTap.back();
        ASSERT_TRUE(engine.call(*call.target, *call.type->op(call.operation), call.argument));
    }
    // The enemy position's objects that differ from the loaded scene, by name.
    std::vector<std::string> changed() const {
        std::vector<std::string> out;
        for (const auto& [o, active] : built)
            if (o->activeSelf() != active) out.push_back(o->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    void putBack() {
        // An impact shakes the view in slow motion a frame or two after it (the wreck's
        // blast starts, then its fireball); let that end before the next case.
        frames(3, kFrame);
        for (int f = 0; f < 600 && engine.time().timeScale() != 1; ++f) frames(1, kFrame);
        for (const auto& [o, active] : built) o->setActive(active);
        missile->setActive(false);
        missile->setLocalPosition(rail.first);
        missile->setLocalRotation(rail.second);
        if (Object* patrol = engine.findPath(position() + "/Patrol")) patrol->get<PathMover>()->resume();
        frames(1, kFrame);
    }
    // Runs frames until `done` holds, at most `seconds`; the time it took, or -1.
    template <class Done>
    double until(Done done, double seconds) {
        for (int f = 1; f * kFrame <= seconds + 1e-9; ++f) {
            frames(1, kFrame);
            if (done()) return f * kFrame;
        }
        return -1;
    }

    Input input;
    PhysicsWorld physics;
    int level;
    std::map<Object*, bool> built;
    Object* missile;
    std::pair<Vec3, Quat> rail;
};

class MissionStrikes : public testing::TestWithParam<int> {};

TEST_P(MissionStrikes, EveryChosenTargetAndOnlyItIsDestroyedAndTheTimedStrikesLandOnTime) {
    Mission m(GetParam());
    const std::string k = std::to_string(GetParam());
    ASSERT_TRUE(m.at("Canvas/TargetSelectionPanel").activeSelf());
    const std::string list = "Canvas/TargetSelectionPanel/Scenarios/Scenario" + k + "/List";
    const int count = static_cast<int>(m.at(list).children().size()) - 1;  // its backdrop besides
    ASSERT_TRUE(count == 9 || count == 10);
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("target " + std::to_string(n));
        if (n > 1) {
            m.putBack();
            GameUI::instance->SelectionPenalActivation();  // as the launch point opens it
        }
        m.press(list + "/Target" + std::to_string(n));
        m.strike("Canvas/FirePanel/Truck1Fire/Scenario" + k);
        const std::string number = std::to_string(n);
        const double hit = m.until([&] { return !m.changed().empty() && !m.missile->activeSelf(); }, 17.9);
        // The window docs/levels.md gives: the missile comes at 5.5 s and its speed is set so
        // that the farthest dive of the mission's position ends before 9.5 s.
        EXPECT_GE(hit, 7.3);
        EXPECT_LE(hit, 9.5) << "the follow cameras should catch the impact well before the panel";
        EXPECT_EQ(m.changed(), (std::vector<std::string>{"DummyT" + number, "Target" + number}));
    }

    struct Timed {
        const char* fireControl;
        double lands;
        std::size_t props;
    };
    const Timed timed[] = {{"Canvas/FirePanel/Truck2Fire/Scenario", 8.5, 12},
                           {"Canvas/FirePanel/Truck3Fire/Scenario", 7, GetParam() <= 3 ? 1u : 3u}};
    for (const Timed& t : timed) {
        SCOPED_TRACE(t.fireControl);
        m.putBack();
        m.strike(t.fireControl + k);
        EXPECT_NEAR(m.until([&] { return !m.changed().empty(); }, 12), t.lands, 1e-6);
        // Each prop and its wreck.
        EXPECT_EQ(m.changed().size(), 2 * t.props);
    }
}

INSTANTIATE_TEST_SUITE_P(AllMissions, MissionStrikes, testing::Range(1, 16),
                         [](const testing::TestParamInfo<int>& i) {
                             return "Mission" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace ic::game
