#pragma once
// The touch-input layer for touch orbit cameras: rectangles of the screen whose
// drags feed named axes. A finger that lands inside an area belongs to it until it
// lifts (even when it slides out); its movement each frame, times the area's
// sensitivity, is the area's X and Y axes. Two fingers in one area pinch: the
// change of their spread feeds the area's zoom axis. An area may also stand for a
// key: a tap in it reads as that key going down this frame. A stick area (an on-screen
// steering wheel or joystick) reports where its finger is instead of how it moved: the
// offset from where the finger landed, over half the area's size, -1..1 on each axis,
// held while the finger stays down (the mouse's stand-in touch counts here).
//
// axis() and keyDown() add the real mouse and keyboard, so the same camera works
// on a desktop: axis("Mouse X") is the areas' drag plus Input's "Mouse X". The
// mouse's stand-in touch is not counted as a drag (its movement is already in the
// mouse axes), but its click in an area is a tap.
// Input owns one (Input::touchLayer()) and updates it at the end of beginFrame().

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.hpp"

namespace ic {

class TouchLayer {
public:
    struct Area {
        std::string name;
        // Normalised screen rectangle: 0..1 from the bottom-left corner.
        Vec2 min{0, 0};
        Vec2 max{1, 1};
        std::string xAxis = std::string(Input::kMouseX);
        std::string yAxis = std::string(Input::kMouseY);
        std::string zoomAxis = std::string(Input::kMouseScroll);
        float sensitivity = 0.1f;       // axis units per pixel of drag
        float zoomSensitivity = 0.01f;  // axis units per pixel of pinch spread
        std::string tapKey;             // empty: taps are no key
        bool stick = false;             // report the finger's offset, not its movement
    };

    explicit TouchLayer(Input& input) : input_(input) {}

    void addArea(Area area);
    // false when there is no area of that name.
    bool removeArea(std::string_view name);
    const std::vector<Area>& areas() const { return areas_; }

    void update();

    float axis(std::string_view name) const;
    bool keyDown(std::string_view key) const;
    // Fingers currently held by the area.
    int fingers(std::string_view area) const;

private:
    struct Held {
        int touchId;
        std::size_t area;
        Vec2 landed{0, 0};  // where the finger came down
    };
    bool inside(const Area& a, Vec2 position) const;

    Input& input_;
    std::vector<Area> areas_;
    std::vector<Held> held_;
    std::vector<std::pair<std::string, float>> axes_;  // this frame's values
    std::vector<std::string> taps_;                    // keys tapped this frame
};

}  // namespace ic
