/*
 * Counts a level's time down frame by frame, shows it on two labels and reports to the play
 * display once no time is left.
 */
#include "game/play/TimerGame.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/time.hpp"
#include "game/menu/MainMenu.hpp"
#include "game/play/GameUI.hpp"

namespace ic::game {

void TimerGame::describe(Describe<TimerGame>& d) {
    d.field("TimerText", &TimerGame::TimerText)
        .field("TimerText2", &TimerGame::TimerText2)
        .field("LevelTime", &TimerGame::LevelTime)
        .field("Timer", &TimerGame::Timer);
}

std::string TimerGame::format(float remaining) {
    // In double, so a remainder just below zero cannot round up to a 60th second.
    const double left = remaining;
    // For 125.7 this gives 2 minutes and 5 seconds, shown as 02:05. Rounding both down keeps secs
    // between 0 and 59.
    const auto minutes = static_cast<std::int32_t>(std::floor(left / 60));
    const auto secs = static_cast<std::int32_t>(std::floor(left - minutes * 60.0));
    // Two digits after the sign, as -01:59.
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d:%02d", minutes < 0 ? "-" : "", minutes < 0 ? -minutes : minutes,
                  secs);
    return text;
}

void TimerGame::onStart() {
    time().setTimeScale(1);
    // Level 1 reads element 0, so levelnum must lie between 1 and the list's count.
    Timer = LevelTime[MainMenu::levelnum - 1];
}

void TimerGame::onFrame() {
    Timer -= time().deltaTime();
    TimerText->text = format(Timer);
    TimerText2->text = format(Timer);
    if (!(Timer > 0)) GameUI::instance->TimeUplevelfailed();
}

IC_REGISTER_COMPONENT(TimerGame);

}  // namespace ic::game
