/*
 * Keeps the table of voices and passes their starts, changes and stops to the current backend,
 * either the device or the built-in recorder. One-shots are never reported back as finished: their
 * end is worked out from the clock, so lookups check it and play prunes old entries. Volumes are
 * clamped to 0..1 before they are combined and sent.
 */
#include "engine/audio/audio.hpp"

#include "engine/core/time.hpp"

namespace ic {

Audio::Audio() = default;
Audio::~Audio() = default;

// Without a clock, time stands at 0 and a one-shot's end is not reached.
double Audio::now() const { return clock_ ? clock_->unscaledTime() : 0.0; }

void Audio::prune() {
    // The backend's own voice ends by itself at the same moment.
    std::erase_if(voices_, [this](const auto& entry) { return over(entry.second); });
}

void Audio::setPlayerVolume(float volume) {
    playerVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    backend().setMasterVolume(volume_ * playerVolume_);
}

void Audio::setVolume(float volume) {
    volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    backend().setMasterVolume(volume_ * playerVolume_);
}

const Pcm* Audio::clip(std::string_view name) {
    if (clips_.empty())
        for (const auto& n : soundClipNames()) clips_.push_back(synthesise(n));
    // The bank is filled once in full and not changed afterwards, so the returned pointers stay
    // valid.
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Audio::loadInto(AudioBackend& b) {
    clip("");  // the bank exists
    for (const auto& c : clips_) b.load(c);
    b.setMasterVolume(volume_ * playerVolume_);
}

void Audio::setBackend(AudioBackend* b) {
    AudioBackend& old = backend();
    backend_ = b;
    AudioBackend& now = backend();
    if (&old == &now) return;
    if (b) loadInto(*b);
    // Loops started before the device opened (the first scene's) carry on there.
    prune();
    // Loops restart under the same id, so ids held by callers work on the new backend.
    for (const auto& [id, v] : voices_) {
        old.stop(id);
        if (v.loop) now.start(id, v.clip, true, v.volume, v.pitch);
    }
    std::erase_if(voices_, [](const auto& entry) { return !entry.second.loop; });
}

VoiceId Audio::play(std::string_view name, bool loop, float volume, float pitch) {
    const Pcm* c = clip(name);
    if (!c) return 0;
    prune();
    // Ids count up from 1, which leaves 0 to mean that nothing was played.
    const VoiceId id = next_++;
    // Only loops bend (the engine hum); a clip that plays once keeps its own pitch.
    if (!loop) pitch = 1;
    // A 0.5 s clip started at time 10 counts as over from 10.5; for loops this value is ignored.
    Voice v{c->name, loop, volume, pitch, now() + c->seconds()};
    backend().start(id, v.clip, loop, volume, pitch);
    voices_.emplace(id, std::move(v));
    ++counts_[c->name];
    return id;
}

void Audio::adjust(VoiceId id, float volume, float pitch) {
    auto it = voices_.find(id);
    if (it == voices_.end() || over(it->second)) return;
    if (!it->second.loop) pitch = 1;
    if (it->second.volume == volume && it->second.pitch == pitch) return;
    it->second.volume = volume;
    it->second.pitch = pitch;
    backend().adjust(id, volume, pitch);
}

void Audio::stop(VoiceId id) {
    if (voices_.erase(id)) backend().stop(id);
}

const Audio::Voice* Audio::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() || over(it->second) ? nullptr : &it->second;
}

float Audio::mixedVolume(VoiceId id) const {
    const Voice* v = voice(id);
    // Leaves out the player's own volume, which only the backend is given.
    return v ? v->volume * volume_ : 0.0f;
}

int Audio::playCount(std::string_view name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

void Audio::stopAll() {
    for (const auto& [id, v] : voices_) backend().stop(id);
    voices_.clear();
}

}  // namespace ic
