/*
 * Registers console words that feed the Input service and read it back. Handlers check their
 * arguments before changing anything, so a refused command leaves the input as it was. Touch,
 * mouse and key events are only queued or added up here, and their phases, edges and mouse axes
 * appear after the next beginFrame(); an axis set by name can be read at once.
 */
#include "engine/input/input_commands.hpp"

#include <optional>
#include <string>

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_layer.hpp"

namespace ic {

namespace {

float number(const std::string& text, const char* what) {
    float v = 0;
    if (!parseFloat(text, v)) throw ConsoleError(std::string(what) + " must be a number, not '" + text + "'");
    return v;
}

// Negative ids are refused because the touch layer marks a released finger with a negative id.
int touchId(const std::string& text) {
    std::int32_t id = 0;
    if (!parseInt(text, id) || id < 0)
        throw ConsoleError("a touch id is a whole number of 0 or more, not '" + text + "'");
    return id;
}

}  // namespace

void addInputCommands(Console& console) {
    // Looks the service up on each call, so registering the words does not itself need Input.
    const auto input = [&console]() -> Input& { return console.engine().require<Input>(); };
    console.addAction("touch", [input](const Console::Args& a) {
        if (a.size() != 4) throw ConsoleError("usage: touch ID began|moved|stationary|ended X Y");
        const int id = touchId(a[0]);
        TouchPhase phase{};
        if (!parseTouchPhase(a[1], phase))
            throw ConsoleError("a touch phase is began, moved, stationary or ended, not '" + a[1] + "'");
        const float x = number(a[2], "X");
        const float y = number(a[3], "Y");
        // Counts queued events too, so began and moved for one finger can be given within the same
        // frame.
        const bool down = input().fingerDown(id);
        if (phase == TouchPhase::Began && down) throw ConsoleError("touch " + a[0] + " is already down");
        if (phase != TouchPhase::Began && !down)
            throw ConsoleError("touch " + a[0] + " is not down (begin it first)");
        switch (phase) {
            case TouchPhase::Began:
                input().touchDown(id, x, y);
                break;
            case TouchPhase::Moved:
                input().touchMove(id, x, y);
                break;
            // X and Y must still be numbers here, though they are not used.
            case TouchPhase::Stationary:
                break;  // a finger that rests needs no event
            case TouchPhase::Ended:
                input().touchUp(id, x, y);
                break;
        }
    });
    console.addAction("mouse-move", [input](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: mouse-move DX DY");
        input().mouseMotion(number(a[0], "DX"), number(a[1], "DY"));
    });
    console.addAction("mouse-wheel", [input](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: mouse-wheel NOTCHES");
        input().mouseWheel(number(a[0], "NOTCHES"));
    });
    console.addQuery("touches", [input](const Console::Args& a) {
        if (!a.empty()) throw ConsoleError("usage: touches");
        std::string out;
        // A finger that ended this frame is still listed; the next beginFrame() drops it.
        for (const Touch& t : input().touches()) {
            if (!out.empty()) out += ' ';
            out += std::to_string(t.id) + ':' + std::string(touchPhaseName(t.phase)) + ':' +
                   formatFloat(t.position.x) + ':' + formatFloat(t.position.y);
        }
        return out.empty() ? std::string("none") : out;
    });
    console.addQuery("touch-delta", [input](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: touch-delta ID");
        const Touch* t = input().touch(touchId(a[0]));
        if (!t) throw ConsoleError("no touch " + a[0] + " this frame");
        return formatFloat(t->delta.x) + ' ' + formatFloat(t->delta.y);
    });
    console.addQuery("touch-axis", [input](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: touch-axis NAME");
        // Input's own axis plus what the areas add this frame; a name that nothing feeds gives 0.
        return formatFloat(input().touchLayer().axis(a[0]));
    });
    console.addAction("key", [input](const Console::Args& a) {
        if (a.size() != 2 || (a[1] != "down" && a[1] != "up")) throw ConsoleError("usage: key NAME down|up");
        // press() and release() store the name as given, so it is normalised here: "W" and "w"
        // reach the same key.
        const std::optional<std::string> key = Input::keyName(a[0]);
        if (!key) throw ConsoleError("no key is named '" + a[0] + "'");
        if (a[1] == "down")
            input().press(*key);
        else
            input().release(*key);
    });
    console.addAction("axis", [input](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: axis NAME VALUE");
        // The value stays until something sets the axis again; for the three mouse axes, a frame
        // with mouse events replaces it.
        input().setAxis(a[0], static_cast<float>(Console::toNumber(a[1])));
    });
}

}  // namespace ic
