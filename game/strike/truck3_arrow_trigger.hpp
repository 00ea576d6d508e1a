#pragma once
// The heavy launcher's launch point and launch show. Reaching the launch point goes
// straight to the fire controls and the launch-point view. `ArrowAnim` raises the missile
// box and cuts to the launch camera; three flames light after 1 s, fireworks go off at
// 9 s, the closing camera shows at 12 s and the level completes at 16 s.

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class Truck3ArrowTrigger : public Component {
public:
    Ref<Object> rb;
    Ref<Object> Dummy;
    Ref<Object> camera0;  // launch-point view
    Ref<Object> camera1;
    Ref<Object> camera4;
    Ref<Object> GameTimer;
    Ref<Object> fireworks;
    List<Ref<Object>> Flames;            // at least three
    Ref<Animator> MissileBox;            // the missile box, flag "IsUp"
    List<Ref<Animator>> MisileAnimator;  // not read

    static void describe(Describe<Truck3ArrowTrigger>& d);

    void onTriggerEnter(Object& other) override;

    void ArrowAnim(std::int32_t ArrowAnim);

private:
    Sequence waitFlame();
    Sequence waitCam4();
    Sequence waitFireworks();
    Sequence waitLevelCompletPanel();

    Vec3 point{0, 0, 0};  // not read
};

}  // namespace ic::game
