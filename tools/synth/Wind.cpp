/*
 * Mixes one swell of filtered noise into a stretch of the buffer. Each side has its own noise
 * stream, band-pass and low rumble, while both share the slow drifts of pitch and loudness. Those
 * drifts and the swell are worked out once per control block and held in between; the noise and
 * filters run on every frame.
 */
#include "tools/synth/Wind.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Dsp.h"
#include "tools/synth/Random.h"

namespace synth {

void AddWind(Audio& out, double start, float seconds, float level, const WindTone& tone, std::uint32_t seed) {
    const auto rate = static_cast<float>(out.sampleRate);
    const std::size_t begin = out.FrameAt(start);
    // Leaving here when the start lies past the end also keeps the unsigned subtraction below from
    // wrapping.
    if (begin >= out.Frames() || seconds <= 0.0f) return;
    const std::size_t frames = std::min(static_cast<std::size_t>(seconds * rate), out.Frames() - begin);
    // The unclipped length, so a swell that runs off the buffer keeps its shape and is cut short,
    // not squeezed.
    const auto whole = static_cast<float>(static_cast<std::size_t>(seconds * rate));

    // One seed yields four, drawn in a fixed order; reordering these declarations changes the
    // sound.
    Rng rng(seed);
    Noise noiseLeft(rng.Seed()), noiseRight(rng.Seed());
    Drift pitch(rng.Seed(), tone.drift), loudness(rng.Seed(), tone.drift * 0.6f);
    Svf bandLeft, bandRight;
    OnePole rumbleLeft, rumbleRight;
    rumbleLeft.SetCutoff(tone.centreHz * 0.25f, rate);
    rumbleRight.SetCutoff(tone.centreHz * 0.25f, rate);
    constexpr std::size_t kControlFrames = 32;  // filters are retuned every 32 frames
    const float gain = tone.gain * level;
    float* left = out.left.data() + begin;
    float* right = out.right.data() + begin;
    float swell = 0.0f, gust = 1.0f;
    for (std::size_t n = 0; n < frames; ++n) {
        if (n % kControlFrames == 0) {
            const float t = static_cast<float>(n) / rate;
            const float centre = tone.centreHz * std::exp2(tone.spread * pitch.At(t));
            bandLeft.Set(centre, tone.q, rate);
            bandRight.Set(centre * 1.07f, tone.q, rate);
            const float s = std::sin(kPi * static_cast<float>(n) / whole);
            // Squared sine: 0 at the start, 1 halfway, and flat at both ends, so the swell has no
            // audible corner.
            swell = s * s;
            gust = 0.65f + 0.35f * loudness.At(t);
        }
        const float nl = noiseLeft.Next(), nr = noiseRight.Next();
        const float g = gain * swell * gust * TailGain(n, frames, 256);
        left[n] += g * (bandLeft.Band(nl) + 0.5f * rumbleLeft.Lowpass(nl));
        right[n] += g * (bandRight.Band(nr) + 0.5f * rumbleRight.Lowpass(nr));
    }
}

}  // namespace synth
