#pragma once
// A gate that is open while something is in its trigger volume. It counts nothing: the
// first object to leave closes it, even with another still inside.

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class GateSys : public Component {
public:
    Ref<Animator> GateAnimator;  // with the flag "IsOpen"

    static void describe(Describe<GateSys>& d);

    void onTriggerEnter(Object& other) override;
    void onTriggerExit(Object& other) override;
};

}  // namespace ic::game
