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
    bool help = false;
};

// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

}  // namespace ic::app
