#pragma once
// A chase view: keeps its object behind and above a target, looking at it.
//
// The target is a reference, or, when that is empty, the first object active in the
// hierarchy with `targetTag` (looked up again while none is found, so a vehicle that
// is switched on after the camera is picked up). It follows the target's heading only
// (yaw), so a truck rolling over a bump does not shake the view. It moves in the
// after-frame phase, once game code and physics have placed the target, and eases
// towards its place in scaled time: a paused game holds the view still. With `framing`,
// a target that carries a ChaseView is framed by that instead of the fields here.

#include <string>

#include "engine/core/type_registry.hpp"

namespace ic {

class FollowCamera : public Component {
public:
    Ref<Object> target;
    std::string targetTag = "Player";
    float distance = 9;       // metres behind the target
    float height = 4;         // metres above the target's origin
    float lookHeight = 1.5f;  // the point looked at, above the target's origin...
    float lookAhead = 0;      // ...and this far ahead of it along its heading
    bool framing = false;     // the target's ChaseView, when it has one, replaces the four above
    // How fast it closes the gap, per second; 0 snaps to the place every frame.
    float smoothing = 6;

    static void describe(Describe<FollowCamera>& d);

    void onEnable() override;
    void onLateFrame() override;

private:
    Object* pick();
    void follow(Object& t, float blend);

    struct Framing {
        float distance, height, lookHeight, lookAhead;
    };
    Framing framingFor(const Object& t) const;

    Ref<Object> found_;  // the tagged target, kept until it leaves play
    bool snap_ = true;   // the first frame after enabling jumps into place
};

}  // namespace ic
