/*
 * Registers console words that report on the renderer and the interface, take screenshots and move
 * the menu focus. The handlers run long after registration and hold the engine by reference, so it
 * must outlive their use, while the window callbacks are stored inside them. Each handler checks
 * its arguments first and signals misuse by throwing ConsoleError.
 */
#include "engine/render/render_commands.hpp"

#include <memory>

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font_metrics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/focus.hpp"
#include "engine/ui/ui_check.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

void addRenderCommands(Console& console, Engine& engine, ScreenshotWriter screenshot, ScreenSize screenSize) {
    console.addQuery("camera", [&engine](const Console::Args& w) {
        if (!w.empty()) throw ConsoleError("usage: camera");
        const Camera* shown = shownCamera(engine);
        return shown ? shown->object().path() : std::string("none");
    });
    console.addQuery("render-quality", [&engine](const Console::Args& w) {
        if (!w.empty()) throw ConsoleError("usage: render-quality");
        const RenderQuality& q = engine.require<Renderer>().quality();
        return "msaa " + std::to_string(q.msaa) + " shadows " + std::to_string(q.shadows) + " scale " +
               formatFloat(q.resolutionScale);
    });
    console.addAction("screenshot", [screenshot = std::move(screenshot)](const Console::Args& w) {
        if (w.size() != 1) throw ConsoleError("usage: screenshot FILE");
        // Calling an empty std::function would throw bad_function_call; this gives a readable
        // reason instead.
        if (!screenshot) throw ConsoleError("screenshot needs the game window (run without --headless)");
        std::string error;
        if (!screenshot(w[0], error)) throw ConsoleError(error);
    });
    console.addAction("focus", [&engine, screenSize](const Console::Args& w) {
        FocusMove move{};
        // The count is tested first, because w[0] does not exist when no word was given.
        if (w.size() != 1 || !parseFocusMove(w[0], move))
            throw ConsoleError("usage: focus up|down|left|right|press|back");
        if (auto* focus = engine.service<Focus>())
            focus->move(move, Canvas::forScreen(screenSize ? screenSize() : kReferenceCanvas));
    });
    console.addQuery("focused", [&engine, screenSize](const Console::Args& w) {
        if (!w.empty()) throw ConsoleError("usage: focused");
        auto* focus = engine.service<Focus>();
        // Uses the same canvas choice as the focus action, so both work on the same layout size.
        const Button* b =
            focus ? focus->focused(Canvas::forScreen(screenSize ? screenSize() : kReferenceCanvas)) : nullptr;
        return b ? b->object().path() : std::string("none");
    });
    // Shared because std::function needs a copyable handler; the font also stays loaded from one
    // call to the next.
    auto font = std::make_shared<FontMetrics>();
    // The last handler to need screenSize, so it may move it; a move any earlier would leave later
    // handlers an empty callback.
    console.addQuery("ui-check", [&engine, font, screenSize = std::move(screenSize)](const Console::Args& w) {
        if (w.size() != 0 && w.size() != 2) throw ConsoleError("usage: ui-check [WIDTH HEIGHT]");
        Vec2 screen = screenSize ? screenSize() : kReferenceCanvas;
        if (w.size() == 2) {
            try {
                // stof throws different exceptions for text that is no number and for values out
                // of range; both end as one message.
                screen = {std::stof(w[0]), std::stof(w[1])};
            } catch (const std::exception&) {
                throw ConsoleError("ui-check: the size must be two numbers of pixels");
            }
            // Written as a negation so that NaN, which stof accepts, fails as well; 0.5 is also
            // refused.
            if (!(screen.x >= 1 && screen.y >= 1)) throw ConsoleError("ui-check: the size must be positive");
        }
        std::string error;
        // Loaded on first use, so a missing font only fails this command, not the registration.
        if (!font->loaded() && !font->load(kDefaultFont, error)) throw ConsoleError(error);
        const auto problems =
            layoutProblems(engine, Canvas::forScreen(screen),
                           [&](std::string_view t, float px) { return font->width(t, px); });
        if (problems.empty()) return std::string("ok");
        std::string out;
        for (const std::string& p : problems) out += (out.empty() ? "" : " | ") + p;
        return out;
    });
}

}  // namespace ic
