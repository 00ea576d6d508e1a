/*
 * Adds a console query that resolves an object path and reports one reading of its ParticleEffect
 * as text. A wrong argument count, a missing component or an unknown reading each throws a
 * ConsoleError.
 */
#include "engine/effects/effect_commands.hpp"

#include <string>

#include "engine/console/console.hpp"
#include "engine/core/object.hpp"
#include "engine/effects/particle_effect.hpp"

namespace ic {

void addEffectCommands(Console& console) {
    console.addQuery("effect", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: effect PATH particles|playing|finished");
        Object& o = console.resolvePath(a[0]);
        auto* e = o.get<ParticleEffect>();
        if (!e) throw ConsoleError("'" + o.path() + "' has no ParticleEffect");
        if (a[1] == "particles") return std::to_string(e->particles().size());
        // Wrapped in std::string because every return in the lambda must have one type.
        if (a[1] == "playing") return std::string(e->playing() ? "true" : "false");
        if (a[1] == "finished") return std::string(e->finished() ? "true" : "false");
        throw ConsoleError("effect answers particles, playing or finished, not '" + a[1] + "'");
    });
}

}  // namespace ic
