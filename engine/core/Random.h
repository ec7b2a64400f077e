#pragma once
// The one seeded random generator of a world: the same seed gives the same run.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed) {
        state_ = seed ? seed : 0x9E3779B97F4A7C15ull;
        Next();
    }
    /// An int in [min, max): max itself never comes out; min when max <= min.
    int Range(int min, int max) {
        if (max <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
    }
    /// A float in [min, max] (both ends included).
    float Range(float min, float max) {
        const double unit = static_cast<double>(Next() >> 11) / static_cast<double>((1ull << 53) - 1);
        return static_cast<float>(min + (max - min) * unit);
    }
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    // splitmix64: small, fast and fully specified, so runs repeat on every compiler.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_ = 0;
};

}  // namespace engine
