#pragma once
// Bends the looping engine sound of a vehicle with its speed: pitch and volume
// rise from idle to full as the speed goes from 0 to TopSpeed. The vehicle either
// reports its speed (setSpeed) or, with FollowMotion, the hum measures how fast
// its object moves. It drives the SoundSource on the same object.
//
//   { "type": "SoundSource", "Clip": "engine", "Loop": true },
//   { "type": "EngineHum", "TopSpeed": 25 }

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class EngineHum : public Component {
public:
    static void describe(Describe<EngineHum>& d);

    float TopSpeed = 25;  // metres a second at which pitch and volume are full
    float IdlePitch = 0.8f;
    float TopPitch = 1.9f;
    float IdleVolume = 0.35f;
    float TopVolume = 0.85f;
    float Response = 4;  // share of the way to the new sound per second
    bool FollowMotion = true;

    // The vehicle's speed in metres a second (used when FollowMotion is false).
    void setSpeed(float metresPerSecond) { speed_ = metresPerSecond; }
    float speed() const { return speed_; }
    // The pitch and volume it last gave the sound source.
    float pitch() const { return pitch_; }
    float volume() const { return volume_; }

    void onEnable() override;
    void onFrame() override;

private:
    Vec3 lastPosition_{0};
    float speed_ = 0;
    float pitch_ = 0;
    float volume_ = 0;
    bool warned_ = false;
};

}  // namespace ic
