#pragma once
// Console words for vehicles:
//   speed PATH         the TruckController's speed along its forward axis in km/h

namespace ic {

class Console;

void addVehicleCommands(Console& console);

}  // namespace ic
