/*
 * Lets one stored number decide whether the notice shows: the frame step hides the panel while it
 * is 1, and accepting writes that 1.
 */
#include "game/flow/loadingscript.hpp"

#include "engine/core/engine.hpp"
#include "engine/store/store.hpp"
#include "game/flow/links.hpp"
#include "game/flow/progress.hpp"

namespace ic::game {

void loadingscript::describe(Describe<loadingscript>& d) {
    d.field("Menu", &loadingscript::Menu).field("Privacy", &loadingscript::Privacy);
    d.op("WaitforLoad", &loadingscript::WaitforLoad).op("privacy", &loadingscript::privacy);
}

void loadingscript::onFrame() {
    // Checked every frame, so a panel switched on again after acceptance is soon hidden.
    if (engine().require<Store>().getInt(keys::PrivacyPolicy) == 1) Privacy->setActive(false);
}

void loadingscript::WaitforLoad() {
    Store& store = engine().require<Store>();
    // Any value but 0 ends here, so a repeated press does not switch Menu on again.
    if (store.getInt(keys::PrivacyPolicy) != 0) return;
    store.setInt(keys::PrivacyPolicy, 1);
    Privacy->setActive(false);
    Menu->setActive(true);
}

void loadingscript::privacy() { openLink(*this, links::privacy_policy); }

IC_REGISTER_COMPONENT(loadingscript);

}  // namespace ic::game
