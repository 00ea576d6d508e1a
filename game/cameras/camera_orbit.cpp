/*
 * Keeps a wanted view apart from the actual one: input changes only the wanted angles and
 * distance, and onLateFrame then eases the pivot's rotation and the camera's local Z towards them.
 * onStart must run first, on an object with a parent, because both references are used unchecked
 * every late frame.
 */
#include "game/cameras/camera_orbit.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_layer.hpp"

namespace ic::game {

namespace {

// Normalised linear interpolation along the shorter way round.
Quat nlerp(const Quat& from, const Quat& to, float t) {
    // A quaternion and its negative are the same turn; flipping the sign on a negative dot product
    // avoids the long way round.
    const Quat end = glm::dot(from, to) < 0 ? -to : to;
    return glm::normalize(from * (1 - t) + end * t);
}

}  // namespace

void CameraOrbit::describe(Describe<CameraOrbit>& d) {
    d.field("MouseSensitivity", &CameraOrbit::MouseSensitivity)
        .field("ScrollSensitvity", &CameraOrbit::ScrollSensitvity)
        .field("OrbitDampening", &CameraOrbit::OrbitDampening)
        .field("ScrollDampening", &CameraOrbit::ScrollDampening)
        .field("CameraDisabled", &CameraOrbit::CameraDisabled);
}

void CameraOrbit::onStart() {
    _XForm_Camera = object();
    _XForm_Parent = object().parent();
}

void CameraOrbit::onLateFrame() {
    const float dt = time().deltaTime();
    if (Input* in = engine().service<Input>()) {
        const TouchLayer& layer = in->touchLayer();
        if (layer.keyDown("left shift")) CameraDisabled = !CameraDisabled;
        if (!CameraDisabled) {
            const float mouseX = layer.axis(Input::kMouseX);
            const float mouseY = layer.axis(Input::kMouseY);
            if (mouseX != 0 || mouseY != 0) {
                _LocalRotation.x += mouseX * MouseSensitivity;
                _LocalRotation.y += mouseY * MouseSensitivity;
                if (_LocalRotation.y < 0) _LocalRotation.y = 0;
                if (_LocalRotation.y > 90) _LocalRotation.y = 90;
            }
            // At distance 10 and sensitivity 2, a scroll of 0.1 gives 10 + 0.2 x -3 = 9.4.
            if (const float scroll = layer.axis(Input::kMouseScroll); scroll != 0)
                _CameraDistance = std::clamp(
                    _CameraDistance + (scroll * ScrollSensitvity) * (_CameraDistance * -0.3f), 1.5f, 100.0f);
        }
    }

    const Quat wanted = fromEuler({_LocalRotation.y, _LocalRotation.x, 0});
    Object& pivot = *_XForm_Parent;
    // The cap at 1 keeps a long frame from overshooting; at 0.02 s the default share is 0.2.
    pivot.setRotation(nlerp(pivot.rotation(), wanted, std::min(dt * OrbitDampening, 1.0f)));

    Object& camera = *_XForm_Camera;
    const float z = camera.localPosition().z;
    // Z is negative because the camera sits behind the pivot.
    if (z != -_CameraDistance) {
        const float share = std::min(dt * ScrollDampening, 1.0f);
        camera.setLocalPosition({0, 0, z + (-_CameraDistance - z) * share});
    }
}

IC_REGISTER_COMPONENT(CameraOrbit);

}  // namespace ic::game
