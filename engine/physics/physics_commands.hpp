#pragma once
// Console words for physics:
//   kinematic PATH     true or false: the PhysicsBody on the object is kinematic
//   velocity PATH      its body's world velocity "x y z" in m/s
//   ray X Y Z DX DY DZ LENGTH   the object hit, "PATH distance", or "none"

namespace ic {

class Console;

void addPhysicsCommands(Console& console);

}  // namespace ic
