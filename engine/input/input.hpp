#pragma once
// Input state as the game reads it: keys by name (held, down this frame, up this
// frame) and named axes. The app layer (window events) and the console feed it;
// the engine calls beginFrame() once per frame, before anything reads it, so
// "down this frame" lasts exactly one frame.
//
// Key names are lower-case words: letters and digits as themselves ("w", "1"),
// "up", "down", "left", "right", "space", "return", "escape", "backquote", "f11".

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ic {

class Input {
public:
    void press(std::string_view key);
    void release(std::string_view key);

    bool keyHeld(std::string_view key) const { return held_.count(key) > 0; }
    bool keyDown(std::string_view key) const { return down_.count(key) > 0; }
    bool keyUp(std::string_view key) const { return up_.count(key) > 0; }

    // Named axes ("Horizontal", "Mouse X", ...). An axis never set reads 0.
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;

    // Ends the previous frame's edges: keys pressed or released since then stay
    // visible as down / up for the coming frame only.
    void beginFrame();

private:
    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> down_, up_;            // edges seen by the current frame
    std::set<std::string, std::less<>> nextDown_, nextUp_;    // edges for the coming frame
    std::map<std::string, float, std::less<>> axes_;
};

}  // namespace ic
