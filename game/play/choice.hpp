#pragma once
// The menu's choices reach the play scenes as 1-based numbers in static fields, which a script or a
// wired call can set to anything. A set-up step that picks a list element by one first asks
// choiceFits: a number outside the list skips that step with one log line, and the rest of the
// set-up runs.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"

namespace ic::game {

inline bool choiceFits(const Component& who, std::string_view valueName, std::int32_t value,
                       std::string_view listName, int count) {
    if (value >= 1 && value <= count) return true;
    who.log().write(std::string(who.typeName()) + ": " + std::string(valueName) + " " +
                    std::to_string(value) + " is outside " + std::string(listName) + " (" +
                    std::to_string(count) + " elements); skipped");
    return false;
}

}  // namespace ic::game
