#include "game/play/timer_game.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/time.hpp"
#include "game/menu/main_menu.hpp"
#include "game/play/choice.hpp"
#include "game/play/game_ui.hpp"

namespace ic::game {

namespace {
// Relative rounding of lengths summed from 32-bit frame times, as the clock's waits allow.
constexpr double kRounding = 1e-6;
}  // namespace

void TimerGame::describe(Describe<TimerGame>& d) {
    d.field("TimerText", &TimerGame::TimerText)
        .field("TimerText2", &TimerGame::TimerText2)
        .field("LevelTime", &TimerGame::LevelTime)
        .field("Timer", &TimerGame::Timer);
}

std::string TimerGame::format(float remaining) {
    // Far past any allowance, yet its minutes fit an int: a time from a huge or infinite frame
    // length is shown as that much, one that is not a number as 00:00.
    constexpr double kShown = 1e9;
    const double left = std::isnan(remaining) ? 0.0 : std::clamp<double>(remaining, -kShown, kShown);
    const auto minutes = static_cast<std::int32_t>(std::floor(left / 60));
    // A remainder a hair below zero still rounds up to 60 when the minute is added back
    // (even in double); the seconds of a floored minute are 59 at most.
    const auto secs = std::min(static_cast<std::int32_t>(std::floor(left - minutes * 60.0)), 59);
    // Two digits after the sign, as -01:59.
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d:%02d", minutes < 0 ? "-" : "", minutes < 0 ? -minutes : minutes,
                  secs);
    return text;
}

void TimerGame::onStart() {
    time().setTimeScale(1);
    if (choiceFits(*this, "levelnum", MainMenu::levelnum, "LevelTime", LevelTime.count()))
        Timer = LevelTime[MainMenu::levelnum - 1];
    left_ = Timer;
    allowance_ = Timer;
}

// Counted in double and tested with the game clock's own float rounding, so an
// allowance of a whole number of frames runs out in exactly that frame (summing float
// frame lengths into a float would miss it by one frame at some frame lengths).
void TimerGame::onFrame() {
    if (Timer != static_cast<float>(left_)) left_ = Timer;  // set from outside
    left_ -= time().deltaTime();
    Timer = static_cast<float>(left_);
    TimerText->text = format(Timer);
    TimerText2->text = format(Timer);
    if (!(left_ > std::max(allowance_, 1.0) * kRounding)) GameUI::instance->TimeUplevelfailed();
}

IC_REGISTER_COMPONENT(TimerGame);

}  // namespace ic::game
