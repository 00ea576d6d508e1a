#pragma once
// A fly-out: the camera drifts sideways along its own right axis (`speed` units a second)
// and backs away at 1.05 units a second while facing its parent; after 4.2 s of scaled
// time ("StopIt") it only drifts, which circles the parent at the distance reached.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class CameraRotateEffect : public Component {
public:
    float speed = 0;
    Ref<Object> target;  // replaced by the parent at start

    static void describe(Describe<CameraRotateEffect>& d);

    void onStart() override;
    void onFrame() override;

    void StopIt();

private:
    bool stop = false;
};

}  // namespace ic::game
