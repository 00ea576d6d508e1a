#pragma once
// The game's sound clips, synthesised at start-up so no audio files ship: sine,
// square, triangle and noise oscillators shaped by envelopes and simple filters.
// Every clip is mono 16-bit PCM; the same build always makes the same samples.
// Looping clips ("engine", "missile_flight") join end to start without a click.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ic {

struct Pcm {
    std::string name;
    int sampleRate = 22050;
    bool loops = false;  // meant to be played looping
    std::vector<std::int16_t> samples;

    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// The clip names, in a fixed order: "click", "engine", "missile_launch",
// "missile_flight", "explosion", "fireworks", "coin", "warning", "win".
const std::vector<std::string>& soundClipNames();
bool isSoundClip(std::string_view name);

// Renders one clip; an empty Pcm for an unknown name.
Pcm synthesise(std::string_view name, int sampleRate = 22050);

}  // namespace ic
