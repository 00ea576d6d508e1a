#pragma once
// Components for the engine tests and console scripts. Each one writes what happens
// to it into the engine log as "<object path>:<event>", so a test reads the order of
// events from one place, in C++ as in a script (expect-log).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

// Writes every hook it receives. Its fields cover every kind of described value and
// its operations the ways a handler uses references, lists, sequences and delayed calls.
class Probe : public Component {
public:
    std::int32_t count = 0;
    float speed = 0;
    bool flag = false;
    std::string note;
    Vec3 offset{0};
    Color tint;
    Ref<Object> target;
    Ref<Probe> peer;
    List<Ref<Object>> targets;
    List<std::int32_t> numbers;
    // Per-frame hooks (fixed, frame, after-frame) flood the log; quiet leaves them out.
    bool quiet = false;
    // How long Run and ReachLater wait, and after how long Schedule calls `later`.
    float delay = 0;
    std::string later;
    std::string url;

    static std::int32_t pokes;
    static Ref<Object> spot;

    static void describe(Describe<Probe>& d);

    void onCreate() override { record("onCreate"); }
    void onEnable() override { record("onEnable"); }
    void onStart() override { record("onStart"); }
    void onFixedStep() override;
    void onFrame() override;
    void onLateFrame() override;
    void onDisable() override { record("onDisable"); }
    void onDestroy() override { record("onDestroy"); }

    void poke();
    void add(std::int32_t n);
    void run();
    void schedule();
    void reach();
    void pick(std::int32_t index);
    void aim(std::int32_t index);
    void reachLater();
    void reachStatic();
    void vanish();
    void halt();
    void quit();
    void open();

    void record(std::string_view event) const;

private:
    Sequence runSteps();
    Sequence reachSteps();
    Sequence vanishSteps();
    Sequence quitSteps();
};

// Counts its hooks, for checks of how many fixed steps and frames ran.
class Ticker : public Component {
public:
    std::int32_t frames = 0;
    std::int32_t lateFrames = 0;
    std::int32_t fixedSteps = 0;
    // Fixed steps in the latest frame.
    std::int32_t lastFixed = 0;
    // deltaTime as read in the latest frame hook and inside the latest fixed hook.
    float frameDelta = 0;
    float fixedDelta = 0;

    static void describe(Describe<Ticker>& d);

    void onFixedStep() override;
    void onFrame() override;
    void onLateFrame() override { ++lateFrames; }

private:
    std::int32_t fixedThisFrame_ = 0;
};

// One wait at a time, noting the frame in which it began and the one in which it resumed.
class Waiter : public Component {
public:
    float seconds = 0;
    // Waits for the next frame instead of `seconds`.
    bool oneFrame = false;
    std::int32_t beganAt = -1;
    std::int32_t resumedAt = -1;
    // Game time when the wait resumed.
    float resumedTime = -1;

    static void describe(Describe<Waiter>& d);

    void begin();

private:
    Sequence waitOnce();
};

// Makes copies of `source` under `under` (scene roots when empty) and destroys them.
class Spawner : public Component {
public:
    Ref<Object> source;
    Ref<Object> under;
    List<Ref<Object>> made;

    static void describe(Describe<Spawner>& d);

    void spawn();
    void destroyLast();
};

// Reaches the engine's services: scene loads, time scale, volume, destroy and activation.
class Director : public Component {
public:
    std::string scene;
    float scale = 1;
    Ref<Object> target;

    static void describe(Describe<Director>& d);

    void load();
    void loadNumber(std::int32_t number);
    void keep();
    void applyTimeScale();
    void setVolume(std::int32_t percent);
    void destroyTarget();
    void toggleTarget();
};

}  // namespace ic
