#pragma once
// Shows and hides panels from a button, for screens whose switching is pure scene
// content (the settings panel and its way back).

#include "engine/core/type_registry.hpp"

namespace ic::game {

class PanelSwitch : public Component {
public:
    List<Ref<Object>> show;
    List<Ref<Object>> hide;

    static void describe(Describe<PanelSwitch>& d);

    // Hides `hide`, then shows `show`.
    void Apply();
};

}  // namespace ic::game
