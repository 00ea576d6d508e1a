/*
 * Adds `z` unscaled each frame: 6 gives a full turn in 60 frames, and a negative value reverses
 * it.
 */
#include "game/traffic/round_rotatation.hpp"

#include "engine/core/object.hpp"

namespace ic::game {

void RoundRotatation::describe(Describe<RoundRotatation>& d) { d.field("z", &RoundRotatation::z); }

void RoundRotatation::onFrame() { object().rotate({0, 0, z}); }

IC_REGISTER_COMPONENT(RoundRotatation);

}  // namespace ic::game
