#pragma once
// Set-up of the free-drive world: the truck chosen in the garage, on the start pose.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class FreeDrive : public Component {
public:
    List<Ref<Object>> Trucks;  // one per garage truck, inactive in the scene data
    Ref<Object> Start;

    static void describe(Describe<FreeDrive>& d);

    void onStart() override;
};

}  // namespace ic::game
