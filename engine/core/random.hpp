#pragma once
// The game's seeded random source. The same seed gives the same draws on every
// machine (the mapping to ranges is our own, not the standard library's).

#include <cstdint>
#include <random>

namespace ic {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void reseed(std::uint64_t seed) { gen_.seed(seed); }

    // Uniform in [0, 1).
    float value() { return static_cast<float>(gen_() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [min, max).
    float range(float min, float max) { return min + (max - min) * value(); }
    // Uniform integer in [min, max); min when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(gen_() % span));
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace ic
