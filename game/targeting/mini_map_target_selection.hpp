#pragma once
// Moves the mini-map camera 2 m along its own downward axis in every frame it runs,
// whatever the frame length or time scale (so also while the game is paused). The
// scene turns that into a steady view: see the target panel in the attack scene.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class MiniMapTargetSelection : public Component {
public:
    Ref<Object> MiniMapCamera;

    static void describe(Describe<MiniMapTargetSelection>& d);

    void onFrame() override;

    void ChangePositionX();  // does nothing
    void ChangePositionZ();  // does nothing
};

}  // namespace ic::game
