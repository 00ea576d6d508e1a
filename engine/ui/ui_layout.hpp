#pragma once
// Layout of the screen canvas, shared by drawing and hit-testing (which also runs
// headless). The canvas is the 1280 x 720 reference scaled uniformly to fit the
// screen; its longer side stretches, so anchors at the edges stay at the edges.
// Canvas points are reference pixels from the bottom-left corner, Y up.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.hpp"

namespace ic {

class Engine;
class Object;
class Widget;
class Button;

inline constexpr Vec2 kReferenceCanvas{1280, 720};

struct UiRect {
    Vec2 min{0};
    Vec2 max{0};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 size() const { return max - min; }
};

struct Canvas {
    Vec2 size = kReferenceCanvas;  // reference pixels
    float scale = 1;               // screen pixels per reference pixel

    // For a screen of the given size in pixels.
    static Canvas forScreen(Vec2 screenPixels);
    // A screen pixel (Y up) as a canvas point.
    Vec2 toCanvas(Vec2 screen) const { return screen / scale; }
};

// A widget's rectangle: anchored in its nearest ancestor widget's rectangle, else the canvas.
UiRect widgetRect(const Widget& widget, const Canvas& canvas);

// Every widget active in the hierarchy, back to front: a parent before its children,
// siblings by `order` (ties: scene order), within one object in component order.
void forEachWidget(const Engine& engine, const Canvas& canvas,
                   const std::function<void(const Widget&, const UiRect&)>& fn);

enum class WidgetKind { Image, Button, Label, ModalLayer, Other };

// What the UI draws, back to front as forEachWidget gives it, kept from frame to frame for
// the painter. The walk over the scene (sorting, telling the kinds apart) runs again only
// when a widget went live or stopped being live (activation does both), or a widget's draw
// order or parent changed; rectangles are placed afresh every frame, since game code moves
// and resizes widgets.
class UiDrawList {
public:
    struct Item {
        const Widget* widget = nullptr;
        WidgetKind kind = WidgetKind::Other;
        UiRect rect;
    };

    // Brings the list up to date for this frame; true when the walk ran again.
    bool update(const Engine& engine, const Canvas& canvas);
    // The items that show: those in front of the front-most opaque plain image covering the
    // whole canvas (that image is the backdrop), else all of them.
    std::span<const Item> shown() const;
    // The colour of that covering image: nothing behind the UI needs drawing.
    std::optional<Color> backdrop() const;
    // Forces the next update to walk the scene (a scene's objects were replaced wholesale).
    void invalidate() { generation_ = kNever; }

private:
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    struct Source {
        const Object* parent;
        std::int32_t order;
        int parentItem;  // the item whose rectangle holds this one, or -1 for the canvas
    };
    bool stale() const;

    std::uint64_t generation_ = kNever;
    const Engine* engine_ = nullptr;
    std::vector<Item> items_;
    std::vector<Source> sources_;
    std::size_t firstShown_ = 0;
    std::optional<Color> backdrop_;
};

// The button a tap at a canvas point lands on: the front-most active button whose
// rectangle holds it, or nullptr when there is none or an active ModalLayer lies in
// front of it (a layer takes every tap behind it, wherever it lands).
Button* buttonAt(const Engine& engine, const Canvas& canvas, Vec2 point);

}  // namespace ic
