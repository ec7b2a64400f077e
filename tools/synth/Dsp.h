#pragma once
// Building blocks shared by the voices: tone tables read with a 32-bit phase, filters that stay
// stable while they are swept, a slow random control signal and a tail fade.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/synth/Audio.h"
#include "tools/synth/Note.h"
#include "tools/synth/Random.h"

namespace synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;

/// Frequency in Hz of MIDI note `midi` (69 = A4 = 440 Hz).
inline float MidiToHz(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

/// Phase advance per sample for `hz` at `sampleRate`, where 2^32 is one cycle (hz below Nyquist).
inline std::uint32_t PhaseStep(double hz, double sampleRate) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(hz / sampleRate * 4294967296.0));
}
/// A phase offset of `cycles` (may be negative or above one) in the same units.
inline std::uint32_t PhaseOffset(float cycles) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(cycles) * 4294967296.0));
}

/// One cycle of a waveform, read with linear interpolation.
class Wavetable {
public:
    static constexpr int kBits = 11;
    static constexpr int kSize = 1 << kBits;

    /// Samples `shape(radians)` over one cycle and scales the table to a peak of 1.
    explicit Wavetable(const std::function<double(double)>& shape);

    float At(std::uint32_t phase) const {
        constexpr int kFracBits = 32 - kBits;
        const std::uint32_t i = phase >> kFracBits;
        const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.0f / (1u << kFracBits));
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

private:
    std::array<float, kSize + 1> table_{};
};

/// A pure sine.
const Wavetable& SineTable();

/// 0.5 − 0.5·cos(π·x) for x in [0, 1], from the sine table: a smooth rise from 0 to 1.
inline float RaisedCosine(float x) {
    return 0.5f - 0.5f * SineTable().At(PhaseOffset(0.5f * x + 0.25f));
}

/// One-pole low-pass (and the high-pass that is its complement).
struct OnePole {
    float coef = 1.0f;
    float state = 0.0f;

    void SetCutoff(float hz, float sampleRate) { coef = 1.0f - std::exp(-kTwoPi * hz / sampleRate); }
    float Lowpass(float x) { return state += coef * (x - state); }
    float Highpass(float x) { return x - Lowpass(x); }
};

/// State-variable filter (trapezoidal integration): low, band and high outputs at once. The band
/// output is scaled to unit gain at the centre frequency.
class Svf {
public:
    struct Out {
        float low;
        float band;
        float high;
    };

    /// Centre/cutoff `hz` (clamped below Nyquist), resonance `q` (0.5 … 20).
    void Set(float hz, float q, float sampleRate) {
        const float g = std::tan(kPi * std::clamp(hz, 10.0f, 0.45f * sampleRate) / sampleRate);
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    Out Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1 * k_, x - k_ * v1 - v2};
    }
    float Band(float x) { return Process(x).band; }
    float Low(float x) { return Process(x).low; }
    float High(float x) { return Process(x).high; }

private:
    float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

/// A smooth random control signal in [−1, 1]: random points every `interval` seconds joined by
/// cosine curves. Read it at increasing times.
class Drift {
public:
    Drift(std::uint32_t seed, float interval);
    float At(float seconds);

private:
    Rng rng_;
    float interval_;
    int segment_ = -1;
    float from_ = 0.0f, to_ = 0.0f;
};

/// Fades the last `seconds` of [begin, end) of a finished buffer to zero (a raised-cosine ramp).
void FadeTail(Audio& audio, std::size_t begin, std::size_t end, float seconds);

/// Gain of frame `n` of a voice `frames` long whose last `fadeFrames` ramp down to exactly zero, so a
/// voice cut short still ends on silence.
inline float TailGain(std::size_t n, std::size_t frames, std::size_t fadeFrames) {
    if (n + fadeFrames < frames) return 1.0f;
    const std::size_t left = frames > n ? frames - n - 1 : 0;
    return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(left) / static_cast<float>(fadeFrames));
}

/// Where a blown or bowed voice's note sounds in a buffer: it is held at least `attack` seconds,
/// then released over `release` seconds; `frames` is cut at the buffer's end (0 when the note
/// starts past it) and `heldFrames` is where the release begins.
struct SustainedSpan {
    std::size_t begin = 0;
    std::size_t frames = 0;
    std::size_t heldFrames = 0;
    float held = 0;  ///< seconds before the release
};
inline SustainedSpan SpanOf(const Audio& out, const Note& note, float attack, float release) {
    SustainedSpan span;
    span.begin = out.FrameAt(note.start);
    if (span.begin >= out.Frames()) return span;
    const auto rate = static_cast<float>(out.sampleRate);
    span.held = std::max(note.held, attack);
    span.frames =
        std::min(static_cast<std::size_t>((span.held + release) * rate) + 1, out.Frames() - span.begin);
    span.heldFrames = static_cast<std::size_t>(span.held * rate);
    return span;
}

/// The envelope of a sustained note at frame `n` (`t` seconds in): a raised-cosine rise over
/// `attack`, full until the release, then a raised-cosine fall to the end of the span.
inline float SustainEnvelope(const SustainedSpan& span, std::size_t n, float t, float attack) {
    if (t < attack) return RaisedCosine(t / attack);
    if (n < span.heldFrames) return 1.0f;
    const float r =
        static_cast<float>(n - span.heldFrames) / static_cast<float>(span.frames - span.heldFrames);
    return 1.0f - RaisedCosine(std::min(r, 1.0f));
}

/// Per-sample factor of an exponential decay that falls by 1/e in `seconds`.
inline float DecayFactor(float seconds, float sampleRate) {
    return std::exp(-1.0f / (seconds * sampleRate));
}

}  // namespace synth
