/*
 * Moves the play screen between driving, paused, failed and completed by setting panels, time
 * scale and volume together. Buttons and other components call the operations directly, and those
 * that need a delay start a sequence that finishes the change later. The sequences wait in scaled
 * time, so whether the scale changes before or after a wait matters throughout. Score and level
 * number go through the store, while static fields carry the next button's request over to the
 * menu scene.
 */
#include "game/play/game_ui.hpp"

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/store/store.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/flow/links.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/main_menu.hpp"

namespace ic::game {

// Static, so these values outlive the component and its scene.
Ref<GameUI> GameUI::instance;
bool GameUI::ModeRef = false;
std::int32_t GameUI::x = 0;
bool GameUI::LoadRef = false;

namespace {

// Slow enough to look stopped: at this scale a 0.2 s wait would last 20000 s, so the scale has to
// be raised before a sequence can finish.
constexpr float PauseScale = 0.00001f;
constexpr float FrozenScale = 0.001f;  // behind the mine-failed and level-complete panels
constexpr std::int32_t PointsPerLevel = 450;
constexpr std::int32_t HighestLevel = 15;

Store& store(const Component& c) { return c.engine().require<Store>(); }

}  // namespace

void GameUI::describe(Describe<GameUI>& d) {
    d.field("InstrctionPanel", &GameUI::InstrctionPanel)
        .field("SkipPanel", &GameUI::SkipPanel)
        .field("DrivePanel", &GameUI::DrivePanel)
        .field("TargetSelectionPanel", &GameUI::TargetSelectionPanel)
        .field("TimesUpPanel", &GameUI::TimesUpPanel)
        .field("LoadingPanel", &GameUI::LoadingPanel)
        .field("TankControllerPanel", &GameUI::TankControllerPanel)
        .field("PausePanel", &GameUI::PausePanel)
        .field("PausePanel1", &GameUI::PausePanel1)
        .field("CompletePanel", &GameUI::CompletePanel)
        .field("FaildPanel", &GameUI::FaildPanel)
        .field("FirePanel", &GameUI::FirePanel)
        .field("LevelCompletePanel", &GameUI::LevelCompletePanel)
        .field("SoundonButton", &GameUI::SoundonButton)
        .field("SoundoffButton", &GameUI::SoundoffButton)
        .field("SoundonButtonT", &GameUI::SoundonButtonT)
        .field("SoundoffButtonT", &GameUI::SoundoffButtonT)
        .field("FirstCam", &GameUI::FirstCam)
        .field("GameTimer", &GameUI::GameTimer)
        .field("ScoreText", &GameUI::ScoreText)
        .field("ScoreText2", &GameUI::ScoreText2)
        .field("score", &GameUI::score)
        .field("a", &GameUI::a);
    d.op("SkipButton", &GameUI::SkipButton)
        .op("ok", &GameUI::ok)
        .op("PauseButton", &GameUI::PauseButton)
        .op("PauseButton1", &GameUI::PauseButton1)
        .op("ResumeButton", &GameUI::ResumeButton)
        .op("ResumeButton1", &GameUI::ResumeButton1)
        .op("SoundOnButton", &GameUI::SoundOnButton)
        .op("SoundOffButton", &GameUI::SoundOffButton)
        .op("SoundOnButtonT", &GameUI::SoundOnButtonT)
        .op("SoundOffButtonT", &GameUI::SoundOffButtonT)
        .op("RestartButton", &GameUI::RestartButton)
        .op("HomeButton", &GameUI::HomeButton)
        .op("NextButton", &GameUI::NextButton)
        .op("SteeringButton", &GameUI::SteeringButton)
        .op("PromoGame1", &GameUI::PromoGame1)
        .op("PromoGame2", &GameUI::PromoGame2)
        .op("PromoGame3", &GameUI::PromoGame3)
        .op("PromoGame4", &GameUI::PromoGame4)
        .op("PromoGame5", &GameUI::PromoGame5)
        .op("SelectionPenalActivation", &GameUI::SelectionPenalActivation)
        .op("FirePanelActivation", &GameUI::FirePanelActivation)
        .op("FirePanelDeActivation", &GameUI::FirePanelDeActivation)
        .op("TimeUplevelfailed", &GameUI::TimeUplevelfailed)
        .op("levelfailed", &GameUI::levelfailed)
        .op("levelfailedMine", &GameUI::levelfailedMine)
        .op("LevelCompletePenalActivation", &GameUI::LevelCompletePenalActivation)
        .op("ScoreUpdate", &GameUI::ScoreUpdate)
        .op("LevelUnlock", &GameUI::LevelUnlock);
    d.staticField("instance", &GameUI::instance)
        .staticField("ModeRef", &GameUI::ModeRef)
        .staticField("x", &GameUI::x)
        .staticField("LoadRef", &GameUI::LoadRef);
}

// One volume shared by the sound buttons, the pauses and the end panels. No mute choice is
// remembered, so the last call decides.
void GameUI::setVolume(float volume) { engine().require<Audio>().setVolume(volume); }

// ---------------------------------------------------------------- start

void GameUI::onStart() {
    Store& s = store(*this);
    ScoreText->text = std::to_string(s.getInt(keys::Score));
    ScoreText2->text = std::to_string(s.getInt(keys::Score));
    // The working copy that ScoreUpdate adds to. The store is not read again then, so a score
    // written elsewhere during the level would be overwritten.
    score = s.getInt(keys::Score);
    // Until this runs, instance is empty or still refers to an earlier display, so other
    // components should not call through it before.
    instance = *this;
    LoadRef = false;
    // Ends a request from the next button that is still set when a new play scene begins. x is
    // left as it is.
    ModeRef = false;
    time().setTimeScale(1);
}

// ---------------------------------------------------------------- buttons

void GameUI::SkipButton() {
    SkipPanel->setActive(false);
    FirstCam->setActive(false);
    // The driving screen appears at once. The sequence sets the same four states again 5 s later,
    // overriding whatever changed them in between.
    startSequence("waitFirstCam", waitFirstCam());
    DrivePanel->setActive(true);
    GameTimer->setActive(true);
}

Sequence GameUI::waitFirstCam() {
    co_await seconds(5);
    SkipPanel->setActive(false);
    FirstCam->setActive(false);
    DrivePanel->setActive(true);
    GameTimer->setActive(true);
}

void GameUI::ok() { InstrctionPanel->setActive(false); }

void GameUI::PauseButton() {
    DrivePanel->setActive(false);
    time().setTimeScale(PauseScale);
    PausePanel->setActive(true);
    setVolume(0);
    advertising(&AdManager::ShowInterstitial);
}

// Pause of the second layout: the same steps on its own two panels, but without an advertisement
// request.
void GameUI::PauseButton1() {
    TankControllerPanel->setActive(false);
    time().setTimeScale(PauseScale);
    PausePanel1->setActive(true);
    setVolume(0);
}

// The time scale is back to 1 before the wait, so the 0.2 s pass at the normal rate
// while the pause panel still shows.
void GameUI::ResumeButton() {
    time().setTimeScale(1);
    startSequence("ResumeWait1", ResumeWait1());
}

Sequence GameUI::ResumeWait1() {
    co_await seconds(0.2);
    PausePanel->setActive(false);
    DrivePanel->setActive(true);
    // Sound comes back only here, so the 0.2 s after the press stay silent although the game
    // already runs.
    setVolume(1);
}

// Works like ResumeButton for the second layout, and needs the same order: scale first, then the
// wait.
void GameUI::ResumeButton1() {
    time().setTimeScale(1);
    startSequence("ResumeWait2", ResumeWait2());
}

Sequence GameUI::ResumeWait2() {
    co_await seconds(0.2);
    PausePanel1->setActive(false);
    TankControllerPanel->setActive(true);
    setVolume(1);
}

void GameUI::SoundOnButton() {
    setVolume(1);
    // Each sound button hides itself and shows its opposite, so the one left on screen is the one
    // that would change something.
    SoundonButton->setActive(false);
    SoundoffButton->setActive(true);
}

void GameUI::SoundOffButton() {
    setVolume(0);
    SoundonButton->setActive(true);
    SoundoffButton->setActive(false);
}

// A second pair of buttons over the same volume. The pairs are switched separately, so a press
// here leaves the look of the other pair unchanged.
void GameUI::SoundOnButtonT() {
    setVolume(1);
    SoundonButtonT->setActive(false);
    SoundoffButtonT->setActive(true);
}

void GameUI::SoundOffButtonT() {
    setVolume(0);
    SoundonButtonT->setActive(true);
    SoundoffButtonT->setActive(false);
}

void GameUI::RestartButton() {
    // Mode 2 reloads its own scene straight away, with no loading panel or advertisement, and
    // leaves time scale and volume untouched.
    if (MainMenu::currentmod == 2) {
        engine().loadScene(scenes::GamePlay1);
        return;
    }
    // Must come before the sequence's wait: pressed from a pause, its 2 s would otherwise last
    // 200000 s.
    time().setTimeScale(1);
    LoadingPanel->setActive(true);
    startSequence("GamePlay", GamePlay());
    advertising(&AdManager::ShowInterstitial);
}

Sequence GameUI::GamePlay() {
    co_await seconds(2);
    LoadingPanel->setActive(false);
    engine().loadScene(scenes::GamePlay);
    // Undoes the silence of the pause and fail panels. The next display's onStart resets the time
    // scale but not the volume.
    setVolume(1);
}

void GameUI::HomeButton() { engine().loadScene(scenes::MianMenu); }

void GameUI::NextButton() {
    ModeRef = true;
    engine().loadScene(scenes::MianMenu);
    // Still in time for the menu, since the load takes effect at the end of the frame.
    x = 1;
}

void GameUI::SteeringButton() {}

// Button n opens element n - 1 of the link table.
void GameUI::PromoGame1() { openLink(*this, links::promo[0]); }
void GameUI::PromoGame2() { openLink(*this, links::promo[1]); }
void GameUI::PromoGame3() { openLink(*this, links::promo[2]); }
void GameUI::PromoGame4() { openLink(*this, links::promo[3]); }
void GameUI::PromoGame5() { openLink(*this, links::promo[4]); }

// ---------------------------------------------------------------- panels for other components

void GameUI::SelectionPenalActivation() {
    DrivePanel->setActive(false);
    TargetSelectionPanel->setActive(true);
}

void GameUI::FirePanelActivation() {
    // Hides both control layouts, so the caller need not know which one was in use.
    TankControllerPanel->setActive(false);
    FirePanel->setActive(true);
    TargetSelectionPanel->setActive(false);
    DrivePanel->setActive(false);
}

// Shows nothing in its place; the next panel is up to the caller.
void GameUI::FirePanelDeActivation() { FirePanel->setActive(false); }

// Called every frame once the clock has run out; repeating it changes nothing further.
void GameUI::TimeUplevelfailed() {
    TankControllerPanel->setActive(false);
    DrivePanel->setActive(false);
    TimesUpPanel->setActive(true);
    setVolume(0);
}

// The controls go at once, while the fail panel and the silence follow 1.5 s later. The time scale
// is not lowered, so the game runs on behind the panel.
void GameUI::levelfailed() {
    startSequence("wait1", wait1());
    TankControllerPanel->setActive(false);
    DrivePanel->setActive(false);
    advertising(&AdManager::ShowInterstitial);
}

Sequence GameUI::wait1() {
    co_await seconds(1.5);
    FaildPanel->setActive(true);
    setVolume(0);
}

// Same flow as levelfailed, but with a 6 s wait and a game that nearly stops once the panel shows.
void GameUI::levelfailedMine() {
    startSequence("wait", wait());
    DrivePanel->setActive(false);
    TankControllerPanel->setActive(false);
    advertising(&AdManager::ShowInterstitial);
}

Sequence GameUI::wait() {
    co_await seconds(6);
    FaildPanel->setActive(true);
    setVolume(0);
    // Lowered only after the wait, because at this scale the 6 s would last 6000 s.
    time().setTimeScale(FrozenScale);
}

void GameUI::LevelCompletePenalActivation() {
    setVolume(0);
    // Score and level are written before the panel shows, so leaving from it at once loses
    // neither. Each call adds the points again, so call this once per completion.
    ScoreUpdate();
    LevelUnlock();
    startSequence("waitLevelComplete", waitLevelComplete());
    FirePanel->setActive(false);
    LevelCompletePanel->setActive(true);
    advertising(&AdManager::ShowInterstitial);
}

Sequence GameUI::waitLevelComplete() {
    // The panel gets 0.2 s at the normal rate before the game slows to a thousandth.
    co_await seconds(0.2);
    time().setTimeScale(FrozenScale);
}

void GameUI::ScoreUpdate() {
    // With 900 loaded at the start, the first completion puts 1350 in ScoreText and in the store,
    // while ScoreText2 keeps showing 900.
    score += PointsPerLevel;
    ScoreText->text = std::to_string(score);
    store(*this).setInt(keys::Score, score);
}

// "Unlock" holds the level just completed; the menu turns it into the open levels.
void GameUI::LevelUnlock() {
    Store& s = store(*this);
    a = s.getInt(keys::Levels);
    log().write("a = " + std::to_string(s.getInt(keys::Levels)));
    // A number outside 1 to 15 leaves the stored value alone. Inside the range it is overwritten,
    // not raised to a maximum: finishing level 3 after level 7 stores 3.
    if (a >= 1 && a <= HighestLevel) s.setInt(keys::Unlock, a);
}

IC_REGISTER_COMPONENT(GameUI);

}  // namespace ic::game
