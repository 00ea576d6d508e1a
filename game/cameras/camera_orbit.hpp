#pragma once
// A pivot orbit camera: it sits on a camera whose parent is the pivot. The touch-input
// layer's axes "Mouse X" and "Mouse Y" turn the pivot (yaw, and pitch held in 0..90) and
// "Mouse ScrollWheel" sets the wanted distance (1.5..100, a positive value brings it
// nearer, in proportion to the distance); the pivot turns and the camera slides along
// the pivot's local Z towards that view, damped by the scaled frame time.
//
// Left Shift (through the touch-input layer) switches input off and on. The easing runs
// also while input is off, so the camera settles on the last wanted view. The wanted view
// starts at yaw 0, pitch 0 and 10 units, whatever the placement in the scene.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class CameraOrbit : public Component {
protected:
    Ref<Object> _XForm_Camera;     // its own object, set at start
    Ref<Object> _XForm_Parent;     // the pivot, set at start
    Vec3 _LocalRotation{0, 0, 0};  // x: yaw, y: pitch (0..90), degrees; z unused
    float _CameraDistance = 10;    // wanted distance from the pivot

public:
    float MouseSensitivity = 4;  // degrees per unit of axis
    float ScrollSensitvity = 2;
    float OrbitDampening = 10;    // share of the remaining turn per second
    float ScrollDampening = 6;    // share of the remaining distance per second
    bool CameraDisabled = false;  // input is ignored while true

    static void describe(Describe<CameraOrbit>& d);

    void onStart() override;
    void onLateFrame() override;
};

}  // namespace ic::game
