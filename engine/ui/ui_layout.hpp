#pragma once
// Layout of the screen canvas, shared by drawing and hit-testing (which also runs
// headless). The canvas is the 1280 x 720 reference scaled uniformly to fit the
// screen; its longer side stretches, so anchors at the edges stay at the edges.
// Canvas points are reference pixels from the bottom-left corner, Y up.

#include <functional>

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

// The button a tap at a canvas point lands on: the front-most active button whose
// rectangle holds it, or nullptr when there is none or an active ModalLayer lies in
// front of it (a layer takes every tap behind it, wherever it lands).
Button* buttonAt(const Engine& engine, const Canvas& canvas, Vec2 point);

}  // namespace ic
