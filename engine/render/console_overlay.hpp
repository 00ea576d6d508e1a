#pragma once
// The in-game console: a Dear ImGui panel over the top of the game window. Lines the
// player enters are queued; the game loop runs them between frames (a time command
// steps frames, which cannot happen inside a frame's drawing).

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

struct ImFont;

namespace ic {

class ConsoleOverlay {
public:
    // Adds the panel's font to the ImGui atlas (before its first frame). False with a reason.
    bool loadFont(const std::filesystem::path& ttf, std::string& error);

    bool open() const { return open_; }
    void toggle();

    // Draws the panel when open (inside an ImGui frame).
    void draw();
    // Lines entered since the previous call, in order.
    std::vector<std::string> takeEntered();
    // A line of the panel's history (answers, errors, log lines).
    void print(std::string line);

private:
    ImFont* font_ = nullptr;
    bool open_ = false;
    bool focus_ = false;
    bool scroll_ = false;
    char input_[512] = {};
    std::deque<std::string> history_;
    std::vector<std::string> entered_;
};

}  // namespace ic
