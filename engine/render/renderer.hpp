#pragma once
// The 3D renderer: OpenGL 3.3 core (or OpenGL ES 3.0 on phones) through libepoxy.
// A frame draws into the window's framebuffer: the sky gradient, instanced primitives lit
// by the sun (shadows from a map of the still casters with the moving ones drawn over a
// copy of it) and hemisphere ambient light with fog by view depth, water,
// particles, then whatever the UI adds. Screenshots read it before the buffers swap, so a
// screenshot is exactly the frame just drawn.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace ic {

class Engine;

// How finely frames are drawn: the quality settings ("render.msaa", "render.shadows",
// "render.resolution_scale") as the renderer takes them.
struct RenderQuality {
    int msaa = 0;               // samples per pixel of the 3D frame: 0 (off), 2 or 4
    int shadows = 1;            // 0 none, 1 hard edges, 2 filtered (softer, larger map)
    float resolutionScale = 1;  // of the window's pixels the 3D frame is drawn at, 0.5 to 1

    bool operator==(const RenderQuality&) const = default;
    // Values out of range brought to the nearest allowed one (samples to 0, 2 or 4).
    RenderQuality clamped() const;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context. `gles`: the context is OpenGL ES 3.0.
    bool init(bool gles, std::string& error);
    // Frees the GL objects while the context is still current.
    void shutdown();

    // Takes effect from the next frame; may be called at any time after init (clamped).
    void setQuality(const RenderQuality& quality);
    const RenderQuality& quality() const;

    // Draws every camera's view (the sky alone when there is none) into the window's
    // framebuffer, which it leaves bound for the UI: straight into it at full resolution
    // without samples, else through an off-screen frame at the quality's size and samples
    // that is resolved and scaled into it. Needs the window's framebuffer to have depth.
    void drawFrame(Engine& engine, int width, int height);
    // Fills the window's framebuffer with one colour instead: the frame of a screen that an
    // opaque UI panel covers whole, where no view would show.
    void drawBackdrop(int width, int height, const Color& color);
    // The frame just drawn (before the buffers are swapped) as RGBA rows, top row first.
    bool readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    struct Stats {
        int objects = 0;
        int drawCalls = 0;
        bool shadowMapDrawn = false;  // false when the last frame's maps still held
        long triangles = 0;           // sent to be drawn into the frame
        long shadowTriangles = 0;     // sent to be drawn into the shadow maps
    };
    const Stats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

// The shader source with the version line of the context (and ES default precisions), then
// `defines` (lines of #define), then the body: one source for both APIs.
std::string shaderSource(bool gles, const char* body, const std::string& defines = {});
// A program from the parts of its vertex and fragment shaders, each joined and given the same
// header by shaderSource; 0 with the compiler's or linker's message in `error` when it fails.
unsigned linkProgram(bool gles, std::initializer_list<const char*> vertex,
                     std::initializer_list<const char*> fragment, std::string& error,
                     const std::string& defines = {});

}  // namespace ic
