#pragma once
// A screen area of the touch layer, placed by scene data: while enabled with its
// object active, drags that start inside the rectangle feed its axes (see
// touch_layer.hpp), and a tap may stand for a key.
//
//   { "type": "TouchArea", "Name": "orbit", "Min": [0.3, 0], "Max": [1, 1],
//     "XAxis": "Mouse X", "YAxis": "Mouse Y", "ZoomAxis": "Mouse ScrollWheel",
//     "Sensitivity": 0.1, "ZoomSensitivity": 0.01, "TapKey": "", "Stick": false }

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class TouchArea : public Component {
public:
    static void describe(Describe<TouchArea>& d);

    std::string Name;  // empty: the object's path
    Vec2 Min{0, 0};    // normalised screen rectangle, from the bottom-left corner
    Vec2 Max{1, 1};
    std::string XAxis = "Mouse X";
    std::string YAxis = "Mouse Y";
    std::string ZoomAxis = "Mouse ScrollWheel";
    float Sensitivity = 0.1f;
    float ZoomSensitivity = 0.01f;
    std::string TapKey;
    bool Stick = false;  // an on-screen wheel or joystick: the finger's offset, held

    void onEnable() override;
    void onDisable() override;

private:
    std::string registered_;  // the name it holds in the touch layer
};

}  // namespace ic
