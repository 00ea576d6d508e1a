#include "engine/render/render_commands.hpp"

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"

namespace ic {

void addRenderCommands(Console& console, Engine& engine, ScreenshotWriter screenshot) {
    console.addQuery("camera", [&engine](const Console::Args& w) {
        if (!w.empty()) throw ConsoleError("usage: camera");
        const Camera* shown = shownCamera(engine);
        return shown ? shown->object().path() : std::string("none");
    });
    console.addAction("screenshot", [screenshot = std::move(screenshot)](const Console::Args& w) {
        if (w.size() != 1) throw ConsoleError("usage: screenshot FILE");
        if (!screenshot) throw ConsoleError("screenshot needs the game window (run without --headless)");
        std::string error;
        if (!screenshot(w[0], error)) throw ConsoleError(error);
    });
}

}  // namespace ic
