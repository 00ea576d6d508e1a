// Iron Convoy: sets up the engine and its services, loads the first scene and
// runs either the headless console runner or the game window (app/game_loop.hpp).

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/game_loop.hpp"
#include "app/options.hpp"
#include "app/render_settings.hpp"
#include "app/window.hpp"
#include "bench/physics_workload.hpp"
#include "engine/anim/anim_commands.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_commands.hpp"
#include "engine/audio/sdl_mixer_backend.hpp"
#include "engine/browser/browser.hpp"
#include "engine/browser/browser_commands.hpp"
#include "engine/console/console.hpp"
#include "engine/core/content_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/effects/effect_commands.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_commands.hpp"
#include "engine/physics/physics_commands.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/render_commands.hpp"
#include "engine/render/renderer.hpp"
#include "engine/settings/settings.hpp"
#include "engine/store/store.hpp"
#include "engine/store/store_commands.hpp"
#include "engine/ui/focus.hpp"
#include "engine/ui/monkey_commands.hpp"
#include "engine/ui/ui_commands.hpp"
#include "engine/vehicle/vehicle_commands.hpp"
#include "game/ads/ads_console.hpp"

#ifndef IC_CONTENT_DIR
#error "IC_CONTENT_DIR must name the content folder"
#endif

namespace {

using namespace ic;

int run(const app::Options& options) {
    // A script that cannot be read ends the run before anything starts.
    std::string script, error;
    if (!options.script.empty() && !readTextFile(options.script, script, error)) {
        std::fprintf(stderr, "iron-convoy: cannot run the script %s\n", error.c_str());
        return 2;
    }
    Engine engine;
    engine.log().setEcho(true);
    engine.random().reseed(options.seed);

    Settings settings;
    // A player's own file that cannot be used must not stop every start: it is kept aside and the
    // game runs on the defaults. A file given with --settings is the caller's to fix.
    const auto playerSettings = Settings::defaultConfigFile();
    if (!settings.overlayIfExists(playerSettings, error)) {
        std::string why;
        const auto aside = Settings::setAside(playerSettings, why);
        engine.log().error("settings: " + error + "; " +
                           (aside ? "moved it to " + aside->string() : "left it where it is (" + why + ")") +
                           " and started on the defaults");
    }
    if (!options.settings.empty() && !settings.overlay(options.settings, error)) {
        std::fprintf(stderr, "iron-convoy: %s\n", error.c_str());
        return 2;
    }
    for (const std::string& warning : settings.warnings())
        engine.log().write("settings: warning: " + warning);
    engine.time().setFixedDeltaTime(static_cast<float>(settings.getNumber("time.fixed_step").value_or(0.02)));
    engine.time().setMaxStepsPerFrame(settings.getInt("time.max_steps_per_frame").value_or(8));

    Store store(options.profile.empty() ? Store::defaultDataDir() : options.profile, engine.log());
    // Only real play hands web pages to the system browser; scripted and recorded runs record them.
    const bool play = !options.headless && !options.console && options.script.empty() &&
                      options.screenshot.empty() && options.benchFrames == 0;
    Browser browser(engine.log(), play);
    Audio audio;
    Input input;
    Focus focus(engine);
    engine.provide(&settings);
    engine.provide(&store);
    engine.provide(&browser);
    engine.provide(&audio);
    engine.provide(&input);
    engine.provide(&focus);
    PhysicsWorld physics(engine);  // provides itself; outlives the scene's teardown below

    // The scene's destroyed hooks may still use the services: tear it down before they go.
    struct Shutdown {
        Engine& engine;
        ~Shutdown() { engine.shutdown(); }
    } shutdown{engine};

    engine.setContentRoot(options.content.empty() ? IC_CONTENT_DIR : options.content);
    if (!engine.loadBuildList()) return 2;
    const std::string first = !options.scene.empty()       ? options.scene
                              : engine.buildList().empty() ? std::string()
                                                           : engine.buildList().front();
    if (first.empty()) {
        std::fprintf(stderr, "iron-convoy: the build list is empty\n");
        return 2;
    }
    if (!engine.loadSceneNow(first)) return 2;

    // Windowed runs: the window, then the devices that need it.
    std::unique_ptr<app::GameWindow> window;
    SdlMixerBackend sound;
    struct Silence {
        Audio& audio;
        ~Silence() {
            audio.stopAll();
            audio.setBackend(nullptr);
        }
    } silence{audio};
    if (!options.headless) {
        window = std::make_unique<app::GameWindow>(engine, input);
        app::WindowConfig config;
        config.width = static_cast<int>(settings.getInt("window.width").value_or(1280));
        config.height = static_cast<int>(settings.getInt("window.height").value_or(720));
        if (!app::readRenderSettings(settings, config.render, error)) {
            std::fprintf(stderr, "iron-convoy: %s\n", error.c_str());
            return 2;
        }
        if (!options.renderApi.empty()) config.render.api = *app::parseRenderApi(options.renderApi);
        // Recorded and scripted runs go as fast as they can; real play waits for the display.
        config.vsync = options.screenshot.empty() && options.benchFrames == 0 && options.script.empty();
        if (!window->open(config, error)) {
            std::fprintf(stderr, "iron-convoy: %s\n", error.c_str());
            return 2;
        }
        // Pictures and benchmarks are silent.
        const bool recording = !options.screenshot.empty() || options.benchFrames > 0;
        if (!recording) {
            if (sound.open(error))
                audio.setBackend(&sound);
            else
                std::fprintf(stderr, "iron-convoy: playing without sound: %s\n", error.c_str());
        }
    }

    // The player's choices take effect when they change (the settings panel, F11): the sound
    // device's volume, the renderer's quality and, in real play, full screen. Recorded runs
    // keep their window size.
    const bool recordingRun = !options.screenshot.empty() || options.benchFrames > 0;
    std::optional<std::uint64_t> applied;
    auto applySettings = [&] {
        if (applied == settings.revision()) return;
        applied = settings.revision();
        audio.setPlayerVolume(static_cast<float>(settings.getNumber("audio.master_volume").value_or(1)));
        if (window && !recordingRun)
            window->setFullscreen(settings.getBool("window.fullscreen").value_or(false));
        if (auto* renderer = engine.service<Renderer>()) {
            app::RenderSettings chosen;
            std::string why;
            if (app::readRenderSettings(settings, chosen, why))
                renderer->setQuality(chosen.quality);
            else
                engine.log().error("settings: " + why);
        }
    };
    if (window) {
        window->onFullscreenKey([&] {
            std::string why;
            if (!settings.set("window.fullscreen", !settings.getBool("window.fullscreen").value_or(false),
                              why) ||
                !settings.save(Settings::defaultConfigFile(), why))
                engine.log().error("settings: " + why);
        });
    }
    app::FrameStep step = [&](double dt) {
        applySettings();
        input.beginFrame();
        // Keys that went down press the buttons they are the shortcut of (C: the camera view).
        for (const std::string& key : input.keysDown())
            focus.shortcut(key, Canvas::forScreen(window ? window->size() : kReferenceCanvas));
        engine.frame(dt);
    };
    Console console(engine, [&](double dt) { step(dt); });
    game::addAdsCommands(console, engine);
    addStoreCommands(console);
    addBrowserCommands(console);
    addUiCommands(console);
    addInputCommands(console);
    addMonkeyCommands(console);
    addAnimCommands(console);
    addAudioCommands(console);
    addPhysicsCommands(console);
    addVehicleCommands(console);
    addEffectCommands(console);
    addRenderCommands(
        console, engine,
        [&](const std::string& file, std::string& why) {
            if (window) return window->screenshot(file, why);
            why = "screenshot needs the game window (run without --headless)";
            return false;
        },
        window ? ScreenSize([&] { return window->size(); }) : ScreenSize());
    if (window) return app::runWindowed(engine, *window, console, step, options, script);
    if (!options.script.empty()) {
        std::istringstream in(script);
        return console.runScript(in, std::cout, options.script);
    }
    console.runInteractive(std::cin, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ic::app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "iron-convoy: %s\n%s", error.c_str(), ic::app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(ic::app::usage(), stdout);
        return 0;
    }
    if (options->benchPhysics > 0) return ic::runPhysicsBenchmark(options->benchPhysics);
    return run(*options);
}
