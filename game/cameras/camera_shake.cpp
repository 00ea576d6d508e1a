/*
 * Shakes a camera by giving it random local offsets for a while, with time slowed.
 * StratShakeCamera starts the sequence with the current settings; Shake remembers the resting
 * position, moves the camera once a frame, then restores position and time scale.
 */
#include "game/cameras/camera_shake.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace ic::game {

Ref<CameraShake> CameraShake::instance;

void CameraShake::describe(Describe<CameraShake>& d) {
    d.staticField("instance", &CameraShake::instance);
    d.field("GreaterMagnitude", &CameraShake::GreaterMagnitude)
        .field("smallMagnitude", &CameraShake::smallMagnitude)
        .field("magnitude", &CameraShake::magnitude)
        .field("timeDuration", &CameraShake::timeDuration)
        .field("Camera", &CameraShake::Camera);
    d.op("StratShakeCamera", &CameraShake::StratShakeCamera);
}

void CameraShake::onStart() {
    instance = *this;
    magnitude = std::clamp(magnitude, 0.001f, 0.4f);
}

void CameraShake::StratShakeCamera() { startSequence("Shake", Shake(timeDuration, magnitude)); }

Sequence CameraShake::Shake(float duration, float magnitude) {
    if (Camera) {
        log().write("Should shake");
        time().setTimeScale(0.1f);
        co_await seconds(0.02);
    }
    const Vec3 start = Camera->localPosition();
    float elapsed = 0;
    // The greater setting wins when both are on; with neither, the loop is skipped. With the small
    // one and magnitude 0.4, offsets stay within 0.2 either way.
    const float reach = GreaterMagnitude ? 1.0f : smallMagnitude ? 0.5f : 0.0f;
    while (reach > 0 && elapsed < duration) {
        Random& random = engine().random();
        const float x = random.range(-reach, reach) * magnitude;
        const float y = random.range(-reach, reach) * magnitude;
        Camera->setLocalPosition({x, y, start.z});
        // This adds scaled time, so at a time scale of 0.1 a duration of 0.1 lasts about one real
        // second.
        elapsed += time().deltaTime();
        co_await nextFrame();
    }
    Camera->setLocalPosition(start);
    if (Camera) {
        time().setTimeScale(1);
        Camera->setActive(true);
    }
}

IC_REGISTER_COMPONENT(CameraShake);

}  // namespace ic::game
