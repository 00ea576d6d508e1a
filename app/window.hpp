#pragma once
// The desktop game window (SDL2): the GL context, events turned into Input calls and
// taps, the renderer, the UI painter and the console overlay. Only this layer knows
// SDL; a phone build replaces it and keeps everything below app/.

#include <functional>
#include <memory>
#include <string>

#include "app/render_settings.hpp"
#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace ic {
class Engine;
class Input;
class Console;
}  // namespace ic

namespace ic::app {

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool visible = true;
    RenderSettings render;
};

class GameWindow {
public:
    GameWindow(Engine& engine, Input& input);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and its GL context (OpenGL 3.3 core or OpenGL ES 3.0), logs
    // "render: " and the API and version it got, and offers the renderer as a service (its
    // quality can change at run time); false with a reason.
    bool open(const WindowConfig& config, std::string& error);

    // Feeds the events since the previous call to Input and the UI. False once the player
    // has asked to close the window.
    bool pumpEvents();
    // Draws the frame (the engine's draw callback, between after-frame hooks and end of frame).
    void draw();
    // Puts the frame just drawn on screen.
    void present();
    // Writes the frame just drawn as a PNG (drawn again if it has been shown).
    bool screenshot(const std::string& file, std::string& error);
    // Blocks until the GPU has finished the frame (benchmarks).
    void finish() const;
    // The window's size in pixels.
    Vec2 size() const;
    // Full screen (the desktop's size) or the window.
    void setFullscreen(bool on);
    // What F11 does; by default it switches full screen and back.
    void onFullscreenKey(std::function<void()> handler);
    // What the latest frame drew.
    const Renderer::Stats& renderStats() const;

    // The in-game console: runs the lines the player entered since the previous call.
    void runConsoleLines(Console& console);

    // Wall clock, seconds.
    static double now();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ic::app
