#include "tools/synth/Level.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/synth/Measure.h"

namespace synth {

void LimitPeaks(Audio& audio, float ceiling, bool loop) {
    const std::size_t frames = audio.Frames();
    if (frames == 0) return;
    const auto reach = std::max<std::size_t>(1, static_cast<std::size_t>(0.0015 * audio.sampleRate));
    const std::size_t smooth = reach;  // the average of `smooth` gains within a window held at the minimum
    // Needed gain, spread over ±reach around each loud sample (the window's minimum).
    std::vector<float> gain(frames, 1.0f);
    bool any = false;
    for (std::size_t n = 0; n < frames; ++n) {
        const float x = std::max(std::abs(audio.left[n]), std::abs(audio.right[n]));
        if (x <= ceiling) continue;
        any = true;
        const float g = ceiling / x;
        for (std::size_t k = 0; k <= 2 * reach; ++k) {
            const auto offset = static_cast<std::ptrdiff_t>(n + k) - static_cast<std::ptrdiff_t>(reach);
            std::ptrdiff_t at = offset;
            if (loop) {
                at = (offset % static_cast<std::ptrdiff_t>(frames) + static_cast<std::ptrdiff_t>(frames)) %
                     static_cast<std::ptrdiff_t>(frames);
            } else if (offset < 0 || offset >= static_cast<std::ptrdiff_t>(frames)) {
                continue;
            }
            float& slot = gain[static_cast<std::size_t>(at)];
            slot = std::min(slot, g);
        }
    }
    if (!any) return;
    // A centred moving average over `smooth` + 1 frames: every loud sample's window minimum is
    // wider than the average, so its own gain stays at or under what it needs.
    const std::size_t half = smooth / 2;
    std::vector<float> smoothed(frames, 1.0f);
    double sum = 0.0;
    const auto at = [&](std::ptrdiff_t i) -> float {
        if (loop)
            return gain[static_cast<std::size_t>(
                (i % static_cast<std::ptrdiff_t>(frames) + static_cast<std::ptrdiff_t>(frames)) %
                static_cast<std::ptrdiff_t>(frames))];
        return i < 0 || i >= static_cast<std::ptrdiff_t>(frames) ? 1.0f : gain[static_cast<std::size_t>(i)];
    };
    const auto width = static_cast<std::ptrdiff_t>(2 * half + 1);
    for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(half); i <= static_cast<std::ptrdiff_t>(half); ++i)
        sum += at(i);
    for (std::size_t n = 0; n < frames; ++n) {
        smoothed[n] = static_cast<float>(sum / static_cast<double>(width));
        const auto i = static_cast<std::ptrdiff_t>(n);
        sum += at(i + static_cast<std::ptrdiff_t>(half) + 1) - at(i - static_cast<std::ptrdiff_t>(half));
    }
    for (std::size_t n = 0; n < frames; ++n) {
        audio.left[n] *= smoothed[n];
        audio.right[n] *= smoothed[n];
        // Rounding in the running sum may leave a hair over: never let it through.
        audio.left[n] = std::clamp(audio.left[n], -ceiling, ceiling);
        audio.right[n] = std::clamp(audio.right[n], -ceiling, ceiling);
    }
}

void LevelTo(Audio& audio, double loudnessDb, float ceiling, bool loop) {
    for (int pass = 0; pass < 4; ++pass) {
        const double now = Loudness(audio);
        if (now <= -119.0) return;
        const double error = loudnessDb - now;
        if (pass > 0 && std::abs(error) < 0.1) return;
        const auto gain = static_cast<float>(std::pow(10.0, error / 20.0));
        for (float& x : audio.left) x *= gain;
        for (float& x : audio.right) x *= gain;
        LimitPeaks(audio, ceiling, loop);
    }
}

}  // namespace synth
