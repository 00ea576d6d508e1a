#pragma once
// The 3D renderer: OpenGL 3.3 core (or OpenGL ES 3.0 on phones) through libepoxy.
// A frame draws into an off-screen target: the sky gradient, instanced primitives lit
// by the sun (one shadow map) and hemisphere ambient light with distance fog, water,
// particles, then whatever the UI adds; present() copies it to the window. The target
// is what screenshots read, so a screenshot is exactly the frame just drawn.

#include <cstdint>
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

    // Sizes the off-screen targets and draws every camera's view (the sky alone when there
    // is none), at the quality's resolution and samples; then binds the full-size target
    // the UI draws on.
    void drawFrame(Engine& engine, int width, int height);
    // Sizes and binds the target like drawFrame and fills it with one colour: the frame of
    // a screen that an opaque UI panel covers whole, where no view would show.
    void drawBackdrop(int width, int height, const Color& color);
    // Copies the target to the window's framebuffer (of the given pixel size).
    void present(int windowWidth, int windowHeight);
    // The last frame as RGBA rows, top row first.
    bool readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    struct Stats {
        int objects = 0;
        int drawCalls = 0;
        bool shadowMapDrawn = false;  // false when the last frame's map still held
    };
    const Stats& stats() const { return stats_; }
    std::uint32_t targetFramebuffer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

// The shader source with the version line of the context (and ES default precisions), then
// `defines` (lines of #define), then the body: one source for both APIs.
std::string shaderSource(bool gles, const char* body, const std::string& defines = {});

}  // namespace ic
