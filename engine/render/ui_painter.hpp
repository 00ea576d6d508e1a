#pragma once
// Draws the UI widgets through Dear ImGui's background draw list: panels and images,
// buttons (darker while held, faded when not interactable) and labels in DejaVu Sans.
// Needs an ImGui context; the app layer's ImGui backend puts the lists on screen.

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/font_metrics.hpp"

struct ImFont;

namespace ic {

class Engine;

class UiPainter {
public:
    UiPainter() = default;
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Adds the font to the ImGui atlas (before its first frame). False with a reason.
    bool loadFont(const std::filesystem::path& ttf, std::string& error);
    // Draws every active widget for a screen of `screen` points (the ImGui display size).
    void draw(Engine& engine, Vec2 screen);
    // Frees image textures while the GL context is current.
    void shutdown();

private:
    struct Texture {
        unsigned id = 0;
        bool failed = false;
    };
    const Texture& texture(Engine& engine, const std::string& file, const std::string& widget);

    ImFont* font_ = nullptr;
    std::map<std::string, Texture, std::less<>> textures_;
};

}  // namespace ic
