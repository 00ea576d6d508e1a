#pragma once
// The play scenes' heads-up display. For now only its cross-scene statics: the menu
// reads the return requests a level leaves behind. The display itself (panels, pause,
// fail and complete) is built with the level-play screens.

#include <cstdint>

#include "engine/core/type_registry.hpp"

namespace ic::game {

class GameUI : public Component {
public:
    // The display of the current play scene, set when it starts.
    static Ref<GameUI> instance;
    // One-shot request from the next button: open the level list when the menu is next shown.
    static bool ModeRef;
    // 1 once a level was left with the next button; stays 1 for the rest of the run.
    static std::int32_t x;
    // Cleared when a display starts; nothing reads it.
    static bool LoadRef;

    static void describe(Describe<GameUI>& d);
};

}  // namespace ic::game
