// The attack levels' clock: its mm:ss text, the frame at which time runs out, and the
// time-up report that follows every frame after.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/play/timer_game.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

TEST(LevelClock, ShowsFlooredMinutesAndSeconds) {
    struct Case {
        float remaining;
        const char* text;
    };
    const Case cases[] = {
        {125.7f, "02:05"},
        {120.0f, "02:00"},
        {std::nextafter(120.0f, 0.0f), "01:59"},
        {119.5f, "01:59"},
        {59.999f, "00:59"},
        {1.0f, "00:01"},
        {0.4f, "00:00"},
        {0.0f, "00:00"},
        // Below zero the minutes go negative and the seconds count up from there.
        {-0.001f, "-01:59"},
        {-0.5f, "-01:59"},
        {-1.0f, "-01:59"},
        {-1.5f, "-01:58"},
        {-59.5f, "-01:00"},
        {-60.0f, "-01:00"},
        {-60.5f, "-02:59"},
        // The smallest steps below zero never read as a full minute or as minus zero.
        {-std::numeric_limits<float>::denorm_min(), "-01:59"},
        {-1e-12f, "-01:59"},
        {5999.9f, "99:59"},
        {6000.0f, "100:00"},
        {36061.0f, "601:01"},
        // Whatever a frame length did to it, the text is built without overflow.
        {1e30f, "16666666:40"},
        {std::numeric_limits<float>::infinity(), "16666666:40"},
        {-std::numeric_limits<float>::infinity(), "-16666667:20"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimerGame::format(c.remaining), c.text) << c.remaining;
}

struct ClockWorld : test::PlayWorld {
    explicit ClockWorld(std::vector<float> allowances) {
        ui = &hud();
        Object& clock = object("Clock", &*ui->GameTimer);
        timer = &clock.addComponent<TimerGame>();
        timer->LevelTime.assign(allowances.begin(), allowances.end());
        timer->TimerText = Ref<Label>(object("TimerText").addComponent<Label>());
        timer->TimerText2 = Ref<Label>(object("TimerText2").addComponent<Label>());
        // Scene data may hold anything here; the start takes the level's allowance.
        timer->Timer = 999;
    }
    // Whether time-up was reported in the frame just run; the panel is taken down again
    // so that the next report shows.
    bool reported() {
        const bool shown = ui->TimesUpPanel->activeSelf();
        ui->TimesUpPanel->setActive(false);
        return shown;
    }
    GameUI* ui;
    TimerGame* timer;
};

TEST(LevelClock, TimeUpComesInTheFirstFrameTheAllowanceHasPassedAndThenEveryFrame) {
    struct Case {
        float allowance;
        double frame;
        int frameOfTimeUp;
    };
    // 0.1, 1/30, 0.05 and 0.7 s are not exact in 32 bits: summed into a float the count would miss
    // its frame by one.
    const Case cases[] = {{120, 0.5, 240},      {120, 0.25, 480}, {90, 0.125, 720},
                          {0, 0.5, 1},          {1.5f, 0.5, 3},   {120, 0.1, 1200},
                          {60, 1.0 / 30, 1800}, {45, 0.05, 900},  {120, 1.0 / 144, 17280}};
    for (const Case& c : cases) {
        SCOPED_TRACE("allowance " + std::to_string(c.allowance) + " s in frames of " +
                     std::to_string(c.frame));
        ClockWorld w({45, c.allowance});
        MainMenu::levelnum = 2;
        int first = 0;
        for (int f = 1; f <= c.frameOfTimeUp + 3; ++f) {
            w.frames(1, c.frame);
            const bool up = w.reported();
            if (up && first == 0) first = f;
            if (first != 0) {
                EXPECT_TRUE(up) << "frame " << f;
            }
        }
        EXPECT_EQ(first, c.frameOfTimeUp);
        EXPECT_EQ(w.audio.volume(), 0.0f);
    }
}

TEST(LevelClock, BothLabelsShowTheFirstStepAndStandStillWhilePaused) {
    ClockWorld w({90, 120});
    MainMenu::levelnum = 2;
    w.frames(1, 0.5);
    EXPECT_EQ(w.timer->TimerText->text, "01:59");
    EXPECT_EQ(w.timer->TimerText2->text, "01:59");
    EXPECT_FLOAT_EQ(w.timer->Timer, 119.5f);
    w.ui->PauseButton();
    w.frames(1000, 0.5);
    EXPECT_EQ(w.timer->TimerText->text, "01:59");
    EXPECT_NEAR(w.timer->Timer, 119.5f, 0.01f);
    EXPECT_FALSE(w.reported());
}

TEST(LevelClock, SwitchingItsObjectOffStopsTheCount) {
    ClockWorld w({10});
    w.frames(4, 0.5);
    EXPECT_FLOAT_EQ(w.timer->Timer, 8);
    // What the launch point does when the truck arrives.
    w.ui->GameTimer->setActive(false);
    w.frames(100, 0.5);
    EXPECT_FLOAT_EQ(w.timer->Timer, 8);
    EXPECT_EQ(w.timer->TimerText->text, "00:08");
    EXPECT_FALSE(w.reported());
}

}  // namespace
}  // namespace ic::game
