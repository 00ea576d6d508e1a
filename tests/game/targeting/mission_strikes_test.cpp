// Every mission of the attack scene, as a player plays its strike: with the rocket truck,
// each target chosen on the panel and fired on from the launch point turns into its wreck
// before the level-complete panel, and nothing else does; with the other two trucks the
// fixed props turn into wrecks on their strike's timer.

#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/main_menu.hpp"
#include "game/targeting/missilemovement.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

constexpr double kFrame = 0.05;

struct Mission : test::GameWorld {
    Mission(int level, int truck) : physics(engine), level(level) {
        engine.provide(&input);
        engine.time().setFixedDeltaTime(0.02f);
        engine.setContentRoot(IC_GAME_CONTENT_DIR);
        engine.loadBuildList();
        MainMenu::levelnum = level;
        MainMenu::TrcukNum = MainMenu::ButtonNum = MainMenu::PanelNum = truck;
        MainMenu::ScenarioTruck1ButtonNum = MainMenu::ScenarioSelectionPanelNum =
            MainMenu::ScenarioSelectioCameraNum = level;
        std::string error;
        if (!engine.loadSceneNow("2-GamePlay", &error)) throw std::runtime_error(error);
        frames(1, kFrame);
        Object& truckObject = at("Trucks/Truck" + std::to_string(truck));
        const Object& launch = at(base() + "/Launch/LaunchPoint");
        truckObject.place(launch.position(), launch.rotation());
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
    // Every child of `group` under the enemy position that is active, by name.
    std::vector<std::string> shown(const std::string& group) const {
        std::vector<std::string> out;
        for (const auto& o : at(position() + "/" + group).children())
            if (o->activeSelf()) out.push_back(o->name());
        return out;
    }
    // The targets (names "TargetN") and wrecks ("DummyTN") in play, the patrol's included.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        engine.forEachObject([&](Object& o) {
            const std::string& n = o.name();
            if ((n.rfind("Target", 0) == 0 || n.rfind("DummyT", 0) == 0) && o.activeSelf() &&
                o.parent() && (o.parent()->name() == "Targets" || o.parent()->name() == "Wrecks" ||
                               o.parent()->name() == "Patrol") &&
                o.isDescendantOf(at(position())))
                out.push_back(n);
        });
        std::sort(out.begin(), out.end());
        return out;
    }
    int targetCount() const {
        int n = 0;
        for (int i = 1; i <= 10; ++i)
            n += engine.findPath(position() + "/Targets/Target" + std::to_string(i)) != nullptr ||
                 engine.findPath(position() + "/Patrol/Target" + std::to_string(i)) != nullptr;
        return n;
    }
    Object& targetObject(int n) const {
        Object* o = engine.findPath(position() + "/Targets/Target" + std::to_string(n));
        return o ? *o : at(position() + "/Patrol/Target" + std::to_string(n));
    }
    bool complete() const { return at("Canvas/LevelCompletePanel").activeSelf(); }

    Input input;
    PhysicsWorld physics;
    int level;
};

std::vector<std::string> standingBut(int count, int hit) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(i == hit ? "DummyT" + std::to_string(i) : "Target" + std::to_string(i));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MissionStrikes, TheRocketTruckDestroysExactlyTheChosenTargetInEveryMission) {
    for (int level = 1; level <= 15; ++level) {
        const int count = Mission(level, 1).targetCount();
        ASSERT_TRUE(count == 9 || count == 10) << "mission " << level;
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(testing::Message() << "mission " << level << ", target " << n);
            Mission m(level, 1);
            ASSERT_TRUE(m.at("Canvas/TargetSelectionPanel").activeSelf());
            const std::string panel = "Canvas/TargetSelectionPanel/Scenarios/Scenario" + std::to_string(level);
            m.press(panel + "/List/Target" + std::to_string(n));
            m.press("Canvas/FirePanel/Truck1Fire/Scenario" + std::to_string(level));
            const Object& wreck = m.at(m.position() + (m.targetObject(n).parent()->name() == "Patrol"
                                                            ? "/Patrol/DummyT"
                                                            : "/Wrecks/DummyT") +
                                       std::to_string(n));
            double hitAt = -1;
            for (int f = 1; f * kFrame < 17.9 && hitAt < 0; ++f) {
                m.frames(1, kFrame);
                if (wreck.activeSelf()) hitAt = f * kFrame;
            }
            EXPECT_GT(hitAt, 5.5);
            EXPECT_FALSE(m.complete());
            EXPECT_EQ(m.targets(), standingBut(count, n));
            EXPECT_FALSE(m.at(m.position() + "/Strike/Missile").activeSelf());
            EXPECT_EQ(m.shown("Dump"), (std::vector<std::string>{"Prop1", "Prop2", "Prop3"}));
        }
    }
}

TEST(MissionStrikes, TheOtherTrucksDestroyTheirPropsOnTheStrikesTimers) {
    struct Case {
        int truck;
        double lands;  // seconds after the fire control
    };
    for (const Case c : {Case{2, 8.5}, Case{3, 7}}) {
        for (int level = 1; level <= 15; ++level) {
            SCOPED_TRACE(testing::Message() << "truck " << c.truck << ", mission " << level);
            Mission m(level, c.truck);
            const int count = m.targetCount();
            m.press("Canvas/FirePanel/Truck" + std::to_string(c.truck) + "Fire/Scenario" + std::to_string(level));
            m.frames(static_cast<int>(c.lands / kFrame) - 1, kFrame);
            std::vector<std::string> all = standingBut(count, 0);
            EXPECT_EQ(m.targets(), all);
            EXPECT_EQ(m.shown("Dump").size(), 3u);
            m.frames(1, kFrame);
            const std::vector<std::string> none;
            if (c.truck == 2) {
                // Every target and as many dump props as make twelve.
                for (auto& t : all) t.replace(0, 6, "DummyT");
                std::sort(all.begin(), all.end());
                EXPECT_EQ(m.targets(), all);
                EXPECT_EQ(m.shown("Dump").size(), static_cast<std::size_t>(count - 9));
                EXPECT_EQ(m.shown("DumpWrecks").size(), static_cast<std::size_t>(12 - count));
            } else {
                EXPECT_EQ(m.targets(), all);
                const std::size_t props = level <= 3 ? 1 : 3;
                EXPECT_EQ(m.shown("Dump").size(), 3 - props);
                EXPECT_EQ(m.shown("DumpWrecks").size(), props);
            }
            EXPECT_FALSE(m.complete());
        }
    }
}

}  // namespace
}  // namespace ic::game
