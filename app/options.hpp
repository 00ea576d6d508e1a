#pragma once
// Command-line options of the iron-convoy executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ic::app {

struct Options {
    bool headless = false;
    bool console = false;  // commands from standard input
    std::string script;    // commands from a file
    std::string profile;   // data directory (store)
    std::string settings;  // extra settings file
    std::string scene;     // start here instead of build number 0
    std::string content;   // content root
    std::uint64_t seed = 1;
    std::string screenshot;  // windowed: write this PNG after `at` seconds of game time, then exit
    double at = 0;
    std::int64_t benchFrames = 0;  // windowed: time this many frames, print the figures, exit
    int benchPhysics = 0;          // headless physics benchmark: this many fixed steps, then exit
    std::string renderApi;         // "gl33" or "gles3": over the render.api setting
    bool help = false;
};

// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

}  // namespace ic::app
