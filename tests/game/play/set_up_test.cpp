// Level set-up from the menu's choices: the attack levels' lists and intro, the cargo
// levels, and the environment switched on before anything starts.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/play/awake_envirnment.hpp"
#include "game/play/game_manager.hpp"
#include "game/play/level_manger.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Each test builds a small scene, writes the menu's choices into MainMenu, runs frames, then reads
// back which objects are active and where they stand. AttackLevel and CargoLevel fill their
// manager's lists with inactive objects, so one found active was switched on by the code under
// test; the start references are the exception and stay active. Choices count from 1 and list
// indices from 0, so choice 2 shows index 1. The choices have to be in MainMenu before the first
// frame, because the set-up reads them during that frame. Poses are compared in world space, since
// the trucks and their start points have different parents.
constexpr int kListLength = 3;

// Notes where its object stands when it is switched on.
class PoseAtEnable : public Component {
public:
    // The position is read inside the callback, so it shows where the object stood at that moment
    // even if something moves it later in the frame. Being enabled again overwrites it.
    void onEnable() override {
        seen = true;
        at = object().position();
    }
    bool seen = false;
    Vec3 at{0};
};

Quat turned(float pitch, float yaw, float roll) { return fromEuler({pitch, yaw, roll}); }

// An attack scene around one Game_Manager. The references and the trucks hang under parents with
// different positions and turns, so a set-up that copied the local pose instead of the world pose
// would leave the truck visibly off its reference.
struct AttackLevel : test::PlayWorld {
    AttackLevel() {
        manager = &object("GameManager").addComponent<Game_Manager>();
        Game_Manager& m = *manager;
        // Pointers to members let one loop fill seven lists alike. A new list that follows a menu
        // choice needs just a row here, plus its own expectation in the test.
        const std::pair<List<Ref<Object>> Game_Manager::*, const char*> lists[] = {
            {&Game_Manager::FireButtons, "Fire"},
            {&Game_Manager::Truck1ScenariosButton, "Scenario1_"},
            {&Game_Manager::Truck1ScenariosSelectionPanels, "SelectionPanel"},
            {&Game_Manager::Truck1ScenariosSelectionCamera, "SelectionCamera"},
            {&Game_Manager::Truck3ScenariosButton, "Scenario3_"},
            {&Game_Manager::VehicleControlPanels, "Controls"},
            {&Game_Manager::Levels, "Level"},
        };
        // Each list gets kListLength inactive objects named by prefix and index, so FireButtons
        // holds Fire0, Fire1 and Fire2.
        for (const auto& [list, name] : lists)
            for (int i = 0; i < kListLength; ++i)
                (m.*list).push_back(Ref<Object>(object(name + std::to_string(i), nullptr, false)));
        // Start references under a turned and shifted parent, each turned again.
        Object& starts = object("Starts");
        starts.setPosition({100, 5, -40});
        starts.setRotation(turned(0, 90, 0));
        for (int i = 0; i < kListLength; ++i) {
            Object& ref = object("Start" + std::to_string(i), &starts);
            ref.setLocalPosition({3.0f * i, 0.5f, 7});
            // The yaw differs for each start: 5, 30 and 55 for indices 0, 1 and 2. Together with
            // the x offsets 0, 3 and 6, this makes a truck placed on the wrong reference fail the
            // pose checks.
            ref.setLocalRotation(turned(10, 25.0f * i + 5, -4));
            m.References.push_back(Ref<Object>(ref));
        }
        // Trucks in a parked convoy under a parent of their own.
        Object& convoy = object("Convoy");
        convoy.setPosition({-20, 0, 0});
        convoy.setRotation(turned(0, -30, 0));
        for (int i = 0; i < kListLength; ++i) {
            // The truck is created inactive, so the probe added below first sees onEnable when the
            // set-up switches the truck on.
            Object& truck = object("Truck" + std::to_string(i), &convoy, false);
            truck.setLocalPosition({0, 0, 6.0f * i});
            // Probes are pushed in the same order as ArmyTrucks, so the two lists share their
            // indices.
            probes.push_back(&truck.addComponent<PoseAtEnable>());
            m.ArmyTrucks.push_back(Ref<Object>(truck));
        }
        m.Drive_MainCamera = Ref<Object>(object("DriveCamera", nullptr, false));
        m.cutscene = Ref<Object>(object("Cutscene", nullptr, false));
        m.skip = Ref<Object>(object("SkipButton", nullptr, false));
        m.controlbutton = Ref<Object>(object("ControlButton", nullptr, false));
    }
    // Indices of the active elements of a list.
    static std::vector<int> shown(const List<Ref<Object>>& list) {
        // Reads activeSelf, the object's own switch, so an inactive parent would not hide an
        // element from the result.
        std::vector<int> out;
        for (int i = 0; i < list.count(); ++i)
            if (list[i]->activeSelf()) out.push_back(i);
        return out;
    }
    Game_Manager* manager;
    std::vector<PoseAtEnable*> probes;
};

// Turns a menu choice into the list that shown() should return: 2 gives {1}, while 0 and 4 give an
// empty list because nothing should light up.
std::vector<int> only(int value) {
    if (value < 1 || value > kListLength) return {};
    return {value - 1};
}

TEST(LevelSetUp, EachListShowsItsChoiceAndAChoiceOutsideItsListIsSkippedAlone) {
    struct Case {
        const char* what;
        int ButtonNum, Scenario1, Scenario3, SelectionPanel, SelectionCamera, PanelNum;
        // Names of the lists whose activation is skipped, each with its own line.
        std::vector<std::string> skipped;
    };
    const Case cases[] = {
        {"every choice inside its list", 2, 3, 1, 1, 2, 2, {}},
        {"truck 3 follows the truck-1 scenario value", 1, 2, 1, 1, 1, 1, {}},
        {"no scenario chosen yet", 1, 0, 0, 1, 1, 1, {"Truck1ScenariosButton", "Truck3ScenariosButton"}},
        {"scenario one past the end", 1, 4, 1, 2, 2, 1, {"Truck1ScenariosButton", "Truck3ScenariosButton"}},
        {"fire button 0", 0, 1, 1, 1, 1, 1, {"FireButtons"}},
        {"selection panel and camera past the end",
         3,
         1,
         1,
         4,
         4,
         3,
         {"Truck1ScenariosSelectionPanels", "Truck1ScenariosSelectionCamera"}},
        {"control panel 0", 2, 1, 1, 1, 1, 0, {"VehicleControlPanels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so no object switched on by one row can count for the next.
        AttackLevel w;
        MainMenu::levelnum = 2;
        MainMenu::TrcukNum = 2;
        MainMenu::ButtonNum = c.ButtonNum;
        MainMenu::ScenarioTruck1ButtonNum = c.Scenario1;
        MainMenu::ScenarioTruck3ButtonNum = c.Scenario3;
        MainMenu::ScenarioSelectionPanelNum = c.SelectionPanel;
        MainMenu::ScenarioSelectioCameraNum = c.SelectionCamera;
        MainMenu::PanelNum = c.PanelNum;
        w.frames(1);
        const Game_Manager& m = *w.manager;
        EXPECT_EQ(AttackLevel::shown(m.Levels), only(2));
        EXPECT_EQ(AttackLevel::shown(m.FireButtons), only(c.ButtonNum));
        EXPECT_EQ(AttackLevel::shown(m.Truck1ScenariosButton), only(c.Scenario1));
        // Compared with Scenario1 on purpose, although the list is truck 3's. The second row tells
        // the two apart: with Scenario1 at 2 and Scenario3 at 1, index 1 has to be lit.
        EXPECT_EQ(AttackLevel::shown(m.Truck3ScenariosButton), only(c.Scenario1));
        EXPECT_EQ(AttackLevel::shown(m.Truck1ScenariosSelectionPanels), only(c.SelectionPanel));
        EXPECT_EQ(AttackLevel::shown(m.Truck1ScenariosSelectionCamera), only(c.SelectionCamera));
        EXPECT_EQ(AttackLevel::shown(m.VehicleControlPanels), only(c.PanelNum));
        const auto lines = w.lines();
        // A fatal check, because the loop below indexes c.skipped by the position of each line and
        // would run past its end if there were more lines than names.
        ASSERT_EQ(lines.size(), c.skipped.size()) << (lines.empty() ? "" : lines.front());
        // Lines and names are matched pairwise, so a row's names must stand in the order in which
        // the set-up reports them.
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(w.count({lines[i]}, c.skipped[i]), 1) << lines[i];
        // The rest of the set-up still ran: the chosen truck drives, the camera is on and
        // Skip is waiting.
        EXPECT_EQ(AttackLevel::shown(m.ArmyTrucks), only(2));
        EXPECT_TRUE(m.Drive_MainCamera->activeSelf());
        // The one call still pending is the delayed Skip that ends the intro.
        EXPECT_EQ(w.engine.delayedCallCount(), 1u);
    }
}

// Runs all nine pairs of level and truck, so a mix-up of the two indices shows wherever they
// differ: level 1 with truck 3 must put ArmyTrucks[2] on References[0].
TEST(LevelSetUp, TheTruckStartsExactlyOnTheReferenceBeforeItIsSwitchedOn) {
    for (int level = 1; level <= kListLength; ++level) {
        for (int truck = 1; truck <= kListLength; ++truck) {
            SCOPED_TRACE("level " + std::to_string(level) + ", truck " + std::to_string(truck));
            AttackLevel w;
            MainMenu::levelnum = level;
            MainMenu::TrcukNum = truck;
            w.frames(1);
            const Object& ref = *w.manager->References[level - 1];
            const Object& placed = *w.manager->ArmyTrucks[truck - 1];
            const Vec3 at = placed.position();
            EXPECT_NEAR(glm::distance(at, ref.position()), 0, 1e-4f);
            // The same orientation: the quaternions agree up to sign.
            EXPECT_NEAR(std::abs(glm::dot(placed.rotation(), ref.rotation())), 1, 1e-6f);
            EXPECT_TRUE(placed.activeInHierarchy());
            // Its components woke up on the reference, not where the convoy parked it.
            ASSERT_TRUE(w.probes[truck - 1]->seen);
            // Fails if the truck is switched on first and moved afterwards, even though its final
            // pose would be the same.
            EXPECT_NEAR(glm::distance(w.probes[truck - 1]->at, ref.position()), 0, 1e-4f);
            for (int other = 1; other <= kListLength; ++other)
                if (other != truck) {
                    EXPECT_FALSE(w.manager->ArmyTrucks[other - 1]->activeSelf());
                }
        }
    }
}

TEST(LevelSetUp, TheIntroAndTheDriveSwapThirtySecondsInOnEveryLevel) {
    struct Case {
        int levelnum;
        bool cutscene, skip, camera, controls;  // right after the set-up
    };
    // Level 1 opens with the cutscene and the Skip button while the drive camera is off; level 2
    // opens with the camera already on and no cutscene. The control button is off in both until
    // the swap.
    const Case cases[] = {{1, true, true, false, false}, {2, false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelnum));
        AttackLevel w;
        MainMenu::levelnum = c.levelnum;
        MainMenu::ScenarioTruck1ButtonNum = 1;
        // Entered from a paused level: the set-up puts the clock back to normal.
        w.engine.time().setTimeScale(0.00001f);
        // The delay counts from this first frame. The 59 frames that follow reach 29.5 s after it,
        // and one more of 0.5 s makes 30 s.
        w.frames(1, 0.5);
        const Game_Manager& m = *w.manager;
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
        // 29.5 s after the set-up the intro states still hold.
        w.frames(59, 0.5);
        EXPECT_EQ(m.cutscene->activeSelf(), c.cutscene);
        EXPECT_EQ(m.skip->activeSelf(), c.skip);
        EXPECT_EQ(m.Drive_MainCamera->activeSelf(), c.camera);
        EXPECT_EQ(m.controlbutton->activeSelf(), c.controls);
        // The frame that reaches 30 s. Both levels must end in the same state, whichever state
        // they began in.
        w.frames(1, 0.5);
        EXPECT_FALSE(m.cutscene->activeSelf());
        EXPECT_FALSE(m.skip->activeSelf());
        EXPECT_TRUE(m.Drive_MainCamera->activeSelf());
        EXPECT_TRUE(m.controlbutton->activeSelf());
    }
}

TEST(LevelSetUp, AnEarlySkipEndsTheIntroAndTheLateCallChangesNothing) {
    AttackLevel w;
    MainMenu::ScenarioTruck1ButtonNum = 1;
    w.frames(1);
    Game_Manager& m = *w.manager;
    ASSERT_TRUE(m.cutscene->activeSelf());
    // Looked up by name, as a wired button would find it, so renaming or unregistering the
    // operation fails here. The check after it is fatal because the pointer is dereferenced next.
    const OpInfo* skip = m.type()->op("Skip");
    ASSERT_NE(skip, nullptr);
    // The skip button's wired call.
    w.engine.call(m, *skip);
    EXPECT_FALSE(m.cutscene->activeSelf());
    EXPECT_FALSE(m.skip->activeSelf());
    EXPECT_TRUE(m.Drive_MainCamera->activeSelf());
    EXPECT_TRUE(m.controlbutton->activeSelf());
    // Long enough for the delayed Skip to fire as well; the count of 0 below confirms that it is
    // no longer pending. It must find the intro already over and leave the controls on.
    w.frames(300);
    EXPECT_FALSE(m.cutscene->activeSelf());
    EXPECT_TRUE(m.controlbutton->activeSelf());
    EXPECT_EQ(w.engine.delayedCallCount(), 0u);
}

// A cargo scene around one LevelManger, with a single truck shared by the levels instead of one
// per choice. The starts' parent is turned by 180, which reverses the x and z offsets of its
// children, so local and world positions cannot be confused.
struct CargoLevel : test::PlayWorld {
    CargoLevel() {
        manager = &object("LevelManager").addComponent<LevelManger>();
        LevelManger& m = *manager;
        Object& starts = object("Startpoints");
        starts.setRotation(turned(0, 180, 0));
        for (int i = 0; i < kListLength; ++i) {
            m.Levels.push_back(Ref<Object>(object("Level" + std::to_string(i), nullptr, false)));
            m.LevelCargo.push_back(Ref<Object>(object("Cargo" + std::to_string(i), nullptr, false)));
            Object& start = object("Start" + std::to_string(i), &starts);
            start.setLocalPosition({10.0f * i, 1, -3});
            // Yaws of 0, 15 and 30 keep the starts apart in rotation as well as in position, while
            // the roll of 2 checks that the whole orientation is taken over and not just the
            // heading.
            start.setLocalRotation(turned(0, 15.0f * i, 2));
            m.Startpoint.push_back(Ref<Object>(start));
        }
        m.Truck = Ref<Object>(object("Truck", nullptr, false));
    }
    LevelManger* manager;
};

// Level 3 is the upper edge: it must light index 2 of both lists and use Startpoint[2].
TEST(LevelSetUp, ACargoLevelShowsItsLevelAndCargoAndPutsTheTruckOnItsStart) {
    for (int level = 1; level <= kListLength; ++level) {
        SCOPED_TRACE("cargo level " + std::to_string(level));
        CargoLevel w;
        MainMenu::levelref = level;
        w.frames(1);
        const LevelManger& m = *w.manager;
        EXPECT_EQ(AttackLevel::shown(m.Levels), only(level));
        EXPECT_EQ(AttackLevel::shown(m.LevelCargo), only(level));
        EXPECT_TRUE(m.Truck->activeSelf());
        const Object& start = *m.Startpoint[level - 1];
        EXPECT_NEAR(glm::distance(m.Truck->position(), start.position()), 0, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(m.Truck->rotation(), start.rotation())), 1, 1e-6f);
    }
}

TEST(LevelSetUp, ACargoSceneEnteredWithoutALevelStopsAfterSwitchingTheTruckOn) {
    CargoLevel w;
    // The run's first value, before the menu has chosen a cargo level.
    ASSERT_EQ(MainMenu::levelref, 0);
    // A levelref of 0 points before the first element. The truck is switched on before that is
    // noticed, and the set-up then ends.
    w.frames(1);
    EXPECT_TRUE(w.manager->Truck->activeSelf());
    EXPECT_TRUE(AttackLevel::shown(w.manager->Levels).empty());
    EXPECT_TRUE(AttackLevel::shown(w.manager->LevelCargo).empty());
    const auto lines = w.lines();
    // Exactly one line shows that the set-up stopped at Levels; had it gone on to the cargo or the
    // start point, further lines would be expected. The check is fatal because lines[0] is read
    // next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(w.count(lines, "Levels"), 1) << lines[0];
}

// Starts nothing itself; says whether the environment was on when it started.
class StartsInEnvironment : public Component {
public:
    // Dereferences environment, so the pointer has to be set before the first frame starts the
    // component.
    void onStart() override { envOn = environment->activeInHierarchy(); }
    Object* environment = nullptr;
    bool envOn = false;
};

TEST(LevelSetUp, TheEnvironmentIsOnBeforeAnyComponentStarts) {
    test::PlayWorld w;
    Object& env = w.object("Environment", nullptr, false);
    // Created before the Awake object, so that starting components in creation order would still
    // have to find the environment on.
    Object& early = w.object("EarlyComponent");
    StartsInEnvironment& probe = early.addComponent<StartsInEnvironment>();
    probe.environment = &env;
    // Kept inactive until GameEnvirnment is filled in; activating it earlier would wake the
    // component with no environment to switch on.
    Object& awake = w.object("Awake", nullptr, false);
    awake.addComponent<AwakeEnvirnment>().GameEnvirnment = Ref<Object>(env);
    // Activation alone must switch the environment on, which is why the next line checks it before
    // any frame has run. The frame after that then lets the probe start.
    awake.setActive(true);
    EXPECT_TRUE(env.activeInHierarchy());
    w.frames(1);
    EXPECT_TRUE(probe.envOn);
}

}  // namespace
}  // namespace ic::game
