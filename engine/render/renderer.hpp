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

    // Sizes the off-screen target, binds it and draws every camera's view (the sky alone
    // when there is none). The target stays bound for the UI.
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
    };
    const Stats& stats() const { return stats_; }
    std::uint32_t targetFramebuffer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

// The shader source with the version line of the context (and ES default precisions).
std::string shaderSource(bool gles, const char* body);

}  // namespace ic
