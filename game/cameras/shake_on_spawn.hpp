#pragma once
// Shakes a camera when its object appears: put it on a spawned blast (a mine's wreck, an
// impact) with `shake` naming the CameraShake of the view to shake. Left empty, it shakes
// the view that came into play last (`CameraShake.instance`): an impact far from the
// player's truck shakes whichever strike camera is showing.

#include "engine/core/type_registry.hpp"
#include "game/cameras/camera_shake.hpp"

namespace ic::game {

class ShakeOnSpawn : public Component {
public:
    Ref<CameraShake> shake;  // empty: CameraShake.instance

    static void describe(Describe<ShakeOnSpawn>& d);

    void onStart() override;
};

}  // namespace ic::game
