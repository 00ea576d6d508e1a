/*
 * Builds each clip sample by sample in a float buffer, then converts it to 16-bit PCM. A table
 * ties a clip name to its loop flag and builder function; synthesise() finds the row, runs the
 * builder at the asked rate and scales the result to a fixed peak, so builders may add layers
 * without keeping the sum within -1..1. Noise seeds are fixed and filters start at zero inside
 * each builder, so no state passes from one render to the next.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace ic {

namespace {

constexpr float kTau = 6.2831853f;

// A mono float buffer being built, with the sample rate it is built for.
struct Buffer {
    int rate;
    std::vector<float> s;

    Buffer(int sampleRate, float seconds)
        : rate(sampleRate), s(static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)), 0.0f) {}
    float t(std::size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
    // Sample index for a time, kept within the buffer: negative times give 0 and times past the
    // end give the size, so loops bounded by it cannot write outside.
    std::size_t at(float seconds) const {
        return std::min(s.size(),
                        static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)));
    }
};

// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() {
        // Unsigned arithmetic wraps, which the generator relies on. The top 24 bits divided by
        // 2^23 give 0 to just under 2, then shifted down by 1.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; cutoff in Hz.
class LowPass {
public:
    float run(float x, float cutoff, int rate) {
        // Share of the gap to the input closed per sample: near 0 for a low cutoff, near 1 for a
        // high one. It is worked out on each call, so the cutoff may sweep.
        const float a = 1 - std::exp(-kTau * cutoff / static_cast<float>(rate));
        y_ += a * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }
// Phase is in cycles: 0 gives -1, 0.25 gives 0, 0.5 gives 1 and 0.75 gives 0 again.
float triangle(float phase) {
    const float f = phase - std::floor(phase);
    return f < 0.5f ? 4 * f - 1 : 3 - 4 * f;
}
// Attack then exponential decay (time constant `decay`).
float pluck(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A note with a rising phase from `start` for `length` seconds, mixed in.
void note(Buffer& b, float start, float length, float freq, float gain, float (*wave)(float), float decay) {
    float phase = 0;
    const std::size_t from = b.at(start), to = b.at(start + length);
    for (std::size_t i = from; i < to; ++i) {
        const float t = b.t(i) - start;
        const float release = std::min(1.0f, (length - t) / 0.02f);  // no click at the end
        b.s[i] += gain * wave(phase) * pluck(t, 0.005f, decay) * release;
        // Phase counts cycles, so 441 Hz at a rate of 22050 advances it by 0.02 a sample.
        phase += freq / static_cast<float>(b.rate);
    }
}

float sineWave(float phase) { return std::sin(kTau * phase); }

// Crossfades the last `fade` seconds into the start, so the buffer loops seamlessly.
void makeLoop(Buffer& b, float fade) {
    const std::size_t n = b.at(fade);
    // A buffer shorter than two fades is left as it is, since the faded head and the tail would
    // overlap.
    if (n == 0 || n * 2 > b.s.size()) return;
    const std::size_t tail = b.s.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(n);
        // At i = 0 the weight is 0, so the first sample becomes the one that followed the new last
        // sample. That makes the jump from end to start continuous.
        b.s[i] = b.s[i] * w + b.s[tail + i] * (1 - w);
    }
    b.s.resize(tail);
}

Buffer click(int rate) {
    Buffer b(rate, 0.05f);
    Noise noise(7);
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        b.s[i] = 0.6f * std::sin(kTau * 1800 * t) * std::exp(-t / 0.008f) +
                 0.25f * noise.next() * std::exp(-t / 0.002f);
    }
    return b;
}

// A diesel idle: a low fundamental rich in harmonics with a firing throb. Every
// frequency is a whole number of cycles over the one-second loop.
Buffer engine(int rate) {
    Buffer b(rate, 1.0f);
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        float v = 0;
        // Harmonics from 55 to 440 Hz, each weaker by its number; the 0.7 phase steps keep them
        // from all starting at zero together.
        for (int h = 1; h <= 8; ++h) v += std::sin(kTau * 55.0f * h * t + h * 0.7f) / static_cast<float>(h);
        const float throb = 0.75f + 0.25f * std::sin(kTau * 11 * t);
        b.s[i] = 0.45f * throb * v;
    }
    // No makeLoop() is needed: after one second each sine is back at its starting phase.
    return b;
}

Buffer missileLaunch(int rate) {
    Buffer b(rate, 1.6f);
    Noise noise(11);
    // Two filters, because each remembers its last output and the two noise layers use different
    // cutoffs.
    LowPass lp, thump;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        const float cutoff = 300 + 4000 * std::min(1.0f, t / 0.4f);
        const float roar = lp.run(noise.next(), cutoff, rate) * pluck(t, 0.04f, 0.6f);
        const float boom = thump.run(noise.next(), 120, rate) * 4 * std::exp(-t / 0.25f);
        b.s[i] = 0.8f * roar + 0.7f * boom;
    }
    return b;
}

Buffer missileFlight(int rate) {
    // makeLoop() takes 0.1 s off the end, which leaves a loop of 2 s.
    Buffer b(rate, 2.1f);
    Noise noise(13);
    LowPass lp;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        const float roar = lp.run(noise.next(), 1400, rate);
        const float whine = 0.12f * std::sin(kTau * 880 * t + 0.3f * std::sin(kTau * 5 * t));
        b.s[i] = 0.7f * roar + whine;
    }
    makeLoop(b, 0.1f);
    return b;
}

Buffer explosion(int rate) {
    Buffer b(rate, 2.6f);
    Noise noise(17);
    LowPass lp, lp2;
    float phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        const float cutoff = 200 + 3500 * std::exp(-t / 0.3f);
        const float blast =
            lp2.run(lp.run(noise.next(), cutoff, rate), cutoff, rate) * 2.5f * pluck(t, 0.003f, 0.7f);
        // The pitch falls from 100 Hz towards 40 Hz. Adding up the phase keeps the wave continuous
        // while its frequency changes.
        phase += (40 + 60 * std::exp(-t / 0.15f)) / static_cast<float>(rate);
        const float sub = 0.8f * std::sin(kTau * phase) * std::exp(-t / 0.5f);
        b.s[i] = blast + sub;
    }
    return b;
}

Buffer fireworks(int rate) {
    Buffer b(rate, 2.2f);
    Noise noise(19);
    LowPass lp;
    float phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        const float t = b.t(i);
        float v = 0;
        if (t < 0.6f) {  // the rocket whistles up
            // The whistle climbs from 700 to 2200 Hz over 0.6 s.
            phase += (700 + 1500 * t / 0.6f) / static_cast<float>(rate);
            v += 0.25f * std::sin(kTau * phase) * std::min(1.0f, t / 0.05f) *
                 std::min(1.0f, (0.6f - t) / 0.02f);
        }
        if (t >= 0.6f)
            v += 1.6f * lp.run(noise.next(), 2500, rate) * std::exp(-(t - 0.6f) / 0.18f);  // the bang
        b.s[i] = v;
    }
    // Crackle: short bright ticks scattered through the fading sparks.
    for (int k = 0; k < 60; ++k) {
        // Ticks start between 0.75 and 2.05 s, so the latest ends well before 2.2 s. Their gain
        // falls with the start time, from 0.35 to about 0.025.
        const float start = 0.75f + 1.3f * (noise.next() * 0.5f + 0.5f);
        const float gain = 0.35f * (1 - (start - 0.75f) / 1.4f);
        const std::size_t from = b.at(start), to = b.at(start + 0.006f);
        for (std::size_t i = from; i < to; ++i)
            b.s[i] += gain * noise.next() * std::exp(-(b.t(i) - start) / 0.0015f);
    }
    return b;
}

Buffer coin(int rate) {
    Buffer b(rate, 0.4f);
    note(b, 0.0f, 0.08f, 988, 0.35f, square, 0.1f);
    note(b, 0.07f, 0.33f, 1319, 0.35f, square, 0.12f);
    LowPass lp;
    for (auto& x : b.s) x = lp.run(x, 5000, rate);
    return b;
}

Buffer warning(int rate) {
    Buffer b(rate, 1.0f);
    // The decay of 10 s is far longer than a note, so the beeps stay level; 0.24 s notes every
    // 0.25 s leave a short gap.
    for (int k = 0; k < 4; ++k) note(b, 0.25f * k, 0.24f, k % 2 ? 660.0f : 880.0f, 0.3f, square, 10.0f);
    LowPass lp;
    for (auto& x : b.s) x = lp.run(x, 2500, rate);
    return b;
}

Buffer win(int rate) {
    Buffer b(rate, 1.7f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int k = 0; k < 4; ++k) {
        const float start = 0.14f * k;
        // Notes start 0.14 s apart but last 0.16 s, so one fades out under the next. The last
        // starts at 0.42 s and ends at 1.52 s, inside the buffer.
        const float length = k == 3 ? 1.1f : 0.16f;
        note(b, start, length, notes[k], 0.35f, triangle, k == 3 ? 0.5f : 0.2f);
        note(b, start, length, notes[k] * 2, 0.08f, sineWave, k == 3 ? 0.3f : 0.1f);
    }
    // A final chord under the top note.
    note(b, 0.42f, 1.1f, 523.25f, 0.15f, triangle, 0.5f);
    note(b, 0.42f, 1.1f, 659.25f, 0.12f, triangle, 0.5f);
    return b;
}

struct Recipe {
    const char* name;
    bool loops;
    Buffer (*make)(int);
};

// The order here is the order soundClipNames() reports.
const Recipe kRecipes[] = {
    {"click", false, click},
    {"engine", true, engine},
    {"missile_launch", false, missileLaunch},
    {"missile_flight", true, missileFlight},
    {"explosion", false, explosion},
    {"fireworks", false, fireworks},
    {"coin", false, coin},
    {"warning", false, warning},
    {"win", false, win},
};

}  // namespace

const std::vector<std::string>& soundClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& r : kRecipes) n.emplace_back(r.name);
        return n;
    }();
    return names;
}

bool isSoundClip(std::string_view name) {
    const auto& n = soundClipNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

Pcm synthesise(std::string_view name, int sampleRate) {
    Pcm pcm;
    for (const auto& r : kRecipes) {
        if (name != r.name) continue;
        const Buffer b = r.make(sampleRate);
        pcm.name = r.name;
        pcm.sampleRate = sampleRate;
        pcm.loops = r.loops;
        // Normalise to a common loudness, leaving headroom for several sounds at once.
        float peak = 0;
        for (float x : b.s) peak = std::max(peak, std::abs(x));
        // The loudest sample lands at 0.7 of full scale, about 22936; a silent buffer gets gain 0
        // instead of a division by zero.
        const float gain = peak > 0 ? 0.7f / peak : 0.0f;
        pcm.samples.reserve(b.s.size());
        for (float x : b.s)
            pcm.samples.push_back(static_cast<std::int16_t>(std::clamp(x * gain, -1.0f, 1.0f) * 32767.0f));
        break;
    }
    return pcm;
}

}  // namespace ic
