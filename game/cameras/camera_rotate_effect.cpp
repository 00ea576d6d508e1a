/*
 * Moves in local steps and turns back to the target each frame, while the delayed StopIt call
 * clears the way for pure circling by setting `stop`.
 */
#include "game/cameras/camera_rotate_effect.hpp"

#include "engine/core/engine.hpp"

namespace ic::game {

void CameraRotateEffect::describe(Describe<CameraRotateEffect>& d) {
    d.field("speed", &CameraRotateEffect::speed).field("target", &CameraRotateEffect::target);
    d.op("StopIt", &CameraRotateEffect::StopIt);
}

void CameraRotateEffect::onStart() {
    target = object().parent();
    stop = false;
    invoke("StopIt", 4.2);
}

void CameraRotateEffect::onFrame() {
    const float dt = time().deltaTime();
    object().translate({speed * dt, 0, 0});
    if (!stop) object().translate({0, 0, -1.05f * dt});
    // Facing the target after moving keeps the next sideways step at right angles to it, which
    // bends straight steps into a circle.
    object().lookAt(target->position());
}

void CameraRotateEffect::StopIt() { stop = true; }

IC_REGISTER_COMPONENT(CameraRotateEffect);

}  // namespace ic::game
