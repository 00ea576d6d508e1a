#pragma once
// A short shake in slow motion: `StratShakeCamera` (for buttons and scene events) runs
// `Shake`, which slows the game to time scale 0.1, puts the shaken object's local X and Y
// at random offsets (± magnitude with `GreaterMagnitude`, else ± magnitude / 2 with
// `smallMagnitude`) each frame for `timeDuration` scaled seconds, then puts it back, sets
// the time scale to 1 and activates it. Without `Camera` nothing moves and the time scale
// stays. With neither flag there is nothing to shake: it ends at once.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class CameraShake : public Component {
public:
    // The one that started last; nothing reads it.
    static Ref<CameraShake> instance;

    bool GreaterMagnitude = false;
    bool smallMagnitude = false;
    float magnitude = 0.001f;  // clamped into [0.001, 0.4] at start
    float timeDuration = 0.01f;
    Ref<Object> Camera;  // shaken by its local position

    static void describe(Describe<CameraShake>& d);

    void onStart() override;

    void StratShakeCamera();
    // The sequence, not started.
    Sequence Shake(float duration, float magnitude);
};

}  // namespace ic::game
