/*
 * Keeps a list of which pointer landed on which button and rewrites the buttons' `held` flags from
 * it after every change. A tap needs down() and up() to find the same button.
 */
#include "engine/ui/tap_router.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

bool TapRouter::down(int pointer, Vec2 point, const Canvas& canvas) {
    // A pointer has at most one entry, even if a second down arrives without an up.
    std::erase_if(held_, [&](const Held& h) { return h.pointer == pointer; });
    Button* button = buttonAt(engine_, canvas, point);
    if (!button) {
        refreshHeld();
        return false;
    }
    held_.push_back({pointer, Ref<Button>(button)});
    refreshHeld();
    return true;
}

void TapRouter::up(int pointer, Vec2 point, const Canvas& canvas) {
    Button* pressed = nullptr;
    for (const Held& h : held_)
        if (h.pointer == pointer) pressed = h.button.get();
    // Removed before the press, so press() runs with this finger already let go.
    std::erase_if(held_, [&](const Held& h) { return h.pointer == pointer; });
    refreshHeld();
    // A refused press (not interactable) is ordinary play: nothing to report.
    if (pressed && buttonAt(engine_, canvas, point) == pressed) pressed->press();
}

void TapRouter::releaseAll() {
    held_.clear();
    refreshHeld();
}

void TapRouter::refreshHeld() {
    // Clearing all flags and setting them from the list keeps a button under two fingers held
    // until both lift.
    engine_.forEachObject([](Object& o) {
        for (const auto& c : o.components())
            if (auto* b = dynamic_cast<Button*>(c.get())) b->held = false;
    });
    for (const Held& h : held_)
        if (Button* b = h.button.get()) b->held = true;
}

}  // namespace ic
