/*
 * Takes the centre and the facing once in onStart; onFrame only turns about that stored point, so
 * a target that moves later is not followed.
 */
#include "game/cameras/camera_rotate.hpp"

#include "engine/core/engine.hpp"

namespace ic::game {

void CameraRotate::describe(Describe<CameraRotate>& d) {
    d.field("target", &CameraRotate::target).field("speedMod", &CameraRotate::speedMod);
}

void CameraRotate::onStart() {
    point = target->position();
    object().lookAt(point);
}

void CameraRotate::onFrame() { object().rotateAround(point, kUp, time().deltaTime() * 20 * speedMod); }

IC_REGISTER_COMPONENT(CameraRotate);

}  // namespace ic::game
