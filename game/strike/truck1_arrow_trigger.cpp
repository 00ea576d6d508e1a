/*
 * Turns what the truck drives into, and later calls from outside, into scene switches and timed
 * sequences. onTriggerEnter hands the overlap to launch_point::react, whose launch-point branch
 * opens the target choice; SelectTargetButton then moves on to the fire panel, and ArrowAnim and
 * MisileAnim play the show. The methods share no progress flag, so this order rests on the
 * callers.
 */
#include "game/strike/truck1_arrow_trigger.hpp"

#include "engine/audio/sound_source.hpp"
#include "game/play/game_ui.hpp"
#include "game/strike/launch_point.hpp"

namespace ic::game {

void Truck1ArrowTrigger::describe(Describe<Truck1ArrowTrigger>& d) {
    d.field("rb", &Truck1ArrowTrigger::rb)
        .field("MisileRb", &Truck1ArrowTrigger::MisileRb)
        .field("Dummy", &Truck1ArrowTrigger::Dummy)
        .field("flame", &Truck1ArrowTrigger::flame)
        .field("camera0", &Truck1ArrowTrigger::camera0)
        .field("camera1", &Truck1ArrowTrigger::camera1)
        .field("camera4", &Truck1ArrowTrigger::camera4)
        .field("Indicator1", &Truck1ArrowTrigger::Indicator1)
        .field("Indicator2", &Truck1ArrowTrigger::Indicator2)
        .field("GameTimer", &Truck1ArrowTrigger::GameTimer)
        .field("fireworks", &Truck1ArrowTrigger::fireworks)
        .field("targetSelectorCamera", &Truck1ArrowTrigger::targetSelectorCamera)
        .field("ImageTarget", &Truck1ArrowTrigger::ImageTarget)
        .field("ArowAnimator", &Truck1ArrowTrigger::ArowAnimator)
        .field("MisileAnimator", &Truck1ArrowTrigger::MisileAnimator);
    d.op("SelectTargetButton", &Truck1ArrowTrigger::SelectTargetButton)
        .op("ArrowAnim", &Truck1ArrowTrigger::ArrowAnim)
        .op("MisileAnim", &Truck1ArrowTrigger::MisileAnim);
}

void Truck1ArrowTrigger::onTriggerEnter(Object& other) {
    launch_point::react(*this, other, Dummy, [this] {
        GameTimer->setActive(false);
        // This truck shares only the hold with openFireControls, because the target choice has to
        // come before the fire panel opens.
        launch_point::holdTruck(*rb);
        targetSelectorCamera->setActive(true);
        GameUI::instance->SelectionPenalActivation();
    });
}

void Truck1ArrowTrigger::SelectTargetButton() { GameUI::instance->FirePanelActivation(); }

void Truck1ArrowTrigger::ArrowAnim(std::int32_t) {
    ArowAnimator->setBool("IsUp", true);
    camera1->setActive(true);
    // All four delays count from this call, not from each other, so the fireworks at 9 s come
    // before the closing camera at 15 s although they are started after it.
    startSequence("waitFlame", waitFlame());
    startSequence("waitCam4", waitCam4());
    startSequence("waitFireworks", waitFireworks());
    startSequence("waitLevelCompletPanel", waitLevelCompletPanel());
}

Sequence Truck1ArrowTrigger::waitFlame() {
    co_await seconds(2);
    flame->setActive(true);
}

Sequence Truck1ArrowTrigger::waitCam4() {
    co_await seconds(15);
    camera4->setActive(true);
}

Sequence Truck1ArrowTrigger::waitFireworks() {
    co_await seconds(9);
    fireworks->setActive(true);
}

Sequence Truck1ArrowTrigger::waitLevelCompletPanel() {
    // Comes 18 - 15 = 3 s after the closing camera; raising the delay in waitCam4 past 18 would
    // complete the level before that camera shows.
    co_await seconds(18);
    GameUI::instance->LevelCompletePenalActivation();
}

void Truck1ArrowTrigger::MisileAnim(std::int32_t) {
    MisileAnimator->setBool("IsUp", true);
    startSequence("waitSound", waitSound());
}

Sequence Truck1ArrowTrigger::waitSound() {
    // Counted from MisileAnim, not ArrowAnim, so the sound keeps its distance from the missile's
    // start even if the two calls come at different times.
    co_await seconds(3.2);
    Ref<SoundSource> sound = MisileRb->get<SoundSource>();
    sound->setEnabled(true);
}

IC_REGISTER_COMPONENT(Truck1ArrowTrigger);

}  // namespace ic::game
