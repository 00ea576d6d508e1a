#pragma once
// The missile carrier's launch point and launch show. Reaching the launch point goes
// straight to the fire controls and the launch-point view. `ArrowAnim` raises the
// launcher and cuts to the launch camera; twelve flames light after 1 s, fireworks go
// off at 9 s, the closing camera shows at 12 s and the level completes at 16 s.
// `MisileAnim` sends the twelve missiles off 2 s after it is called.

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class Truck2ArrowTrigger : public Component {
public:
    Ref<Object> rb;
    Ref<Object> Dummy;
    Ref<Object> camera0;  // launch-point view
    Ref<Object> camera1;
    Ref<Object> camera4;
    Ref<Object> Indicator1;
    Ref<Object> Indicator2;
    Ref<Object> GameTimer;
    Ref<Object> fireworks;
    List<Ref<Object>> Flames;            // at least twelve
    List<Ref<Animator>> MisileAnimator;  // the launcher's missiles, at least twelve
    Ref<Animator> MissileSys;            // the launcher, flag "IsUp"

    static void describe(Describe<Truck2ArrowTrigger>& d);

    void onTriggerEnter(Object& other) override;

    void ArrowAnim(std::int32_t ArrowAnim);
    void MisileAnim(std::int32_t Misile);

private:
    Sequence waitFlame();
    Sequence waitCam4();
    Sequence waitFireworks();
    Sequence waitLevelCompletPanel();
    Sequence waitMissileLunched();

    Vec3 point{0, 0, 0};  // not read
};

}  // namespace ic::game
