/*
 * Registers a console query that joins the addresses accepted by the engine's Browser. The Browser
 * is looked up at each query, so it need not exist yet when the query is registered.
 */
#include "engine/browser/browser_commands.hpp"

#include <string>

#include "engine/browser/browser.hpp"
#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"

namespace ic {

void addBrowserCommands(Console& console) {
    console.addQuery("opened", [&console](const Console::Args& a) {
        if (!a.empty()) throw ConsoleError("usage: opened");
        std::string out;
        for (const auto& url : console.engine().require<Browser>().opened())
            out += (out.empty() ? "" : " ") + url;
        return out.empty() ? std::string("none") : out;
    });
}

}  // namespace ic
