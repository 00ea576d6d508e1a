#pragma once
// Circles its object around a fixed point, facing it: 20 x `speedMod` degrees a second of
// scaled time about the vertical through the point, so a paused game stands still. The
// point is where `target` is at start; without a target it is the world origin.
// On an object standing at its own centre (target: itself) it simply turns in place.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class CameraRotate : public Component {
public:
    Ref<Object> target;
    float speedMod = 0;

    static void describe(Describe<CameraRotate>& d);

    void onStart() override;
    void onFrame() override;

private:
    Vec3 point{0, 0, 0};
};

}  // namespace ic::game
