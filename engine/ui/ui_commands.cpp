/*
 * Two console words on scene objects: press goes through Button::press and passes on the reason
 * when it refuses, text reads a label's current text. A wrong argument count or a missing
 * component becomes a ConsoleError.
 */
#include "engine/ui/ui_commands.hpp"

#include <string>

#include "engine/console/console.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

void addUiCommands(Console& console) {
    console.addAction("press", [&console](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: press PATH");
        Object& o = console.resolvePath(a[0]);
        auto* button = o.get<Button>();
        if (!button) throw ConsoleError("'" + o.path() + "' has no Button");
        std::string why;
        if (!button->press(&why)) throw ConsoleError(why);
    });
    console.addQuery("text", [&console](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: text TARGET.FIELD");
        Object* o = console.referencedObject(a[0]);
        // An empty reference is an answer, not an error, unlike an object without a Label.
        if (!o) return std::string("none");
        auto* label = o->get<Label>();
        if (!label) throw ConsoleError("'" + o->path() + "' has no Label");
        return label->text;
    });
}

}  // namespace ic
