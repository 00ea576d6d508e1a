#pragma once
// The attack levels' clock: counts the level's allowance down in scaled time, shows it
// as mm:ss on two labels and reports time-up to the display every frame once it has
// run out. It runs only while its object is active: the launch point switches it off.

#include <string>

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"

namespace ic::game {

class TimerGame : public Component {
public:
    Ref<Label> TimerText;
    Ref<Label> TimerText2;
    List<float> LevelTime;  // allowance in seconds, element levelnum - 1 per level
    float Timer = 0;        // seconds left; taken from LevelTime at the start

    static void describe(Describe<TimerGame>& d);

    // "mm:ss" of a remainder, minutes and seconds floored, so the count reads 01:59 just
    // after 120 s and -01:59 just after zero.
    static std::string format(float remaining);

    void onStart() override;
    void onFrame() override;

private:
    double left_ = 0;       // the count itself; Timer shows it
    double allowance_ = 0;  // what the level started with
};

}  // namespace ic::game
