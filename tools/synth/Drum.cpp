/*
 * Mixes one drum stroke into a stereo buffer, summing two sine partials and band-passed noise,
 * each with its own exponential decay, under a shared attack and tail fade.
 */
#include "tools/synth/Drum.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Dsp.h"
#include "tools/synth/Random.h"

namespace synth {

void AddDrum(Audio& out, double start, float velocity, float pan, const DrumTone& tone, std::uint32_t seed) {
    const auto rate = static_cast<float>(out.sampleRate);
    const std::size_t begin = out.FrameAt(start);
    if (begin >= out.Frames()) return;
    // Cannot underflow, as the return above ensures `begin` lies inside the buffer.
    const std::size_t frames = std::min(static_cast<std::size_t>(tone.seconds * rate), out.Frames() - begin);
    const Pan gains = PanGains(pan);
    const Wavetable& sine = SineTable();

    Noise noise(seed);
    Svf strike;
    // Softer strokes are darker.
    strike.Set(tone.noiseHz * (0.6f + 0.4f * velocity), tone.noiseQ, rate);

    const double bodyStep = static_cast<double>(tone.pitchHz) / rate * 4294967296.0;
    const float sweepDecay = DecayFactor(tone.sweepSeconds, rate);
    const float bodyDecay = DecayFactor(tone.decay, rate);
    const float overtoneDecay = DecayFactor(tone.overtoneDecay, rate);
    const float noiseDecay = DecayFactor(tone.noiseDecay, rate);
    // Holds only the excess over the settled pitch: the taiko starts at 64 × 1.7 = 108.8 Hz and
    // after 0.028 s is near 80.5 Hz.
    float sweep = tone.sweep - 1.0f;
    float body = 1.0f, overtone = tone.overtoneLevel, burst = tone.noiseLevel;
    std::uint32_t bodyPhase = 0, overtonePhase = 0;
    const float level = tone.gain * velocity;
    const auto attack = static_cast<float>(std::max(1, static_cast<int>(0.0008f * rate)));
    // At least one frame, because TailGain divides by it.
    const std::size_t fade = std::max<std::size_t>(1, frames / 8);
    float* left = out.left.data() + begin;
    float* right = out.right.data() + begin;
    for (std::size_t n = 0; n < frames; ++n) {
        const double bend = 1.0 + sweep;
        sweep *= sweepDecay;
        // The step must stay below 2^32, meaning a frequency under the sample rate, or the
        // conversion is undefined; the phase itself may wrap.
        bodyPhase += static_cast<std::uint32_t>(bodyStep * bend);
        overtonePhase += static_cast<std::uint32_t>(bodyStep * bend * tone.overtone);
        float v =
            sine.At(bodyPhase) * body + sine.At(overtonePhase) * overtone + strike.Band(noise.Next()) * burst;
        body *= bodyDecay;
        overtone *= overtoneDecay;
        burst *= noiseDecay;
        v *= level * std::min(1.0f, static_cast<float>(n + 1) / attack) * TailGain(n, frames, fade);
        left[n] += v * gains.left;
        right[n] += v * gains.right;
    }
}

}  // namespace synth
