/*
 * Starts one shake when the component starts, on the CameraShake it was given or else the shared
 * instance.
 */
#include "game/cameras/shake_on_spawn.hpp"

namespace ic::game {

void ShakeOnSpawn::describe(Describe<ShakeOnSpawn>& d) { d.field("shake", &ShakeOnSpawn::shake); }

void ShakeOnSpawn::onStart() {
    if (shake.empty())
        CameraShake::instance->StratShakeCamera();
    else
        shake->StratShakeCamera();
}

IC_REGISTER_COMPONENT(ShakeOnSpawn);

}  // namespace ic::game
