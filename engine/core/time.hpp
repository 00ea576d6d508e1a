#pragma once
// The game clock. Game logic reads only this, never the wall clock.
//
// Each frame the engine is given the unscaled frame length; the scaled frame time is
// that length times the time scale. Fixed steps of constant length run as often as
// the accumulated scaled time allows, at most maxStepsPerFrame a frame (the rest is
// dropped, so a slow frame cannot snowball). Inside a fixed step deltaTime() is the
// fixed step length.

#include <cstdint>

namespace ic {

class Time {
public:
    // Scaled seconds since the run began, as of the start of the current frame.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    int maxStepsPerFrame() const { return maxStepsPerFrame_; }

    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_; }
    void setMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps > 0 ? steps : 1; }

private:
    friend class Engine;

    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    int maxStepsPerFrame_ = 8;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace ic
