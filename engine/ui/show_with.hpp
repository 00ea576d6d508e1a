#pragma once
// Shows its object's children exactly while another object is active in the hierarchy:
// a caption that belongs to a 3D model (a truck's name and figures beside it in a garage)
// comes and goes with the model, while the panel holding it decides whether it shows at
// all. Checked after every frame's hooks, before drawing.
//
// Scene data: { "type": "ShowWith", "source": "Garage3D/RocketTruck" }

#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class ShowWith : public Component {
public:
    Ref<Object> source;

    void onStart() override { apply(); }
    void onLateFrame() override { apply(); }

    static void describe(Describe<ShowWith>& d);

private:
    void apply();
};

}  // namespace ic
