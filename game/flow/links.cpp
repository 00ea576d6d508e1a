/*
 * Turns a setting's name into a web address and hands it to the browser, with both services looked
 * up on each call.
 */
#include "game/flow/links.hpp"

#include <string>

#include "engine/browser/browser.hpp"
#include "engine/core/engine.hpp"
#include "engine/settings/settings.hpp"

namespace ic::game {

void openLink(const Component& from, std::string_view setting) {
    Engine& engine = from.engine();
    auto* settings = engine.service<Settings>();
    auto* browser = engine.service<Browser>();
    // A missing Settings service, a missing setting and an empty text all end in the same error
    // line.
    const auto url = settings ? settings->getText(setting) : std::nullopt;
    if (!url || url->empty()) {
        engine.log().error(std::string(from.typeName()) + ": no web address in the setting " +
                           std::string(setting));
        return;
    }
    if (browser) browser->open(*url);
}

}  // namespace ic::game
