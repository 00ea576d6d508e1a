/*
 * Plays voices through SDL_mixer. Clips are wrapped as WAV images so the library converts them to
 * the device format; one-shots play the converted chunk directly, while loops run a silent chunk
 * whose output an effect overwrites with the clip read at a variable speed. Clips and the master
 * volume given before open() are kept and applied there. Channels get reused, so channelOwner_
 * records which voice last took each one and is checked before a channel is touched.
 */
#include "engine/audio/sdl_mixer_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace ic {

namespace {

constexpr int kChannels = 32;
constexpr int kRate = 44100;

// WAV numbers are stored low byte first, so 0x1234 becomes 34 12 whatever the machine's own byte
// order.
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xffff));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit WAV image of the clip, which SDL_mixer converts to the device format.
std::vector<std::uint8_t> wavImage(const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) b.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus the
    // samples.
    put32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, static_cast<std::uint32_t>(pcm.sampleRate));
    // Bytes per second, then bytes per frame (2) and bits per sample (16); all three follow from
    // mono 16-bit and must change together.
    put32(b, static_cast<std::uint32_t>(pcm.sampleRate * 2));
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, dataBytes);
    for (std::int16_t s : pcm.samples) put16(b, static_cast<std::uint16_t>(s));
    return b;
}

// Replaces the (silent) channel data with the looping clip read at the voice's pitch.
void resample(int, void* stream, int length, void* data) {
    auto& loop = *static_cast<SdlMixerBackend::Loop*>(data);
    // The length is in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    SdlMixerBackend::readLoop(loop, static_cast<std::int16_t*>(stream), length / (2 * loop.channels));
}

}  // namespace

// Fills out with interpolated frames and leaves loop.position where the next call goes on, so
// there is no break between buffers.
void SdlMixerBackend::readLoop(Loop& loop, std::int16_t* out, int frames) {
    if (!loop.frames || loop.frameCount < 2) {
        std::fill(out, out + frames * loop.channels, std::int16_t{0});
        return;
    }
    // The pitch is atomic because adjust() may write it while the mixer's thread reads it here.
    // The lower bound keeps the position moving forwards.
    const double step = std::clamp(loop.pitch.load(std::memory_order_relaxed), 0.05f, 4.0f);
    const auto count = static_cast<double>(loop.frameCount);
    for (int f = 0; f < frames; ++f) {
        const auto i = static_cast<std::size_t>(loop.position);
        // The last frame blends into the first, so the loop has no seam. In a clip of 100 frames,
        // position 99.25 gives three quarters of frame 99 and one quarter of frame 0.
        const std::size_t j = i + 1 < loop.frameCount ? i + 1 : 0;
        const auto w = static_cast<float>(loop.position - static_cast<double>(i));
        for (int c = 0; c < loop.channels; ++c) {
            const float a = loop.frames[i * loop.channels + c];
            const float b = loop.frames[j * loop.channels + c];
            out[f * loop.channels + c] = static_cast<std::int16_t>(a + (b - a) * w);
        }
        loop.position += step;
        // Keeps the overshoot instead of jumping to 0, which would shift the loop's timing a
        // little on every pass.
        if (loop.position >= count) loop.position = std::fmod(loop.position, count);
    }
}

SdlMixerBackend::SdlMixerBackend() = default;
SdlMixerBackend::~SdlMixerBackend() { close(); }

bool SdlMixerBackend::open(std::string& error) {
    if (open_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("cannot start SDL audio: ") + SDL_GetError();
            return false;
        }
        // Remembered so that close(), or a failure below, shuts down SDL audio only if it was
        // started here.
        ownsSdlAudio_ = true;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("cannot open the audio device: ") + Mix_GetError();
        if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio_ = false;
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The channel count is read back from the device, because the frame arithmetic for loops
    // depends on the layout in use.
    Mix_QuerySpec(&freq, &format, &channels);
    channels_ = channels > 0 ? channels : 2;
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, 0);
    silence_.assign(4096 * static_cast<std::size_t>(channels_), 0);
    // The chunk points into silence_ without copying it, so that buffer must not be resized or
    // released while the chunk is in use.
    silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
    // Must be set before the pending clips are loaded: load() would otherwise append to the very
    // list being walked.
    open_ = true;
    Mix_MasterVolume(static_cast<int>(master_ * MIX_MAX_VOLUME));
    for (const auto& pcm : pendingLoads_) load(pcm);
    pendingLoads_.clear();
    return true;
}

void SdlMixerBackend::close() {
    if (!open_) return;
    // Halting comes first, since playing channels still read the loops and chunks released below.
    Mix_HaltChannel(-1);
    voices_.clear();
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_FreeChunk(silentChunk_);
    silentChunk_ = nullptr;
    Mix_CloseAudio();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSdlAudio_ = false;
    open_ = false;
}

void SdlMixerBackend::load(const Pcm& clip) {
    if (!open_) {
        pendingLoads_.push_back(clip);
        return;
    }
    const auto image = wavImage(clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
    if (!chunk) return;
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) Mix_FreeChunk(it->second);
    chunks_[clip.name] = chunk;
}

void SdlMixerBackend::start(VoiceId voice, const std::string& clip, bool loop, float volume, float pitch) {
    auto it = chunks_.find(clip);
    // A clip that was not loaded, or could not be decoded, makes no sound and raises no error.
    if (!open_ || it == chunks_.end()) return;
    // Forget voices that played out (their channel is idle or serves another voice).
    std::erase_if(voices_, [this](const auto& v) {
        const int ch = v.second.channel;
        return channelOwner_[static_cast<std::size_t>(ch)] != v.first || !Mix_Playing(ch);
    });
    Playing p;
    if (loop) {
        // Held on the heap because the effect keeps a raw pointer to it, which has to stay valid
        // when p is moved into voices_.
        p.loop = std::make_unique<Loop>();
        p.loop->frames = reinterpret_cast<const std::int16_t*>(it->second->abuf);
        p.loop->channels = channels_;
        // alen counts bytes, so it is divided by 2 bytes per sample and by the channels.
        p.loop->frameCount = it->second->alen / (2u * static_cast<unsigned>(channels_));
        p.loop->pitch = pitch;
        p.channel = Mix_PlayChannel(-1, silentChunk_, -1);
        if (p.channel >= 0) Mix_RegisterEffect(p.channel, resample, nullptr, p.loop.get());
    } else {
        p.channel = Mix_PlayChannel(-1, it->second, 0);
    }
    if (p.channel < 0) return;  // every channel busy: this sound is skipped
    // Maps 0..1 to the mixer's whole steps, so 0.5 becomes 64 of 128.
    Mix_Volume(p.channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    channelOwner_[static_cast<std::size_t>(p.channel)] = voice;
    voices_[voice] = std::move(p);
}

void SdlMixerBackend::adjust(VoiceId voice, float volume, float pitch) {
    auto it = voices_.find(voice);
    // An old voice's channel may have gone to another voice, whose volume must not change.
    if (it == voices_.end() || channelOwner_[static_cast<std::size_t>(it->second.channel)] != voice) return;
    Mix_Volume(it->second.channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (it->second.loop) it->second.loop->pitch = pitch;
}

void SdlMixerBackend::halt(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int ch = it->second.channel;
    // A channel that finished may already play another voice; leave that one alone.
    if (channelOwner_[static_cast<std::size_t>(ch)] == voice) {
        Mix_HaltChannel(ch);  // also removes the channel's resampler
        channelOwner_[static_cast<std::size_t>(ch)] = 0;
    }
    // Erased only after the halt, because the channel's effect reads the Loop that this entry
    // owns.
    voices_.erase(it);
}

void SdlMixerBackend::stop(VoiceId voice) { halt(voice); }

void SdlMixerBackend::setMasterVolume(float volume) {
    // Stored even while closed, so that open() can apply it.
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_MasterVolume(static_cast<int>(master_ * MIX_MAX_VOLUME));
}

}  // namespace ic
