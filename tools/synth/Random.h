#pragma once
// Seeded generators: `Rng` for composing decisions, `Noise` for audio-rate white noise. Both are
// fully defined integer recurrences, so a seed renders the same bits on every machine.
#include <cstdint>

namespace synth {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    /// An int in [min, max]; min when max <= min.
    int Between(int min, int max) {
        if (max <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min + 1);
        return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
    }
    /// A float in [min, max).
    float Uniform(float min, float max) {
        const double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
        return static_cast<float>(min + (max - min) * unit);
    }
    /// True with probability `p`.
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }
    /// A 32-bit seed for a voice, drawn from this stream.
    std::uint32_t Seed() { return static_cast<std::uint32_t>(Next() >> 32) | 1u; }

private:
    // splitmix64
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x6D2B79F5u) {}

    /// White noise in [−1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state_;  // xorshift32
};

}  // namespace synth
