#pragma once
// The heads-up display and run controller of the attack and free-drive scenes: every
// panel of the play screen, pause and resume, sound, restart, home and next, and the
// fail and complete flows that the launch points and the level clock call through
// `instance`. Completing a level adds 450 to the saved score and records the level as
// unlocked.
//
// Pausing sets the time scale to 0.00001 and the volume to 0, so everything that
// waits in scaled time stands practically still. Operations set their panels, time
// scale and volume in a fixed order whatever was shown before; a second call repeats
// the effects. An advertisement request, where an operation makes one, is its last step.

#include <cstdint>

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"

namespace ic::game {

class GameUI : public Component {
public:
    // ---- across scenes
    // The display of the current play scene, set when it starts.
    static Ref<GameUI> instance;
    // One-shot request from the next button: open the level list when the menu is next shown.
    static bool ModeRef;
    // 1 once a level was left with the next button; stays 1 for the rest of the run.
    static std::int32_t x;
    // Cleared when a display starts; nothing reads it.
    static bool LoadRef;

    // ---- panels, buttons and labels
    Ref<Object> InstrctionPanel;
    Ref<Object> SkipPanel;
    Ref<Object> DrivePanel;
    Ref<Object> TargetSelectionPanel;
    Ref<Object> TimesUpPanel;
    Ref<Object> LoadingPanel;
    Ref<Object> TankControllerPanel;  // the second control layout
    Ref<Object> PausePanel;
    Ref<Object> PausePanel1;    // pause panel of the second layout
    Ref<Object> CompletePanel;  // no operation uses it
    Ref<Object> FaildPanel;
    Ref<Object> FirePanel;
    Ref<Object> LevelCompletePanel;
    Ref<Object> SoundonButton;  // shown while muted
    Ref<Object> SoundoffButton;
    Ref<Object> SoundonButtonT;
    Ref<Object> SoundoffButtonT;
    Ref<Object> FirstCam;   // the intro camera
    Ref<Object> GameTimer;  // the level clock's object
    Ref<Label> ScoreText;
    Ref<Label> ScoreText2;  // written only at the start

    static void describe(Describe<GameUI>& d);

    void onStart() override;

    // ---- buttons
    void SkipButton();
    void ok();
    void PauseButton();
    void PauseButton1();
    void ResumeButton();
    void ResumeButton1();
    void SoundOnButton();
    void SoundOffButton();
    void SoundOnButtonT();
    void SoundOffButtonT();
    void RestartButton();
    void HomeButton();
    void NextButton();
    void SteeringButton();
    void PromoGame1();
    void PromoGame2();
    void PromoGame3();
    void PromoGame4();
    void PromoGame5();

    // ---- called by the launch points, strikes, targeting and the level clock
    void SelectionPenalActivation();
    void FirePanelActivation();
    void FirePanelDeActivation();
    void TimeUplevelfailed();
    void levelfailed();
    void levelfailedMine();
    void LevelCompletePenalActivation();
    void ScoreUpdate();
    void LevelUnlock();

private:
    Sequence waitFirstCam();
    Sequence ResumeWait1();
    Sequence ResumeWait2();
    Sequence GamePlay();
    Sequence wait1();
    Sequence wait();
    Sequence waitLevelComplete();

    void setVolume(float volume);

    std::int32_t score = 0;  // loaded at the start, raised per completion
    std::int32_t a = 0;      // the level number read at completion
};

}  // namespace ic::game
