/*
 * Converts the integer `Speed` to float before scaling by frame time; 45 over 0.02 s turns 0.9
 * degrees.
 */
#include "game/traffic/truckrotation.hpp"

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

namespace ic::game {

void truckrotation::describe(Describe<truckrotation>& d) { d.field("Speed", &truckrotation::Speed); }

void truckrotation::onFrame() { object().rotate({0, static_cast<float>(Speed) * time().deltaTime(), 0}); }

IC_REGISTER_COMPONENT(truckrotation);

}  // namespace ic::game
