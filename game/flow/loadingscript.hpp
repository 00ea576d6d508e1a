#pragma once
// The privacy notice: shown until the player accepts it once; the acceptance is kept
// in the store.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class loadingscript : public Component {
public:
    // What becomes visible on the first accept.
    Ref<Object> Menu;
    // The notice panel.
    Ref<Object> Privacy;

    static void describe(Describe<loadingscript>& d);

    void onFrame() override;

    // The notice's accept button.
    void WaitforLoad();
    // The privacy-policy link.
    void privacy();
};

}  // namespace ic::game
