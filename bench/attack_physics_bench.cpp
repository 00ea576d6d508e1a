// Headless frames of attack level 15 as the game plays it (its scene, components and physics,
// the player's truck standing at the start while the level's traffic moves), and the same with
// the level's layout repeated 2, 4 and 8 times in the same place: static and trigger colliders
// that do not move should cost nothing, so the frame should grow no faster than the copies.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/browser/browser.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/settings/settings.hpp"
#include "engine/store/store.hpp"
#include "game/menu/main_menu.hpp"

#ifndef IC_CONTENT_DIR
#error "IC_CONTENT_DIR must name the content folder"
#endif

namespace ic::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game's services around one engine, on a scratch profile.
struct AttackLevel {
    explicit AttackLevel(int copies) {
        dir = std::filesystem::temp_directory_path() / ("ic-attack-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        store = std::make_unique<Store>(dir / "data", engine.log());
        engine.provide(&settings);
        engine.provide(store.get());
        engine.provide(&browser);
        engine.provide(&audio);
        engine.provide(&input);
        engine.time().setFixedDeltaTime(
            static_cast<float>(settings.getNumber("time.fixed_step").value_or(0.02)));
        engine.setContentRoot(IC_CONTENT_DIR);
        engine.loadBuildList();
        game::MainMenu::levelnum = 15;
        game::MainMenu::TrcukNum = 1;
        game::MainMenu::ButtonNum = 1;
        game::MainMenu::PanelNum = 1;
        game::MainMenu::ScenarioTruck1ButtonNum = 15;
        game::MainMenu::ScenarioSelectionPanelNum = 15;
        game::MainMenu::ScenarioSelectioCameraNum = 15;
        std::string error;
        if (!engine.loadSceneNow("2-GamePlay", &error)) throw std::runtime_error(error);
        engine.frame(kFrame);
        Object* level = engine.findPath("Environment/Levels/Level15");
        if (!level) throw std::runtime_error("no Environment/Levels/Level15");
        for (int i = 1; i < copies; ++i) engine.spawn(*level, level->parent());
        // Past the start: every copy has enabled its colliders and the traffic is moving.
        for (int i = 0; i < 30; ++i) engine.frame(kFrame);
    }
    ~AttackLevel() {
        engine.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    Engine engine;
    Settings settings;
    std::unique_ptr<Store> store;
    Browser browser{engine.log(), false};
    Audio audio;
    Input input;
    PhysicsWorld physics{engine};
    std::filesystem::path dir;
};

void attackFrame(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    AttackLevel level(copies);
    for (auto _ : state) level.engine.frame(kFrame);
    state.counters["colliders"] = static_cast<double>(level.physics.colliderCount());
}
BENCHMARK(attackFrame)
    ->Name("attack15_frame")
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ic::bench
