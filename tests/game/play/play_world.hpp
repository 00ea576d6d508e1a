#pragma once
// A play screen built in code for the level-play and launch-point tests: the heads-up
// display with every panel, the menu's choices back at their first-run values, a physics
// world for the trigger components, and helpers for boxes, bodies and flags.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/main_menu.hpp"
#include "game/play/game_ui.hpp"
#include "tests/game/game_world.hpp"
#include "tests/support/physics_parts.hpp"

namespace ic::game::test {

class PlayWorld : public GameWorld {
public:
    PlayWorld() : physics(engine) {
        // The choices a fresh run starts with, so no test leans on the one before it.
        MainMenu::levelnum = 1;
        MainMenu::levelref = 0;
        MainMenu::TrcukNum = 1;
        MainMenu::ButtonNum = 1;
        MainMenu::PanelNum = 1;
        MainMenu::ScenarioTruck1ButtonNum = 0;
        MainMenu::ScenarioTruck3ButtonNum = 0;
        MainMenu::ScenarioSelectionPanelNum = 1;
        MainMenu::ScenarioSelectioCameraNum = 1;
        MainMenu::currentmod = 0;
        GameUI::ModeRef = false;
        GameUI::x = 0;
    }
    // The colliders leave the physics world before it goes.
    ~PlayWorld() { engine.shutdown(); }

    // The display as an attack level shows it while the player drives: the driving
    // controls and the clock on, every other panel off. It starts in the next frame.
    GameUI& hud() {
        Object& canvas = object("Canvas");
        GameUI& ui = object("HUD", &canvas).addComponent<GameUI>();
        const std::pair<Ref<Object> GameUI::*, const char*> panels[] = {
            {&GameUI::InstrctionPanel, "InstrctionPanel"},
            {&GameUI::SkipPanel, "SkipPanel"},
            {&GameUI::DrivePanel, "DrivePanel"},
            {&GameUI::TargetSelectionPanel, "TargetSelectionPanel"},
            {&GameUI::TimesUpPanel, "TimesUpPanel"},
            {&GameUI::LoadingPanel, "LoadingPanel"},
            {&GameUI::TankControllerPanel, "TankControllerPanel"},
            {&GameUI::PausePanel, "PausePanel"},
            {&GameUI::PausePanel1, "PausePanel1"},
            {&GameUI::CompletePanel, "CompletePanel"},
            {&GameUI::FaildPanel, "FaildPanel"},
            {&GameUI::FirePanel, "FirePanel"},
            {&GameUI::LevelCompletePanel, "LevelCompletePanel"},
            {&GameUI::SoundonButton, "SoundonButton"},
            {&GameUI::SoundoffButton, "SoundoffButton"},
            {&GameUI::SoundonButtonT, "SoundonButtonT"},
            {&GameUI::SoundoffButtonT, "SoundoffButtonT"},
            {&GameUI::FirstCam, "FirstCam"},
            {&GameUI::GameTimer, "GameTimer"},
        };
        for (const auto& [field, name] : panels) {
            const std::string n = name;
            ui.*field = Ref<Object>(object(n, &canvas, n == "DrivePanel" || n == "GameTimer"));
        }
        ui.ScoreText = Ref<Label>(object("ScoreText", &canvas).addComponent<Label>());
        ui.ScoreText2 = Ref<Label>(object("ScoreText2", &canvas).addComponent<Label>());
        return ui;
    }

    // An object built inactive and switched on once `fill` has added its parts, so every
    // component enables with its fields set.
    template <class Fill>
    Object& make(const std::string& name, const Vec3& at, Fill fill,
                 const Quat& rotation = Quat(1, 0, 0, 0)) {
        Object& o = object(name, nullptr, false);
        o.setPosition(at);
        o.setRotation(rotation);
        fill(o);
        o.setActive(true);
        return o;
    }
    static Collider& box(Object& o, const Vec3& size, bool trigger = false) {
        return ic::test::addBox(o, size, trigger);
    }
    static PhysicsBody& body(Object& o, float mass, bool kinematic = false) {
        return ic::test::addBody(o, mass, kinematic);
    }
    // A trigger volume tagged `tag`, standing where nothing else moves it.
    Object& zone(const std::string& name, const std::string& tag, const Vec3& at,
                 const Vec3& size = {4, 4, 4}) {
        return make(name, at, [&](Object& o) {
            o.setTag(tag);
            box(o, size, true);
        });
    }
    // An animation controller with one empty clip per flag, so the flags can be set and read.
    Animator& animator(const std::string& name, const std::vector<std::string>& flags) {
        Animator& a = object(name, nullptr, false).addComponent<Animator>();
        for (const auto& flag : flags) {
            AnimClip clip;
            clip.flag = flag;
            a.Clips.push_back(clip);
        }
        a.object().setActive(true);
        return a;
    }

    int count(const std::vector<std::string>& lines, const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

    PhysicsWorld physics;
};

}  // namespace ic::game::test
