#pragma once
// Shows objects exactly while another object is active in the hierarchy (or, with `invert`,
// exactly while it is not): a caption that belongs to a 3D model (a truck's name and figures
// beside it in a garage) comes and goes with the model, driving controls make room while a
// panel that needs their place is up. The objects are `targets`, or this object's children
// when there are none. Checked after every frame's hooks, before drawing, while this object
// is active.
//
// Scene data: { "type": "ShowWith", "source": "Garage3D/RocketTruck" }
//             { "type": "ShowWith", "source": "Canvas/TargetSelectionPanel", "invert": true,
//               "targets": ["Canvas/Controls/TankControllerPanel/Wheel"] }

#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class ShowWith : public Component {
public:
    Ref<Object> source;
    List<Ref<Object>> targets;
    bool invert = false;

    void onStart() override { apply(); }
    void onLateFrame() override { apply(); }

    static void describe(Describe<ShowWith>& d);

private:
    void apply();
};

}  // namespace ic
