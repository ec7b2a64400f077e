/*
 * Holds the parts of the voice toolkit that build tables, draw random points or alter a finished
 * buffer.
 */
#include "tools/synth/Dsp.h"

namespace synth {

Wavetable::Wavetable(const std::function<double(double)>& shape) {
    double peak = 0.0;
    std::array<double, kSize> raw{};
    for (int i = 0; i < kSize; ++i) {
        raw[i] = shape(2.0 * 3.14159265358979323846 * i / kSize);
        peak = std::max(peak, std::abs(raw[i]));
    }
    const double scale = peak > 0.0 ? 1.0 / peak : 0.0;
    for (int i = 0; i < kSize; ++i) table_[i] = static_cast<float>(raw[i] * scale);
    // The repeated first sample lets At interpolate past the last entry without a bounds check.
    table_[kSize] = table_[0];
}

const Wavetable& SineTable() {
    static const Wavetable table([](double x) { return std::sin(x); });
    return table;
}

Drift::Drift(std::uint32_t seed, float interval) : rng_(seed), interval_(interval) {}

float Drift::At(float seconds) {
    const int segment = static_cast<int>(seconds / interval_);
    // Draws one point per interval passed, so the curve does not depend on how often it is read.
    // It starts from 0, since `segment_` begins at -1.
    while (segment_ < segment) {
        from_ = to_;
        to_ = rng_.Uniform(-1.0f, 1.0f);
        ++segment_;
    }
    const float t = seconds / interval_ - static_cast<float>(segment);
    return from_ + (to_ - from_) * (0.5f - 0.5f * std::cos(kPi * t));
}

void FadeTail(Audio& audio, std::size_t begin, std::size_t end, float seconds) {
    end = std::min(end, audio.Frames());
    if (end <= begin) return;
    // The extra frame keeps the length above zero, so the division below is defined even for a
    // fade of 0 s.
    const std::size_t length =
        std::min(end - begin, static_cast<std::size_t>(seconds * static_cast<float>(audio.sampleRate)) + 1);
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = end - length + i;
        const float gain =
            0.5f + 0.5f * std::cos(kPi * static_cast<float>(i + 1) / static_cast<float>(length));
        audio.left[at] *= gain;
        audio.right[at] *= gain;
    }
}

}  // namespace synth
