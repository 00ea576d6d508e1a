/*
 * Holds and releases a car's `PathMover` on trigger events from "Player". `stop1` and `play1` are
 * also published as operations, so wired calls can do the same without the trigger.
 */
#include "game/traffic/stop_trafic.hpp"

#include "engine/core/object.hpp"
#include "engine/physics/path_mover.hpp"

namespace ic::game {

void StopTrafic::describe(Describe<StopTrafic>& d) {
    d.field("car", &StopTrafic::car).field("walk", &StopTrafic::walk);
    d.op("stop1", &StopTrafic::stop1).op("play1", &StopTrafic::play1);
}

void StopTrafic::onStart() { walk = true; }

void StopTrafic::onTriggerEnter(Object& other) {
    if (other.tag() == "Player") stop1();
}

void StopTrafic::onTriggerExit(Object& other) {
    if (other.tag() != "Player") return;
    walk = true;
    play1();
}

// Held until play1: a pause of 0 s has no timed resume.
void StopTrafic::stop1() {
    walk = false;
    Ref<PathMover> mover = car->get<PathMover>();
    mover->pause(0);
}

// Looks the mover up afresh and leaves `walk` alone; the exit handler sets it.
void StopTrafic::play1() {
    Ref<PathMover> mover = car->get<PathMover>();
    mover->resume();
}

IC_REGISTER_COMPONENT(StopTrafic);

}  // namespace ic::game
