#pragma once
// Where sound goes. Audio decides what plays (voices, volumes, the master volume)
// and tells a backend: the device backend mixes real sound (the app creates it),
// RecordingBackend (headless) keeps a record of what would be heard.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/synth.hpp"

namespace ic {

using VoiceId = std::uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Takes a clip's samples before any voice plays it.
    virtual void load(const Pcm& clip) = 0;
    // `volume` is the voice's own (0..1); the master volume comes separately.
    virtual void start(VoiceId voice, const std::string& clip, bool loop, float volume, float pitch) = 0;
    virtual void adjust(VoiceId voice, float volume, float pitch) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setMasterVolume(float volume) = 0;
};

// The silent backend: requests are kept, in order, for tests and the console; a
// long run keeps only the latest ones (a hum adjusts its voice every frame).
class RecordingBackend : public AudioBackend {
public:
    struct Event {
        enum Kind { Start, Adjust, Stop, Master } kind;
        VoiceId voice = 0;
        std::string clip;
        bool loop = false;
        float volume = 0;
        float pitch = 1;
    };

    static constexpr std::size_t kKept = 4096;

    void load(const Pcm& clip) override { loaded_.push_back(clip.name); }
    void start(VoiceId voice, const std::string& clip, bool loop, float volume, float pitch) override {
        keep({Event::Start, voice, clip, loop, volume, pitch});
    }
    void adjust(VoiceId voice, float volume, float pitch) override {
        keep({Event::Adjust, voice, {}, false, volume, pitch});
    }
    void stop(VoiceId voice) override { keep({Event::Stop, voice, {}, false, 0, 1}); }
    void setMasterVolume(float volume) override { keep({Event::Master, 0, {}, false, volume, 1}); }

    const std::vector<Event>& events() const { return events_; }
    const std::vector<std::string>& loaded() const { return loaded_; }

private:
    void keep(Event e) {
        if (events_.size() >= 2 * kKept) events_.erase(events_.begin(), events_.end() - kKept);
        events_.push_back(std::move(e));
    }

    std::vector<Event> events_;
    std::vector<std::string> loaded_;
};

}  // namespace ic
