#pragma once
// Input state as the game reads it: keys by name (held, down this frame, up this
// frame), named axes, the mouse and touches. The app layer (window events) and
// the console feed it; the engine's frame step calls beginFrame() once per frame,
// before anything reads it, so "down this frame" and touch phases last exactly
// one frame.
//
// Key names are lower-case words: letters and digits as themselves ("w", "1"),
// "up", "down", "left", "right", "space", "return", "escape", "backquote", "f11",
// "left shift".
//
// Touches: the app reports each finger (and the left mouse button as touch 0)
// with touchDown / touchMove / touchUp in screen pixels, Y growing upwards from
// the bottom edge. beginFrame() turns the events since the previous frame into
// one phase per touch: began, moved, stationary or ended. A touch that ends is
// seen as ended for one frame, then it is gone; one that begins and ends between
// two frames is still seen as began, then as ended in the next frame.
//
// The mouse: mouseMotion (pixels) and mouseWheel (notches) add up between frames
// and appear as the axes "Mouse X", "Mouse Y" (pixels x mouseSensitivity, Y up)
// and "Mouse ScrollWheel" (notches x 0.1, away from the player positive) for one
// frame. Without mouse events those axes keep what setAxis gave them.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace ic {

enum class TouchPhase { Began, Moved, Stationary, Ended };

std::string_view touchPhaseName(TouchPhase phase);
// false for an unknown word ("began", "moved", "stationary", "ended").
bool parseTouchPhase(std::string_view word, TouchPhase& out);

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};    // screen pixels, Y up
    Vec2 delta{0};       // movement since the previous frame, pixels
    bool mouse = false;  // the left mouse button standing in for a finger
};

class TouchLayer;

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static constexpr std::string_view kMouseX = "Mouse X";
    static constexpr std::string_view kMouseY = "Mouse Y";
    static constexpr std::string_view kMouseScroll = "Mouse ScrollWheel";

    // The key a word names, case-insensitively, in the form above ("W" gives "w", "Left Shift"
    // "left shift"); nullopt for a word that names no key of a keyboard.
    static std::optional<std::string> keyName(std::string_view word);

    // Keys
    void press(std::string_view key);
    void release(std::string_view key);
    bool keyHeld(std::string_view key) const { return held_.count(key) > 0; }
    bool keyDown(std::string_view key) const { return down_.count(key) > 0; }
    // Every key that went down this frame, by name.
    const std::set<std::string, std::less<>>& keysDown() const { return down_; }
    bool keyUp(std::string_view key) const { return up_.count(key) > 0; }

    // Named axes ("Horizontal", "Mouse X", ...). An axis never set reads 0.
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;

    // Mouse events (app layer).
    void mouseMotion(float dx, float dy);
    void mouseWheel(float notches);
    void setMouseSensitivity(float perPixel) { mouseSensitivity_ = perPixel; }
    float mouseSensitivity() const { return mouseSensitivity_; }

    // Touch events (app layer and console), screen pixels with Y up.
    // `mouse`: the left mouse button as a finger; the touch layer's drags leave it to
    // the mouse axes, which already carry its movement.
    void touchDown(int id, float x, float y, bool mouse = false);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    // Current touches in the order they began.
    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touchCount() const { return touches_.size(); }
    // The touch with this id, or nullptr.
    const Touch* touch(int id) const;
    // The finger is down counting the events not yet resolved by beginFrame().
    bool fingerDown(int id) const;

    // Screen size in pixels (for the touch areas' rectangles).
    void setScreenSize(float width, float height) { screen_ = {width, height}; }
    Vec2 screenSize() const { return screen_; }

    // On-screen touch areas feeding named axes (touch orbit cameras).
    TouchLayer& touchLayer() { return *touchLayer_; }
    const TouchLayer& touchLayer() const { return *touchLayer_; }

    // Ends the previous frame's edges: keys, touch phases and mouse movement since
    // then become visible for the coming frame only; then the touch layer updates.
    void beginFrame();

private:
    struct TouchEvent {
        enum Kind { Down, Move, Up } kind;
        int id;
        Vec2 position;
        bool mouse = false;
    };
    void resolveTouches();

    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> down_, up_;          // edges seen by the current frame
    std::set<std::string, std::less<>> nextDown_, nextUp_;  // edges for the coming frame
    std::map<std::string, float, std::less<>> axes_;

    Vec2 mouseMove_{0};
    float wheel_ = 0;
    bool mouseMoved_ = false;    // mouse events since the previous frame
    bool mouseAxesSet_ = false;  // the current frame's mouse axes came from mouse events
    float mouseSensitivity_ = 0.1f;

    std::vector<Touch> touches_;
    std::vector<TouchEvent> pending_;
    Vec2 screen_{1280, 720};
    std::unique_ptr<TouchLayer> touchLayer_;
};

}  // namespace ic
