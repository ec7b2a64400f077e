#pragma once
// A stereo buffer of float samples (full scale is ±1) and the pan law every voice mixes with.
#include <cmath>
#include <cstddef>
#include <vector>

namespace synth {

struct Audio {
    int sampleRate = 44100;
    std::vector<float> left;
    std::vector<float> right;

    Audio() = default;
    /// A silent buffer of `frames` stereo frames at `rate` Hz.
    Audio(int rate, std::size_t frames) : sampleRate(rate), left(frames, 0.0f), right(frames, 0.0f) {}

    std::size_t Frames() const { return left.size(); }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
    /// The frame at `seconds`, rounded to the nearest one.
    std::size_t FrameAt(double seconds) const {
        return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * sampleRate));
    }
};

/// Left and right gains of a constant-power pan; `pan` is −1 (left) … 0 (centre) … 1 (right).
struct Pan {
    float left;
    float right;
};
inline Pan PanGains(float pan) {
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265358979f;
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace synth
