#include "app/game_loop.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/options.hpp"
#include "app/window.hpp"
#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"

namespace ic::app {

namespace {

// Scripted and recorded runs step the same fixed frame as headless runs.
constexpr double kFixedFrame = 1.0 / 60.0;
// A hitch in real play never moves the game by more than this.
constexpr double kMaxFrame = 0.1;

// Processor time of the whole process (every thread, the software renderer's too), seconds:
// unlike the wall clock, hardly changed by other programs on the same cores.
double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

int takeScreenshot(GameWindow& window, const FrameStep& frame, const Options& options) {
    const auto frames = std::max<long>(1, static_cast<long>(std::ceil(options.at / kFixedFrame - 1e-9)));
    for (long i = 0; i < frames; ++i) {
        window.pumpEvents();
        frame(kFixedFrame);
    }
    std::string error;
    if (!window.screenshot(options.screenshot, error)) {
        std::fprintf(stderr, "iron-convoy: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int benchmark(GameWindow& window, const FrameStep& frame, const Options& options) {
    constexpr int kWarmUp = 10;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(options.benchFrames));
    long shadowMaps = 0, triangles = 0, shadowTriangles = 0;
    double processorStart = 0;
    for (long i = 0; i < kWarmUp + options.benchFrames; ++i) {
        if (i == kWarmUp) processorStart = processorSeconds();
        const double start = GameWindow::now();
        window.pumpEvents();
        frame(kFixedFrame);
        window.present();
        window.finish();
        if (i < kWarmUp) continue;
        ms.push_back((GameWindow::now() - start) * 1000);
        const Renderer::Stats& drawn = window.renderStats();
        shadowMaps += drawn.shadowMapDrawn ? 1 : 0;
        triangles += drawn.triangles;
        shadowTriangles += drawn.shadowTriangles;
    }
    const double processorMs = (processorSeconds() - processorStart) * 1000 / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1) + 0.5))];
    };
    std::printf(
        "render benchmark: %zu frames of %d objects in %d draw calls, median %.2f ms, 95th percentile "
        "%.2f ms, worst %.2f ms, processor %.2f ms a frame, shadow map drawn in %ld frames, %ld triangles "
        "a frame (%ld into shadow maps)\n",
        ms.size(), window.renderStats().objects, window.renderStats().drawCalls, at(0.5), at(0.95), ms.back(),
        processorMs, shadowMaps, triangles / static_cast<long>(ms.size()),
        shadowTriangles / static_cast<long>(ms.size()));
    return 0;
}

int play(GameWindow& window, Console& console, const FrameStep& frame) {
    double last = GameWindow::now();
    while (window.pumpEvents()) {
        const double now = GameWindow::now();
        const double dt = std::clamp(now - last, 0.0, kMaxFrame);
        last = now;
        frame(dt);
        window.present();
        window.runConsoleLines(console);
    }
    return 0;
}

}  // namespace

int runWindowed(Engine&, GameWindow& window, Console& console, FrameStep& step, const Options& options,
                const std::string& script) {
    // Game state only: the drawing happens inside the engine's frame.
    const FrameStep frame = step;
    if (!options.screenshot.empty()) return takeScreenshot(window, frame, options);
    if (options.benchFrames > 0 && options.script.empty()) return benchmark(window, frame, options);
    if (!options.script.empty() || options.console) {
        // Console time commands step the window too: every frame is drawn and shown.
        step = [&window, frame](double dt) {
            window.pumpEvents();
            frame(dt);
            window.present();
        };
        if (options.console) {
            console.runInteractive(std::cin, std::cout);
            return 0;
        }
        std::istringstream in(script);
        const int code = console.runScript(in, std::cout, options.script);
        // The script sets up the moment to measure; a script that failed measures nothing.
        if (code != 0 || options.benchFrames == 0) return code;
        return benchmark(window, frame, options);
    }
    return play(window, console, frame);
}

}  // namespace ic::app
