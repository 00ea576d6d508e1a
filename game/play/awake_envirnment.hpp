#pragma once
// Switches the level environment on as soon as the scene is created, before any
// component of the scene starts, so the set-up finds its levels under an active root.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class AwakeEnvirnment : public Component {
public:
    Ref<Object> GameEnvirnment;

    static void describe(Describe<AwakeEnvirnment>& d);

    void onCreate() override;
};

}  // namespace ic::game
