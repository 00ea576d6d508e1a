/*
 * Lines are stored whether or not echo is on, and clearing also rewinds the cursor, which would
 * otherwise point past the emptied buffer.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace ic {

void Log::write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::error(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::clear() {
    lines_.clear();
    cursor_ = 0;
}

}  // namespace ic
