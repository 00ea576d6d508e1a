#pragma once
// Engine-wide audio: the master volume (0..1) that scales everything that plays,
// the synthesised clip bank and the voices playing now. Sound sources and game
// code start voices here; a backend makes them heard (the app's device backend)
// or records them (headless, the default).
//
// Sounds play in real time: a clip's length is not stretched by the game's time
// scale, so a voice that does not loop ends by the engine's unscaled clock
// (useClock(); sound sources hand it over when they first play).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/synth.hpp"

namespace ic {

class Time;

class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    float volume() const { return volume_; }
    void setVolume(float volume);
    // The player's own volume setting (0..1), applied on top of the master volume at the
    // device only: the game's mute and pause (the master volume) and what the console reports
    // stay as they are.
    float playerVolume() const { return playerVolume_; }
    void setPlayerVolume(float volume);

    // The device backend (not owned; it must outlive its use here), or nullptr for the
    // built-in recorder. Clips are handed to it at once; looping voices move over to
    // it, one-shots already under way end.
    void setBackend(AudioBackend* backend);
    AudioBackend& backend() { return backend_ ? *backend_ : recorder_; }
    RecordingBackend& recorder() { return recorder_; }

    // The clip bank, synthesised on first use. nullptr for an unknown name.
    const Pcm* clip(std::string_view name);

    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1;   // its own; heard at volume x master volume
        float pitch = 1;    // playback speed of a loop; a clip that plays once keeps 1
        double endsAt = 0;  // unscaled time its clip has played out (when it does not loop)
    };
    // Starts a voice; 0 (with nothing played) for an unknown clip.
    VoiceId play(std::string_view clip, bool loop, float volume, float pitch = 1);
    void adjust(VoiceId voice, float volume, float pitch);
    void stop(VoiceId voice);
    bool playing(VoiceId voice) const { return this->voice(voice) != nullptr; }
    const Voice* voice(VoiceId voice) const;
    // What a voice is heard at: its volume x the master volume (0 when it is not playing).
    float mixedVolume(VoiceId voice) const;
    // Clips started since the run began, by name (one-shots and sources alike).
    int playCount(std::string_view clip) const;

    void useClock(const Time& clock) { clock_ = &clock; }
    // Stops every voice (before the device backend goes away, a scene unloads).
    void stopAll();

private:
    void loadInto(AudioBackend& backend);
    double now() const;
    bool over(const Voice& v) const { return !v.loop && now() >= v.endsAt; }
    void prune();

    float volume_ = 1;
    float playerVolume_ = 1;
    AudioBackend* backend_ = nullptr;
    RecordingBackend recorder_;
    std::vector<Pcm> clips_;
    std::map<VoiceId, Voice> voices_;
    std::map<std::string, int, std::less<>> counts_;
    VoiceId next_ = 1;
    const Time* clock_ = nullptr;
};

}  // namespace ic
