/*
 * Lets the console read and set an Animator's flags. Two queries and one action check their
 * argument count, then share one lookup that turns a path and a flag name into an Animator known
 * to have that flag.
 */
#include "engine/anim/anim_commands.hpp"

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/console/console.hpp"
#include "engine/core/field.hpp"
#include "engine/core/object.hpp"

namespace ic {

namespace {

// Throws ConsoleError if the object has no Animator or the Animator lacks the flag, so callers use
// the result untested.
Animator& animator(Console& console, const std::string& path, const std::string& flag) {
    Object& o = console.resolvePath(path);
    auto* a = o.get<Animator>();
    if (!a) throw ConsoleError("'" + o.path() + "' has no Animator");
    if (!a->hasFlag(flag))
        throw ConsoleError("the Animator on '" + o.path() + "' has no flag '" + flag + "'");
    return *a;
}

}  // namespace

// The handlers capture the console by reference, so it must outlive them.
void addAnimCommands(Console& console) {
    console.addQuery("anim", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: anim PATH FLAG");
        return std::string(animator(console, a[0], a[1]).getBool(a[1]) ? "true" : "false");
    });
    console.addQuery("anim-progress", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: anim-progress PATH FLAG");
        return formatFloat(animator(console, a[0], a[1]).progress(a[1]));
    });
    console.addAction("anim-set", [&console](const Console::Args& a) {
        if (a.size() != 3 || (a[2] != "true" && a[2] != "false"))
            throw ConsoleError("usage: anim-set PATH FLAG true|false");
        animator(console, a[0], a[1]).setBool(a[1], a[2] == "true");
    });
}

}  // namespace ic
