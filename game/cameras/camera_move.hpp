#pragma once
// A camera on a sphere around a target: one finger (or two) turns the view, a pinch or
// the scroll wheel changes the distance, the pitch stays between two limits.
//
// In the garage (`isGarage`) it orbits the target of the scene data; elsewhere it finds
// the player's vehicle by the tag "Player" 0.3 s after it starts, and starts its yaw from
// `newXValue`. It does nothing while `canDrag` is false, without a target or without a
// Camera on its object. Input comes straight from the engine: touches 0 and 1 (the mouse
// button is touch 0) and the axes "Mouse X", "Mouse Y" and "Mouse ScrollWheel".
//
// The zoom by wheel is clamped to [minDistance, maxDistance]; a pinch is not, until the
// wheel step of the next frame. `lastDist` is kept between gestures, so the first pinch
// step compares against the spread of the one before.

#include <cstdint>

#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"

namespace ic::game {

class CameraMove : public Component {
public:
    Ref<Object> target;
    float distance = 1.5f;
    std::int32_t cameraSpeed = 5;  // share of the way to the orbit point per frame, used as 0..1
    float xSpeed = 175;            // yaw: xSpeed x 0.02 degrees per pixel
    float ySpeed = 75;             // pitch: ySpeed x 0.02 degrees per pixel
    float pinchSpeed = 0;

private:
    float lastDist = 0;
    float curDist = 0;

public:
    std::int32_t yMinLimit = 10;
    std::int32_t yMaxLimit = 80;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;

private:
    float x = 0;  // yaw, degrees, never limited
    float y = 0;  // pitch, degrees
    Touch touch;  // the last one-finger touch that moved

public:
    bool canDrag = false;
    bool isGarage = false;
    float newXValue = -15;
    float yOffset = 0;  // height of the aim point above the target

    static void describe(Describe<CameraMove>& d);

    // `angle` brought back by one turn when it is beyond a full turn, then clamped.
    static float ClampAngle(float angle, float min, float max);

    void onStart() override;
    void onFrame() override;

private:
    Sequence Start();
};

}  // namespace ic::game
