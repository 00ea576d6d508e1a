#pragma once
// Console words for particle effects:
//   effect PATH particles|playing|finished   the ParticleEffect on the object: how many
//                                            particles live now, or true/false

namespace ic {

class Console;

void addEffectCommands(Console& console);

}  // namespace ic
