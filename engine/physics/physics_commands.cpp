/*
 * Registers console queries that parse text arguments, look up physics state and return it as
 * text; a wrong argument count, a bad number or an object without a body ends in a ConsoleError.
 */
#include "engine/physics/physics_commands.hpp"

#include <string>

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"

namespace ic {

namespace {

// The count is checked first, so a[0] is there to read. The body must sit on the named object
// itself; parents are not searched.
PhysicsBody& bodyAt(Console& console, const Console::Args& a, const char* usage) {
    if (a.size() != 1) throw ConsoleError(std::string("usage: ") + usage);
    Object& o = console.resolvePath(a[0]);
    auto* b = o.get<PhysicsBody>();
    if (!b) throw ConsoleError("'" + o.path() + "' has no PhysicsBody");
    return *b;
}

float number(const std::string& text) {
    float v = 0;
    if (!parseFloat(text, v)) throw ConsoleError("expected a number, got '" + text + "'");
    return v;
}

}  // namespace

void addPhysicsCommands(Console& console) {
    console.addQuery("kinematic", [&console](const Console::Args& a) {
        return std::string(bodyAt(console, a, "kinematic PATH").isKinematic() ? "true" : "false");
    });
    console.addQuery("velocity", [&console](const Console::Args& a) {
        const Vec3 v = bodyAt(console, a, "velocity PATH").velocity();
        return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
    });
    console.addQuery("ray", [&console](const Console::Args& a) {
        if (a.size() != 7) throw ConsoleError("usage: ray X Y Z DX DY DZ LENGTH");
        const Vec3 origin(number(a[0]), number(a[1]), number(a[2]));
        const Vec3 dir(number(a[3]), number(a[4]), number(a[5]));
        // rayCast normalises the direction, so LENGTH is a distance, not a multiple of it: "0 10 0
        // 0 -2 0 20" reaches down to y = -10. A zero direction or a LENGTH of 0 or less finds
        // nothing.
        auto hit = console.engine().require<PhysicsWorld>().rayCast(origin, dir, number(a[6]));
        return hit ? hit->object->path() + " " + formatFloat(hit->distance) : std::string("none");
    });
}

}  // namespace ic
