#pragma once
// Draws the UI widgets through Dear ImGui's background draw list: panels and images,
// buttons (darker while held, faded when not interactable) and labels in DejaVu Sans.
// Needs an ImGui context; the app layer's ImGui backend puts the lists on screen.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/font_metrics.hpp"
#include "engine/ui/ui_layout.hpp"

struct ImFont;
struct ImDrawList;

namespace ic {

class Engine;

class UiPainter {
public:
    UiPainter() = default;
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Adds the font to the ImGui atlas (before its first frame). False with a reason.
    bool loadFont(const std::filesystem::path& ttf, std::string& error);
    // Brings the draw list up to date for a screen of `screen` points (the ImGui display
    // size), before the 3D frame: the colour of an opaque panel covering the whole screen,
    // when there is one, so that nothing behind it is drawn.
    std::optional<Color> prepare(const Engine& engine, Vec2 screen);
    // Draws the widgets that show (in front of that panel), as prepare() left them.
    void draw(Engine& engine, Vec2 screen);
    // Frees image textures while the GL context is current.
    void shutdown();

private:
    struct Texture {
        unsigned id = 0;
        bool failed = false;
    };
    const Texture& texture(Engine& engine, const std::string& file, const std::string& widget);
    // A 1 x 1 white texture read without filtering: plain fills and outlines are drawn with it
    // rather than the font atlas's white texel, whose filtered reads cost the software
    // renderer four times as much on every pixel of the HUD's large buttons.
    unsigned plainTexture();
    // Fills and outlines are one colour: while they are drawn Dear ImGui's program (colour times
    // a texture read) gives way to one that only passes the colour on, the same value without a
    // texture read on every pixel. Switched by draw-list callbacks, so it holds exactly between
    // them; ImGui's own state comes back through its reset callback.
    void usePlainProgram(ImDrawList& list);
    void useImGuiProgram(ImDrawList& list);
    void bindPlainProgram();

    UiDrawList list_;
    ImFont* font_ = nullptr;
    std::map<std::string, Texture, std::less<>> textures_;
    unsigned plain_ = 0;
    unsigned plainProgram_ = 0;
    int plainProjection_ = -1;
    bool plainFailed_ = false;  // ImGui's program then draws the fills, as before
    bool plainReported_ = false;
    bool plainActive_ = false;  // while the list being built is drawn with the plain program
};

}  // namespace ic
