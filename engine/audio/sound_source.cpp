/*
 * Plays a named clip through the engine's Audio service and keeps the voice id it gets back, so
 * that later stop, volume and pitch calls reach that voice. An id of 0 stands for no voice. Clip
 * names are checked when a field is read or parsed, so a wrong name fails there with the list of
 * valid ones. Disabling and destroying both go through stop(), and without an Audio service
 * nothing is heard.
 */
#include "engine/audio/sound_source.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace ic {

IC_REGISTER_COMPONENT(SoundSource);

namespace {

std::string knownClips() {
    std::string out;
    for (const auto& n : soundClipNames()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

void check(const std::string& name) {
    if (!name.empty() && !isSoundClip(name))
        throw FieldError("no sound clip '" + name + "' (clips: " + knownClips() + ")");
}

}  // namespace

void FieldCodec<SoundClip>::read(SoundClip& v, const Json& j, ReadContext&) {
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    if (!j.is_string()) throw FieldError("expected a clip name, got " + describeJson(j));
    // Checked before the assignment, so a refused name leaves the old value in place.
    check(j.get<std::string>());
    v.name = j.get<std::string>();
}

void FieldCodec<SoundClip>::parse(SoundClip& v, std::string_view t, TextContext&) {
    // "none" is what format() writes for an empty clip, so written text reads back the same.
    const std::string name = t == "none" ? std::string() : std::string(t);
    check(name);
    v.name = name;
}

void SoundSource::describe(Describe<SoundSource>& d) {
    d.field("Clip", &SoundSource::Clip)
        .field("Loop", &SoundSource::Loop)
        .field("Volume", &SoundSource::Volume)
        .field("Pitch", &SoundSource::Pitch)
        .field("PlayOnEnable", &SoundSource::PlayOnEnable)
        .op("Play", &SoundSource::play)
        .op("Stop", &SoundSource::stop);
}

Audio* SoundSource::audio() const {
    Audio* a = engine().service<Audio>();
    // The calls that start, change or stop a voice all come through here, so the audio has this
    // component's clock before it acts.
    if (a) a->useClock(time());
    return a;
}

void SoundSource::play() {
    Audio* a = audio();
    // A disabled source (or one on an inactive object) stays silent.
    if (!a || Clip.empty() || !live()) return;
    // The id is about to be overwritten; a looping voice left running could no longer be stopped
    // from here.
    if (voice_) a->stop(voice_);
    voice_ = a->play(Clip.name, Loop, std::clamp(Volume, 0.0f, 1.0f), Pitch);
}

void SoundSource::stop() {
    if (Audio* a = audio(); a && voice_) a->stop(voice_);
    voice_ = 0;
}

bool SoundSource::playing() const {
    const Audio* a = engine().service<Audio>();
    return a && voice_ && a->playing(voice_);
}

void SoundSource::playOneShot(const SoundClip& clip, float volumeScale) {
    Audio* a = audio();
    if (clip.empty()) {
        log().error("SoundSource on '" + object().path() + "': a one-shot needs a clip");
        return;
    }
    if (!isSoundClip(clip.name)) {
        log().error("SoundSource on '" + object().path() + "': no sound clip '" + clip.name + "'");
        return;
    }
    // Counted even without an Audio service. The voice id is not kept, so stop() does not reach a
    // one-shot.
    ++oneShots_;
    if (a) a->play(clip.name, false, std::clamp(Volume * volumeScale, 0.0f, 1.0f));
}

void SoundSource::setVolume(float volume) {
    // The field keeps the value as given; only what goes to the audio is clamped to 0..1.
    Volume = volume;
    if (Audio* a = audio(); a && voice_) a->adjust(voice_, std::clamp(Volume, 0.0f, 1.0f), Pitch);
}

void SoundSource::setPitch(float pitch) {
    Pitch = pitch;
    if (Audio* a = audio(); a && voice_) a->adjust(voice_, std::clamp(Volume, 0.0f, 1.0f), Pitch);
}

float SoundSource::mixedVolume() const {
    const Audio* a = engine().service<Audio>();
    return a && voice_ ? a->mixedVolume(voice_) : 0.0f;
}

void SoundSource::onEnable() {
    if (PlayOnEnable) play();
}

void SoundSource::onDisable() { stop(); }

void SoundSource::onDestroy() { stop(); }

}  // namespace ic
