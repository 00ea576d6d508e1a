/*
 * Counts time from each enabling and sizes the fill by the share of the duration that has passed,
 * stopping at full.
 */
#include "game/menu/loading_bar.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace ic::game {

void LoadingBar::describe(Describe<LoadingBar>& d) {
    d.field("fill", &LoadingBar::fill)
        .field("width", &LoadingBar::width)
        .field("seconds", &LoadingBar::seconds);
}

void LoadingBar::onEnable() {
    elapsed_ = 0;
    if (fill) show(0);
}

void LoadingBar::onFrame() {
    elapsed_ += time().deltaTime();
    // A duration of 0 or less shows a full bar and avoids a division by zero.
    show(seconds > 0 ? std::min(elapsed_ / seconds, 1.0f) : 1.0f);
}

void LoadingBar::show(float fraction) {
    fill->size.x = width * fraction;
    // Moving a centred fill by half its size pins its left edge: width 600 at 0.5 gives size 300
    // at x 150, spanning 0 to 300.
    fill->position.x = width * fraction / 2;
}

IC_REGISTER_COMPONENT(LoadingBar);

}  // namespace ic::game
