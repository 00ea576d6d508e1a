/*
 * The turn is a constant, so 36 frames make one full revolution.
 */
#include "game/traffic/rotate_tyre.hpp"

#include "engine/core/object.hpp"

namespace ic::game {

void RotateTyre::onFrame() { object().rotate({0, 0, -10}); }

IC_REGISTER_COMPONENT(RotateTyre);

}  // namespace ic::game
