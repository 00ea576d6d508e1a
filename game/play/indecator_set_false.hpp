#pragma once
// Hides two guide indicators for good as soon as anything enters its trigger volume.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class IndecatorSetFalse : public Component {
public:
    Ref<Object> Indecator1;
    Ref<Object> Indecator2;

    static void describe(Describe<IndecatorSetFalse>& d);

    void onTriggerEnter(Object& other) override;
};

}  // namespace ic::game
