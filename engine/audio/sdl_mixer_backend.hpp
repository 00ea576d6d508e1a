#pragma once
// The device backend: plays the synthesised clips through SDL_mixer. Only the
// windowed app links it (library ic_audio_sdl); headless runs keep the recorder.
//
//   SdlMixerBackend device;
//   std::string why;
//   if (device.open(why)) audio.setBackend(&device);   // else: stay silent, log `why`
//   ...
//   audio.stopAll(); audio.setBackend(nullptr);         // before `device` goes away
//
// Looping voices play through a resampler on their mixer channel, so their pitch
// follows adjust() smoothly (the engine hum); other clips play as they are.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"

struct Mix_Chunk;

namespace ic {

class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    // Opens the audio device (initialising SDL's audio part when needed); false with a reason.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return open_; }

    void load(const Pcm& clip) override;
    void start(VoiceId voice, const std::string& clip, bool loop, float volume, float pitch) override;
    void adjust(VoiceId voice, float volume, float pitch) override;
    void stop(VoiceId voice) override;
    void setMasterVolume(float volume) override;

    // Resampling state of a looping voice, read on the audio thread.
    struct Loop {
        const std::int16_t* frames = nullptr;  // interleaved device-format samples
        std::size_t frameCount = 0;
        int channels = 2;
        double position = 0;
        std::atomic<float> pitch{1};
    };
    // Fills `frames` interleaved frames from the loop at its pitch, wrapping at its end.
    static void readLoop(Loop& loop, std::int16_t* out, int frames);

private:
    struct Playing {
        int channel = -1;
        std::unique_ptr<Loop> loop;
    };
    void halt(VoiceId voice);

    bool open_ = false;
    bool ownsSdlAudio_ = false;
    int channels_ = 2;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::uint8_t> silence_;
    Mix_Chunk* silentChunk_ = nullptr;
    std::map<VoiceId, Playing> voices_;
    std::vector<VoiceId> channelOwner_;  // the voice each mixer channel was last given to
    std::vector<Pcm> pendingLoads_;      // clips handed over before the device opened
    float master_ = 1;
};

}  // namespace ic
