/*
 * Binds three console words to the engine's Store, which is looked up anew each time a word runs,
 * not when the words are added. The query answers with a key's value as text; the two actions
 * write one, and a write that fails becomes a ConsoleError naming the key.
 */
#include "engine/store/store_commands.hpp"

#include <string>

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/store/store.hpp"

namespace ic {

namespace {

// A write that did not reach the disk is a bad command, never an "ok".
[[noreturn]] void notSaved(const Store& store, const std::string& key) {
    // Read straight after the failed write, so the reason belongs to it.
    throw ConsoleError("'" + key + "' could not be saved: " + store.saveProblem().value_or("unknown reason"));
}

}  // namespace

void addStoreCommands(Console& console) {
    console.addQuery("pref", [&console](const Console::Args& a) {
        if (a.size() != 1) throw ConsoleError("usage: pref KEY");
        return console.engine().require<Store>().describe(a[0]).value_or("missing");
    });
    console.addAction("pref-set", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: pref-set KEY VALUE");
        Store& store = console.engine().require<Store>();
        if (!store.setInt(a[0], Console::toInt(a[1]))) notSaved(store, a[0]);
    });
    console.addAction("pref-set-text", [&console](const Console::Args& a) {
        if (a.size() != 2) throw ConsoleError("usage: pref-set-text KEY VALUE");
        Store& store = console.engine().require<Store>();
        if (!store.setText(a[0], a[1])) notSaved(store, a[0]);
    });
}

}  // namespace ic
