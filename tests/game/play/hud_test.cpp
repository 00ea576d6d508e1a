// The heads-up display's run control: completion bookkeeping, the two failures and their
// waits, and the cargo scene's small menu.

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/audio.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/ads/house_ads.hpp"
#include "game/flow/progress.hpp"
#include "game/play/gameui.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Every completion adds 450 to the score, while Unlock takes the value of Levels only from 1 to
// 15. It is overwritten, not raised: completing level 1 with 3 saved leaves 1. Levels 0, 16 and a
// missing entry leave the 3 alone.
TEST(LevelComplete, ScoresEveryCompletionAndUnlocksOnlyRealLevels) {
    struct Case {
        std::optional<std::int32_t> levels;  // "Levels" at completion; nullopt: never written
        std::int32_t unlockAfter;
    };
    constexpr std::int32_t kOldUnlock = 3;
    const Case cases[] = {{0, kOldUnlock}, {1, 1},           {7, 7},
                          {15, 15},        {16, kOldUnlock}, {std::nullopt, kOldUnlock}};
    for (const Case& c : cases) {
        const std::int32_t level = c.levels.value_or(0);
        SCOPED_TRACE(c.levels ? "Levels = " + std::to_string(level) : "Levels missing");
        test::PlayWorld w;
        w.store->setInt(keys::Score, 1000);
        w.store->setInt(keys::Unlock, kOldUnlock);
        if (c.levels) w.store->setInt(keys::Levels, *c.levels);
        GameUI& ui = w.hud();
        w.frames(1);
        ASSERT_EQ(GameUI::instance.get(), &ui);
        // Switched on beforehand, so that finding it off afterwards shows the completion hid it.
        ui.FirePanel->setActive(true);
        // Drops what the start logged, so the check below sees the completion's own line only.
        w.lines();

        ui.LevelCompletePenalActivation();
        EXPECT_EQ(ui.ScoreText->text, "1450");
        EXPECT_EQ(ui.ScoreText2->text, "1000");
        EXPECT_EQ(w.store->getInt(keys::Score), 1450);
        EXPECT_EQ(w.store->getInt(keys::Unlock), c.unlockAfter);
        EXPECT_EQ(w.lines(), std::vector<std::string>{"a = " + std::to_string(level)});
        EXPECT_EQ(w.audio.volume(), 0.0f);
        EXPECT_TRUE(ui.LevelCompletePanel->activeSelf());
        EXPECT_FALSE(ui.FirePanel->activeSelf());
        // The game slows behind the panel 0.2 s later, not at once.
        w.frames(1, 0.1);
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
        w.frames(1, 0.1);
        EXPECT_EQ(w.engine.time().timeScale(), 0.001f);

        // No guard: a second completion in the same scene scores again.
        ui.LevelCompletePenalActivation();
        EXPECT_EQ(ui.ScoreText->text, "1900");
        EXPECT_EQ(w.store->getInt(keys::Score), 1900);
        EXPECT_EQ(w.store->getInt(keys::Unlock), c.unlockAfter);
    }
}

// The balance is read once at the start and then kept in the display. Two completions save 0 + 450
// + 450 = 900, which replaces the 5000 in the store; adding to the stored value would have given
// 5900.
TEST(LevelComplete, TheScoreCountsOnFromWhatWasSavedWhenTheSceneStarted) {
    test::PlayWorld w;
    GameUI& ui = w.hud();
    w.frames(1);
    EXPECT_EQ(ui.ScoreText->text, "0");
    // Written behind the display's back after it started: the display keeps its own count.
    w.store->setInt(keys::Score, 5000);
    ui.LevelCompletePenalActivation();
    ui.LevelCompletePenalActivation();
    EXPECT_EQ(w.store->getInt(keys::Score), 900);
    EXPECT_EQ(ui.ScoreText->text, "900");
}

// The driving panels go at once, but the failed panel comes after 6 s for the mine and 1.5 s for
// the water. The sound stays on until then, and only the mine also slows the game.
TEST(LevelFailed, MineAndWaterShowThePanelAfterTheirOwnWaits) {
    struct Case {
        const char* what;
        void (GameUI::*fail)();
        int framesToPanel;  // of 0.5 s
        float scaleAfter;
    };
    const Case cases[] = {
        {"mine", &GameUI::levelfailedMine, 12, 0.001f},
        {"water", &GameUI::levelfailed, 3, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PlayWorld w;
        GameUI& ui = w.hud();
        ui.TankControllerPanel->setActive(true);
        w.frames(1);
        (ui.*c.fail)();
        EXPECT_FALSE(ui.DrivePanel->activeSelf());
        EXPECT_FALSE(ui.TankControllerPanel->activeSelf());
        EXPECT_EQ(w.audio.volume(), 1.0f);
        // One frame short of the wait, to catch a panel that comes too early; the next frame of
        // 0.5 s completes it.
        w.frames(c.framesToPanel - 1, 0.5);
        EXPECT_FALSE(ui.FaildPanel->activeSelf());
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
        w.frames(1, 0.5);
        EXPECT_TRUE(ui.FaildPanel->activeSelf());
        EXPECT_EQ(w.audio.volume(), 0.0f);
        EXPECT_EQ(w.engine.time().timeScale(), c.scaleAfter);
    }
}

// The wait runs on scaled time. The 100 paused frames are 50 s outside but only 0.0005 s in the
// game, so after resuming the full 1.5 s, three frames, are still needed.
TEST(LevelFailed, APauseHoldsTheWaitForTheFailedPanel) {
    test::PlayWorld w;
    GameUI& ui = w.hud();
    w.frames(1);
    ui.levelfailed();
    ui.PauseButton();
    EXPECT_EQ(w.engine.time().timeScale(), 0.00001f);
    EXPECT_TRUE(ui.PausePanel->activeSelf());
    w.frames(100, 0.5);
    EXPECT_FALSE(ui.FaildPanel->activeSelf());
    ui.ResumeButton();
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    w.frames(2, 0.5);
    EXPECT_FALSE(ui.PausePanel->activeSelf());
    EXPECT_FALSE(ui.FaildPanel->activeSelf());
    w.frames(1, 0.5);
    EXPECT_TRUE(ui.FaildPanel->activeSelf());
}

// Requests are counted by how often the interstitial format is asked whether it is ready. Restart
// depends on the mode: currentmod 1 asks, 2 does not.
TEST(RunControl, OnlyTheDrivingPauseTheFailuresTheCompletionAndTheRestartAskForAnAdvertisement) {
    struct Case {
        const char* what;
        void (GameUI::*op)();
        std::int32_t currentmod;
        int requests;
    };
    const Case cases[] = {
        {"pause, driving layout", &GameUI::PauseButton, 1, 1},
        {"pause, tank-controller layout", &GameUI::PauseButton1, 1, 0},
        {"water", &GameUI::levelfailed, 1, 1},
        {"mine", &GameUI::levelfailedMine, 1, 1},
        {"time up", &GameUI::TimeUplevelfailed, 1, 0},
        {"level complete", &GameUI::LevelCompletePenalActivation, 1, 1},
        {"restart", &GameUI::RestartButton, 1, 1},
        {"restart in free drive", &GameUI::RestartButton, 2, 0},
        {"target choice", &GameUI::SelectionPenalActivation, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PlayWorld w;
        Object& ads = w.object("Advertising");
        HouseAds& service = ads.addComponent<HouseAds>();
        ads.addComponent<AdManager>();
        GameUI& ui = w.hud();
        MainMenu::currentmod = c.currentmod;
        w.frames(1);
        // Without a manager no request could reach the service, and the cases that expect 0 would
        // pass for the wrong reason.
        ASSERT_NE(AdManager::Instance.get(), nullptr);
        // Taken after the first frame, so checks made during the start are not blamed on the
        // operation.
        const std::int32_t before = service.counters(HouseAds::Format::interstitial).readyChecks;
        (ui.*c.op)();
        EXPECT_EQ(service.counters(HouseAds::Format::interstitial).readyChecks - before, c.requests);
    }
}

// SkipButton shows the driving controls at once and again 5 s later. The target choice opened at 2
// s hides them in between, yet the wait is not cancelled: at 5 s they return and the choice panel
// stays up too.
TEST(LevelIntro, TheSkipWaitShowsTheDrivingControlsAgainOverTheTargetChoice) {
    test::PlayWorld w;
    GameUI& ui = w.hud();
    ui.SkipPanel->setActive(true);
    ui.FirstCam->setActive(true);
    ui.GameTimer->setActive(false);
    w.frames(1);
    ui.SkipButton();
    EXPECT_FALSE(ui.SkipPanel->activeSelf());
    EXPECT_TRUE(ui.DrivePanel->activeSelf());
    EXPECT_TRUE(ui.GameTimer->activeSelf());
    w.frames(4, 0.5);
    ui.SelectionPenalActivation();
    // Switched off by hand, so that seeing it on at the end proves the wait turns on the timer as
    // well as the panel.
    ui.GameTimer->setActive(false);
    EXPECT_FALSE(ui.DrivePanel->activeSelf());
    EXPECT_TRUE(ui.TargetSelectionPanel->activeSelf());
    w.frames(5, 0.5);
    EXPECT_FALSE(ui.DrivePanel->activeSelf());
    w.frames(1, 0.5);
    EXPECT_TRUE(ui.DrivePanel->activeSelf());
    EXPECT_TRUE(ui.GameTimer->activeSelf());
    EXPECT_TRUE(ui.TargetSelectionPanel->activeSelf());
}

// levelref goes up by one and the cargo scene is loaded again until 11, the last level; there it
// stays, and the main menu is loaded instead.
TEST(CargoMenu, NextWalksThroughTheCargoLevelsAndLeavesAfterTheLast) {
    struct Case {
        std::int32_t levelref, after;
        const char* scene;
    };
    const Case cases[] = {{1, 2, "2-GamePlay 2"}, {10, 11, "2-GamePlay 2"}, {11, 11, "1-MianMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("levelref " + std::to_string(c.levelref));
        test::PlayWorld w;
        Gameui& menu = w.object("CargoMenu").addComponent<Gameui>();
        menu.pausepanel = Ref<Object>(w.object("Pause"));
        w.store->setInt(keys::Levels, c.levelref);
        MainMenu::levelref = c.levelref;
        w.frames(1);
        // The scale a pause leaves behind: OnNext has to put it back to 1, or the next scene would
        // start almost at a standstill.
        w.engine.time().setTimeScale(0.00001f);
        menu.OnNext();
        EXPECT_EQ(MainMenu::levelref, c.after);
        EXPECT_TRUE(w.engine.loadPending());
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
        // Only levelref moves on; the stored Levels keeps the level the run began with, so the two
        // differ from here on.
        EXPECT_EQ(w.store->getInt(keys::Levels), c.levelref);
        // Empties the log, so the scene name is looked for only in what the load itself writes.
        w.lines();
        // There is no content here, so the load fails and its error names the scene asked for.
        w.frames(1);
        const auto lines = w.lines();
        EXPECT_EQ(w.count(lines, c.scene), 1) << (lines.empty() ? "no line" : lines.front());
    }
}

// Unlike the display's PauseButton, OnPause leaves the time scale at 1. OnResume does set it, and
// to 1 whatever it was, as the 0.5 put in by hand shows.
TEST(CargoMenu, PauseOnlyShowsThePanel) {
    test::PlayWorld w;
    Gameui& menu = w.object("CargoMenu").addComponent<Gameui>();
    menu.pausepanel = Ref<Object>(w.object("Pause", nullptr, false));
    w.frames(1);
    menu.OnPause();
    EXPECT_TRUE(menu.pausepanel->activeSelf());
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    w.engine.time().setTimeScale(0.5f);
    menu.OnResume();
    EXPECT_FALSE(menu.pausepanel->activeSelf());
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace ic::game
