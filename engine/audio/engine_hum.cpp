/*
 * Each frame it turns speed into a load from 0 to 1, moves pitch and volume part of the way
 * towards the values for that load, and hands them to the SoundSource on the same object.
 */
#include "engine/audio/engine_hum.hpp"

#include <algorithm>

#include "engine/audio/sound_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace ic {

IC_REGISTER_COMPONENT(EngineHum);

void EngineHum::describe(Describe<EngineHum>& d) {
    d.field("TopSpeed", &EngineHum::TopSpeed)
        .field("IdlePitch", &EngineHum::IdlePitch)
        .field("TopPitch", &EngineHum::TopPitch)
        .field("IdleVolume", &EngineHum::IdleVolume)
        .field("TopVolume", &EngineHum::TopVolume)
        .field("Response", &EngineHum::Response)
        .field("FollowMotion", &EngineHum::FollowMotion);
}

void EngineHum::onEnable() {
    // Taken afresh on enabling, so distance covered while disabled does not show up as a burst of
    // speed.
    lastPosition_ = object().position();
    pitch_ = IdlePitch;
    volume_ = IdleVolume;
}

void EngineHum::onFrame() {
    const float dt = time().deltaTime();
    // A paused game has no frame time to divide by; the sound stays as it is.
    if (dt <= 0) return;
    if (FollowMotion) {
        const Vec3 here = object().position();
        speed_ = glm::length(here - lastPosition_) / dt;
        lastPosition_ = here;
    }
    const float load = TopSpeed > 0 ? std::clamp(speed_ / TopSpeed, 0.0f, 1.0f) : 0.0f;
    // With Response 4 and a frame of 0.05 s, a fifth of the gap closes. The cap at 1 stops long
    // frames from overshooting.
    const float share = std::min(1.0f, Response * dt);
    pitch_ += (IdlePitch + (TopPitch - IdlePitch) * load - pitch_) * share;
    volume_ += (IdleVolume + (TopVolume - IdleVolume) * load - volume_) * share;
    auto* source = object().get<SoundSource>();
    if (!source) {
        if (!warned_)
            log().error("EngineHum on '" + object().path() + "' needs a SoundSource on the same object");
        warned_ = true;
        return;
    }
    source->setPitch(pitch_);
    source->setVolume(volume_);
}

}  // namespace ic
