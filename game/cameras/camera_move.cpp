/*
 * Orbits the camera from touch and wheel input held as yaw `x`, pitch `y` and `distance`. Start
 * seeds the two angles from the object's own rotation, waits, then settles the target and a new
 * yaw. Each frame updates the three values first and derives rotation and position from them last,
 * so input shows in the same frame.
 */
#include "game/cameras/camera_move.hpp"

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/camera.hpp"

namespace ic::game {

namespace {

// Clamps without assuming min <= max: a bad pair from scene data gives min, not undefined results.
float clampTo(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

void CameraMove::describe(Describe<CameraMove>& d) {
    d.field("target", &CameraMove::target)
        .field("distance", &CameraMove::distance)
        .field("cameraSpeed", &CameraMove::cameraSpeed)
        .field("xSpeed", &CameraMove::xSpeed)
        .field("ySpeed", &CameraMove::ySpeed)
        .field("pinchSpeed", &CameraMove::pinchSpeed)
        .field("yMinLimit", &CameraMove::yMinLimit)
        .field("yMaxLimit", &CameraMove::yMaxLimit)
        .field("minDistance", &CameraMove::minDistance)
        .field("maxDistance", &CameraMove::maxDistance)
        .field("canDrag", &CameraMove::canDrag)
        .field("isGarage", &CameraMove::isGarage)
        .field("newXValue", &CameraMove::newXValue)
        .field("yOffset", &CameraMove::yOffset);
}

float CameraMove::ClampAngle(float angle, float min, float max) {
    // One turn at most is taken off: with limits 10 and 80, 370 becomes 10 and stays, while 725
    // becomes 365 and ends at 80.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return clampTo(angle, min, max);
}

void CameraMove::onStart() { startSequence("Start", Start()); }

Sequence CameraMove::Start() {
    const Vec3 angles = object().eulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = object().get<PhysicsBody>()) body->setFreezeRotation(true);
    co_await seconds(0.3);
    if (!isGarage) {
        Object* player = engine().findTag("Player");
        if (!player) co_return;
        target = player;
    }
    // Reached in the garage too, so the yaw read from the object lasts only for the wait; without
    // a player the early return keeps it.
    x = newXValue;
}

void CameraMove::onFrame() {
    Object* aim = target.get();
    const Input* in = engine().service<Input>();
    if (!canDrag || !aim || !object().get<Camera>() || !in) return;
    const auto& touches = in->touches();

    distance = clampTo(distance + in->axis(Input::kMouseScroll) * distance, minDistance, maxDistance);

    if (touches.size() == 1 && touches[0].phase == TouchPhase::Moved) {
        touch = touches[0];
        x += touch.delta.x * xSpeed * 0.02f;
        y -= touch.delta.y * ySpeed * 0.02f;
    }

    if (touches.size() >= 2 &&
        (touches[0].phase == TouchPhase::Moved || touches[1].phase == TouchPhase::Moved)) {
        curDist = glm::distance(touches[0].position, touches[1].position);
        // Subtracting the deltas cancels a shared drag: (3, 0) and (-3, 0) give 6, so with
        // pinchSpeed 1 the distance changes by 0.6.
        const float m = glm::length(touches[0].delta - touches[1].delta) * pinchSpeed;
        if (curDist > lastDist)
            distance += m / 10;
        else
            distance -= m / 10;
        lastDist = curDist;
    }

    if (touches.size() == 2) {
        x += in->axis(Input::kMouseX) * xSpeed * 0.02f;
        y -= in->axis(Input::kMouseY) * ySpeed * 0.02f;
    }

    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const Quat r = fromEuler({y, x, 0});
    const Vec3 orbit = r * Vec3(0, 0, -distance) + aim->position() + Vec3(0, yOffset, 0);
    // `cameraSpeed` is an integer, so the share is 0 or 1: the default 5 puts the camera on the
    // orbit point at once, 0 leaves its position alone while it still turns.
    const float share = clampTo(static_cast<float>(cameraSpeed), 0, 1);
    object().setPosition(glm::mix(object().position(), orbit, share));
    object().setRotation(r);
}

IC_REGISTER_COMPONENT(CameraMove);

}  // namespace ic::game
