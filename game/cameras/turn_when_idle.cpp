/*
 * Adds up quiet seconds, drops the count to 0 on any touch or scroll, and each frame switches the
 * listed turners on or off by comparing it with the limit.
 */
#include "game/cameras/turn_when_idle.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"

namespace ic::game {

void TurnWhenIdle::describe(Describe<TurnWhenIdle>& d) {
    d.field("turners", &TurnWhenIdle::turners).field("idleSeconds", &TurnWhenIdle::idleSeconds);
}

void TurnWhenIdle::onFrame() {
    // Without an Input service nothing counts as handled, so the turners start once the limit is
    // reached.
    const Input* in = engine().service<Input>();
    const bool handled = in && (in->touchCount() > 0 || in->axis(Input::kMouseScroll) != 0);
    quiet_ = handled ? 0 : quiet_ + time().deltaTime();
    setTurning(quiet_ >= idleSeconds);
}

void TurnWhenIdle::setTurning(bool on) {
    for (const Ref<CameraRotate>& turner : turners)
        if (CameraRotate* t = turner.get()) t->setEnabled(on);
}

IC_REGISTER_COMPONENT(TurnWhenIdle);

}  // namespace ic::game
