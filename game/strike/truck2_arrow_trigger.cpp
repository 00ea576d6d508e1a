/*
 * Holds the truck at the launch point and then plays its launch show in two separately called
 * parts. onTriggerEnter goes through launch_point::react to openFireControls, with no target
 * choice between; ArrowAnim starts the launcher, the cameras and the level's completion, while
 * MisileAnim starts only the missiles. Neither part checks that the other, or the launch point,
 * has come first.
 */
#include "game/strike/truck2_arrow_trigger.hpp"

#include "game/play/game_ui.hpp"
#include "game/strike/launch_point.hpp"

namespace ic::game {

namespace {
constexpr int FlameCount = 12;
// Kept apart from FlameCount though equal, since each bounds a different list: MisileAnimator
// here, Flames there.
constexpr int MissileCount = 12;
}  // namespace

void Truck2ArrowTrigger::describe(Describe<Truck2ArrowTrigger>& d) {
    d.field("rb", &Truck2ArrowTrigger::rb)
        .field("Dummy", &Truck2ArrowTrigger::Dummy)
        .field("camera0", &Truck2ArrowTrigger::camera0)
        .field("camera1", &Truck2ArrowTrigger::camera1)
        .field("camera4", &Truck2ArrowTrigger::camera4)
        .field("Indicator1", &Truck2ArrowTrigger::Indicator1)
        .field("Indicator2", &Truck2ArrowTrigger::Indicator2)
        .field("GameTimer", &Truck2ArrowTrigger::GameTimer)
        .field("fireworks", &Truck2ArrowTrigger::fireworks)
        .field("Flames", &Truck2ArrowTrigger::Flames)
        .field("MisileAnimator", &Truck2ArrowTrigger::MisileAnimator)
        .field("MissileSys", &Truck2ArrowTrigger::MissileSys);
    d.op("ArrowAnim", &Truck2ArrowTrigger::ArrowAnim).op("MisileAnim", &Truck2ArrowTrigger::MisileAnim);
}

void Truck2ArrowTrigger::onTriggerEnter(Object& other) {
    // camera0 is the view that openFireControls shows last, after the call that opens the fire
    // panel.
    launch_point::react(*this, other, Dummy,
                        [this] { launch_point::openFireControls(GameTimer, rb, camera0); });
}

void Truck2ArrowTrigger::ArrowAnim(std::int32_t) {
    MissileSys->setBool("IsUp", true);
    camera1->setActive(true);
    startSequence("waitFlame", waitFlame());
    startSequence("waitCam4", waitCam4());
    // Goes off before the closing camera despite its later start, since 9 s and 12 s both count
    // from this call.
    startSequence("waitFireworks", waitFireworks());
    startSequence("waitLevelCompletPanel", waitLevelCompletPanel());
}

Sequence Truck2ArrowTrigger::waitFlame() {
    co_await seconds(1);
    for (int i = 0; i < FlameCount; ++i) Flames[i]->setActive(true);
}

Sequence Truck2ArrowTrigger::waitCam4() {
    co_await seconds(12);
    camera4->setActive(true);
}

Sequence Truck2ArrowTrigger::waitFireworks() {
    co_await seconds(9);
    fireworks->setActive(true);
}

Sequence Truck2ArrowTrigger::waitLevelCompletPanel() {
    co_await seconds(16);
    GameUI::instance->LevelCompletePenalActivation();
}

void Truck2ArrowTrigger::MisileAnim(std::int32_t) {
    startSequence("waitMissileLunched", waitMissileLunched());
}

Sequence Truck2ArrowTrigger::waitMissileLunched() {
    // Counts from MisileAnim: if it is called together with ArrowAnim, the missiles leave 2 - 1 =
    // 1 s after the flames light.
    co_await seconds(2);
    for (int i = 0; i < MissileCount; ++i) MisileAnimator[i]->setBool("IsUp", true);
}

IC_REGISTER_COMPONENT(Truck2ArrowTrigger);

}  // namespace ic::game
