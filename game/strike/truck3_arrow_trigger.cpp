/*
 * Holds the truck at the launch point and plays a show driven by ArrowAnim alone; there is no
 * separate missile op here. ArrowAnim makes two immediate switches and starts four sequences, each
 * waiting once and then changing scene objects or calling the GameUI instance. No sequence waits
 * for another, so the delays alone set the order.
 */
#include "game/strike/truck3_arrow_trigger.hpp"

#include "game/play/game_ui.hpp"
#include "game/strike/launch_point.hpp"

namespace ic::game {

namespace {
// Flames must hold at least this many elements; further ones are left as they are.
constexpr int FlameCount = 3;
}

void Truck3ArrowTrigger::describe(Describe<Truck3ArrowTrigger>& d) {
    d.field("rb", &Truck3ArrowTrigger::rb)
        .field("Dummy", &Truck3ArrowTrigger::Dummy)
        .field("camera0", &Truck3ArrowTrigger::camera0)
        .field("camera1", &Truck3ArrowTrigger::camera1)
        .field("camera4", &Truck3ArrowTrigger::camera4)
        .field("GameTimer", &Truck3ArrowTrigger::GameTimer)
        .field("fireworks", &Truck3ArrowTrigger::fireworks)
        .field("Flames", &Truck3ArrowTrigger::Flames)
        .field("MissileBox", &Truck3ArrowTrigger::MissileBox)
        .field("MisileAnimator", &Truck3ArrowTrigger::MisileAnimator);
    d.op("ArrowAnim", &Truck3ArrowTrigger::ArrowAnim);
}

void Truck3ArrowTrigger::onTriggerEnter(Object& other) {
    launch_point::react(*this, other, Dummy,
                        [this] { launch_point::openFireControls(GameTimer, rb, camera0); });
}

void Truck3ArrowTrigger::ArrowAnim(std::int32_t) {
    MissileBox->setBool("IsUp", true);
    camera1->setActive(true);
    startSequence("waitFlame", waitFlame());
    startSequence("waitCam4", waitCam4());
    startSequence("waitFireworks", waitFireworks());
    startSequence("waitLevelCompletPanel", waitLevelCompletPanel());
}

Sequence Truck3ArrowTrigger::waitFlame() {
    co_await seconds(1);
    for (int i = 0; i < FlameCount; ++i) Flames[i]->setActive(true);
}

Sequence Truck3ArrowTrigger::waitCam4() {
    co_await seconds(12);
    camera4->setActive(true);
}

Sequence Truck3ArrowTrigger::waitFireworks() {
    co_await seconds(9);
    fireworks->setActive(true);
}

Sequence Truck3ArrowTrigger::waitLevelCompletPanel() {
    // Leaves 16 - 12 = 4 s between the closing camera and the level's completion; shift both
    // delays together to keep that gap.
    co_await seconds(16);
    GameUI::instance->LevelCompletePenalActivation();
}

IC_REGISTER_COMPONENT(Truck3ArrowTrigger);

}  // namespace ic::game
