/*
 * Answers the console word by resolving its one path argument to an object, finding the truck
 * component there and formatting its signed speed. Wrong usage or an object without that component
 * raises a ConsoleError.
 */
#include "engine/vehicle/vehicle_commands.hpp"

#include <string>

#include "engine/console/console.hpp"
#include "engine/core/field.hpp"
#include "engine/core/object.hpp"
#include "engine/vehicle/truck_controller.hpp"

namespace ic {

void addVehicleCommands(Console& console) {
    console.addQuery("speed", [&console](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: speed PATH");
        Object& o = console.resolvePath(a[0]);
        auto* t = o.get<TruckController>();
        if (!t) throw ConsoleError("'" + o.path() + "' has no TruckController");
        return formatFloat(t->speedKmh());
    });
}

}  // namespace ic
