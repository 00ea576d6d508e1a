#pragma once
// The rocket truck's launch point and launch show.
//
// What the truck drives into: the launch point ("ArrowTrigger") holds the truck, stops
// the level clock and opens the target choice; a road mine ("RoadMine") leaves a wreck in
// the truck's place and fails the level; water ("WaterTrigger") fails it.
//
// The show, started by the fire controls: `ArrowAnim` raises the launcher and cuts to the
// launch camera, then on fixed offsets in scaled time the flames light (2 s), fireworks
// go off (9 s), the closing camera shows (15 s) and the level completes (18 s), whether
// or not the missile hit anything. `MisileAnim` launches the missile; its sound starts
// 3.2 s later. Nothing records that a show has begun: each call starts another.

#include "engine/anim/animator.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class Truck1ArrowTrigger : public Component {
public:
    Ref<Object> rb;        // the truck body, made kinematic at the launch point
    Ref<Object> MisileRb;  // the missile, whose sound source waitSound enables
    Ref<Object> Dummy;     // wreck template
    Ref<Object> flame;
    Ref<Object> camera0;  // not used by this truck
    Ref<Object> camera1;  // launch camera
    Ref<Object> camera4;  // closing camera
    Ref<Object> Indicator1;
    Ref<Object> Indicator2;
    Ref<Object> GameTimer;
    Ref<Object> fireworks;
    Ref<Object> targetSelectorCamera;
    List<Ref<Object>> ImageTarget;
    Ref<Animator> ArowAnimator;    // launcher arm, flag "IsUp"
    Ref<Animator> MisileAnimator;  // missile, flag "IsUp"

    static void describe(Describe<Truck1ArrowTrigger>& d);

    void onTriggerEnter(Object& other) override;

    void SelectTargetButton();
    void ArrowAnim(std::int32_t ArrowAnim);
    void MisileAnim(std::int32_t Misile);

private:
    Sequence waitFlame();
    Sequence waitCam4();
    Sequence waitFireworks();
    Sequence waitLevelCompletPanel();
    Sequence waitSound();
};

}  // namespace ic::game
