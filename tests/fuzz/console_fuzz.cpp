// Console lines on arbitrary bytes, run against a small loaded scene with every console word the
// game registers: a bad line is one ConsoleError, never a crash. Each input is a short script
// with its own frame budget, so that a huge `frames` or `wait` ends the line instead of the run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/anim/anim_commands.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_commands.hpp"
#include "engine/browser/browser.hpp"
#include "engine/browser/browser_commands.hpp"
#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/effects/effect_commands.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_commands.hpp"
#include "engine/physics/physics_commands.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/render_commands.hpp"
#include "engine/settings/settings.hpp"
#include "engine/store/store.hpp"
#include "engine/store/store_commands.hpp"
#include "engine/ui/ui_commands.hpp"
#include "engine/vehicle/vehicle_commands.hpp"
#include "game/ads/ads_console.hpp"
#include "tests/fuzz/fuzz_input.hpp"

namespace {

using namespace ic;

// Runs each input as console lines against one world that is built on the first call and kept for
// the process. An input starts with the Menu scene loaded again and a new console with a fresh
// frame count, while the world's services carry on from the input before. The console's frame
// callback throws ConsoleError past the budget, which ends the line like a bad one; other
// exceptions are not caught here and reach the fuzzer.
constexpr int kFrameBudget = 120;
// Lines that run no frame cost nothing of the budget, so their number is limited separately.
constexpr std::size_t kMaxLines = 48;

// The engine is handed plain pointers to these services, so they have to outlive its use of them:
// shutdown() runs in the destructor body, before the members are destroyed in reverse order.
struct World {
    Engine engine;
    Settings settings;
    std::unique_ptr<Store> store;
    Browser browser{engine.log(), false};
    Audio audio;
    Input input;
    std::unique_ptr<PhysicsWorld> physics;

    World() {
        engine.log().setEcho(false);
        store = std::make_unique<Store>(fuzz::scratch() / "profile", engine.log());
        engine.provide(&settings);
        engine.provide(store.get());
        engine.provide(&browser);
        engine.provide(&audio);
        engine.provide(&input);
        physics = std::make_unique<PhysicsWorld>(engine);
        engine.setContentRoot(IC_FUZZ_CONTENT_DIR);
        engine.loadBuildList();
    }
    ~World() { engine.shutdown(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    Engine& engine = world.engine;
    engine.loadSceneNow("Menu");
    engine.log().clear();

    int frames = 0;
    Console console(engine, [&](double dt) {
        // Frames 1 to 120 run and the 121st throws, leaving the count above the budget, which is
        // what stops the line loop below.
        if (++frames > kFrameBudget) throw ConsoleError("frame budget spent");
        world.input.beginFrame();
        engine.frame(dt);
    });
    game::addAdsCommands(console, engine);
    addStoreCommands(console);
    addBrowserCommands(console);
    addUiCommands(console);
    addInputCommands(console);
    addAnimCommands(console);
    addAudioCommands(console);
    addPhysicsCommands(console);
    addVehicleCommands(console);
    addEffectCommands(console);
    addRenderCommands(console, engine, [](const std::string&, std::string& why) {
        why = "no window";
        return false;
    });

    // Built from pointer and length, so zero bytes in the input reach the lines instead of cutting
    // the script short.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (std::size_t n = 0; n < kMaxLines && std::getline(in, line); ++n) {
        try {
            console.execute(line);
        } catch (const ConsoleError&) {
        }
        if (frames > kFrameBudget) break;
    }
    return 0;
}
