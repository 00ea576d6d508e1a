/*
 * Drives the game with random input and answers with tallies. Each frame keeps one order: perhaps
 * some random input, one frame stepped through the console, a note of the scene's name, then a
 * check of every object, so a bad value is reported at the first frame that ends with it. One
 * seeded generator makes all the choices, so a seed repeats its run as long as the game itself
 * responds alike.
 */
#include "engine/ui/monkey_commands.hpp"

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/console/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

namespace {

constexpr std::array<const char*, 11> kKeys = {"w",    "a",     "s",     "d",      "up",    "down",
                                               "left", "right", "space", "escape", "return"};
constexpr int kFingers = 3;
// About once in this many frames a random scene of the build list is loaded.
constexpr int kFramesPerLoad = 4000;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Monkey {
public:
    Monkey(Console& console, Engine& engine, Input& input, unsigned seed)
        : console_(console), engine_(engine), input_(input), random_(seed) {}

    std::string run(std::int64_t frames) {
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            act();
            console_.stepFrames(1);
            scenes_.insert(engine_.sceneName());
            check(frame);
        }
        // Lets go of whatever is still down, or it would go on steering the game after the run.
        for (const char* key : kKeys)
            if (input_.keyHeld(key)) input_.release(key);
        for (int id = 0; id < kFingers; ++id)
            if (down_[id]) input_.touchUp(id + 1, 0, 0);
        return "frames=" + std::to_string(frames) + " taps=" + std::to_string(taps_) +
               " keys=" + std::to_string(keys_) + " touches=" + std::to_string(touches_) +
               " loads=" + std::to_string(loads_) + " scenes=" + std::to_string(scenes_.size());
    }

private:
    // `n` must be at least 1, so callers rule out empty lists first.
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    float anywhere(float extent) { return std::uniform_real_distribution<float>(0, extent)(random_); }

    void act() {
        // 40 draws in 1000 go to each kind of input, so 88% of frames add none and just let the
        // game run on.
        const int r = roll(1000);
        if (r < 40)
            tap();
        else if (r < 80)
            key();
        else if (r < 120)
            touch();
        // Drawn apart from the input above, so a load can fall in the same frame, after it.
        if (roll(kFramesPerLoad) == 0 && !engine_.buildList().empty()) {
            engine_.loadScene(roll(static_cast<int>(engine_.buildList().size())));
            ++loads_;
        }
    }

    // Calls press() on the button itself rather than touching a point, so a button that is covered
    // or off screen can be chosen too. Only presses that return true are counted.
    void tap() {
        std::vector<Button*> buttons;
        // Gathers the buttons before pressing one, so a press cannot change the objects in the
        // middle of the walk.
        engine_.forEachObject([&](Object& o) {
            if (auto* b = o.get<Button>(); b && b->enabled() && o.activeInHierarchy()) buttons.push_back(b);
        });
        if (buttons.empty()) return;
        if (buttons[roll(static_cast<int>(buttons.size()))]->press()) ++taps_;
    }

    void key() {
        const char* k = kKeys[roll(static_cast<int>(kKeys.size()))];
        // Each draw toggles the key: one pressed here stays held over the following frames until
        // it is drawn again.
        if (input_.keyHeld(k))
            input_.release(k);
        else
            input_.press(k);
        ++keys_;
    }

    void touch() {
        const int id = roll(kFingers);
        const Vec2 screen = input_.screenSize();
        const float x = anywhere(screen.x), y = anywhere(screen.y);
        // A finger must be down before it can move or lift. Once down, it lifts on one draw in
        // three and drags to a new place on the others. Input is given ids 1 to 3 for slots 0 to
        // 2.
        if (!down_[id]) {
            input_.touchDown(id + 1, x, y);
            down_[id] = true;
        } else if (roll(3) == 0) {
            input_.touchUp(id + 1, x, y);
            down_[id] = false;
        } else {
            input_.touchMove(id + 1, x, y);
        }
        ++touches_;
    }

    void check(std::int64_t frame) {
        std::string bad;
        engine_.forEachObject([&](Object& o) {
            // Keeps only the first bad object; the rest of the walk changes nothing.
            if (bad.empty() && (!finite(o.position()) || !finite(o.eulerAngles())))
                bad = "'" + o.path() + "' is at " + FieldCodec<Vec3>::format(o.position());
        });
        if (!bad.empty())
            throw ConsoleError("monkey: frame " + std::to_string(frame + 1) + " in " + engine_.sceneName() +
                               ": " + bad);
    }

    Console& console_;
    Engine& engine_;
    Input& input_;
    std::mt19937 random_;
    bool down_[kFingers] = {};
    // Holds distinct names, so the answer counts different scenes, not visits.
    std::set<std::string> scenes_;
    long long taps_ = 0, keys_ = 0, touches_ = 0, loads_ = 0;
};

}  // namespace

void addMonkeyCommands(Console& console) {
    console.addQuery("monkey", [&console](const Console::Args& a) {
        if (a.empty() || a.size() > 2) throw ConsoleError("usage: monkey FRAMES [SEED]");
        const std::int32_t frames = Console::toInt(a[0]);
        if (frames < 0) throw ConsoleError("monkey needs a count of 0 or more frames");
        const std::int32_t seed = a.size() == 2 ? Console::toInt(a[1]) : 1;
        Engine& engine = console.engine();
        // A new Monkey for each command starts the tallies and the generator afresh. A negative
        // seed wraps to a large unsigned one, which is still a valid seed.
        return Monkey(console, engine, engine.require<Input>(), static_cast<unsigned>(seed)).run(frames);
    });
}

}  // namespace ic
