#pragma once
// A turntable that yields to the player: while no finger (or mouse button) is down and the
// wheel is still for `idleSeconds` of scaled time, the `turners` run; the first touch or
// wheel notch stops them at once, so a drag of the orbit camera takes over the view.

#include "engine/core/type_registry.hpp"
#include "game/cameras/camera_rotate.hpp"

namespace ic::game {

class TurnWhenIdle : public Component {
public:
    List<Ref<CameraRotate>> turners;
    float idleSeconds = 2;

    static void describe(Describe<TurnWhenIdle>& d);

    void onFrame() override;

private:
    void setTurning(bool on);

    float quiet_ = 0;  // scaled seconds since the last touch or wheel notch
};

}  // namespace ic::game
