#pragma once
// A sound source on a scene object: one clip, played when the source becomes
// enabled with its object active and stopped when it is disabled (or the object
// deactivates), plus one-shot clips over it. Game code adjusts volume and pitch
// while it plays (the engine hum follows the truck's speed).
//
// Scene data: { "type": "SoundSource", "Clip": "engine", "Loop": true, "Volume": 0.6,
//               "Pitch": 1, "PlayOnEnable": true }

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/component.hpp"
#include "engine/core/field.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class Audio;

// The name of one of the synthesised clips (see synth.hpp); empty for none.
struct SoundClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SoundClip&) const = default;
};

template <>
struct FieldCodec<SoundClip> {
    static constexpr std::string_view name = "sound clip";
    static void read(SoundClip& v, const Json& j, ReadContext&);
    static std::string format(const SoundClip& v) { return v.empty() ? "none" : v.name; }
    static void parse(SoundClip& v, std::string_view t, TextContext&);
    static void copy(SoundClip& d, const SoundClip& s, const RemapContext&) { d = s; }
};

class SoundSource : public Component {
public:
    static void describe(Describe<SoundSource>& d);

    SoundClip Clip;
    bool Loop = false;
    float Volume = 1;  // 0..1, heard at Volume x the master volume
    float Pitch = 1;   // playback speed of a looping clip: 2 is an octave up
    bool PlayOnEnable = true;

    // Plays `Clip` from its start (again, if it was playing).
    void play();
    void stop();
    bool playing() const;
    // Plays a clip once over whatever plays, at `volumeScale` x Volume.
    void playOneShot(const SoundClip& clip, float volumeScale = 1);
    void playOneShot(std::string_view clip, float volumeScale = 1) {
        playOneShot(SoundClip{std::string(clip)}, volumeScale);
    }
    int oneShots() const { return oneShots_; }
    // Changes take effect at once on the clip that plays.
    void setVolume(float volume);
    void setPitch(float pitch);
    // What the clip is heard at now: Volume x master volume (0 when it is not playing).
    float mixedVolume() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Audio* audio() const;

    VoiceId voice_ = 0;
    int oneShots_ = 0;
};

}  // namespace ic
