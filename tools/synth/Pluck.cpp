/*
 * Synthesises a plucked string by circulating a noise burst in a delay line one period long. Each
 * pass through the line goes through a loss filter, which darkens and fades the tone, and an
 * all-pass, which corrects the pitch. The set-up tunes the loop, shapes the burst and fixes the
 * note's length; the sample loop then reads, filters and writes back one slot at a time, adding a
 * short noise tap and the envelope before panning into the output.
 */
#include "tools/synth/Pluck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/synth/Dsp.h"
#include "tools/synth/Random.h"

namespace synth {

void AddPluck(Audio& out, const Note& note, const PluckTone& tone, std::uint32_t seed) {
    const auto rate = static_cast<float>(out.sampleRate);
    const std::size_t begin = out.FrameAt(note.start);
    if (begin >= out.Frames()) return;
    // The cap keeps the period at five samples or more, so the delay line can't shrink to nothing.
    const float hz = std::min(MidiToHz(note.midi), 0.2f * rate);

    // The loop delays by the line length plus about `damping` samples in the loss filter; the
    // all-pass makes up the fraction so the string is in tune.
    const float damping = tone.damping;
    const float want = rate / hz - damping;
    auto length = static_cast<int>(std::floor(want));
    float frac = want - static_cast<float>(length);
    // A small fraction would push the all-pass coefficient towards 1, so one sample moves from the
    // line to the filter. With 0.1 the coefficient would be 0.82; as 1.1 it is −0.05. The total
    // delay is unchanged.
    if (frac < 0.2f) {
        length -= 1;
        frac += 1.0f;
    }
    length = std::max(length, 2);
    const float allpass = (1.0f - frac) / (1.0f + frac);

    const float ring = tone.ring * std::pow(440.0f / hz, tone.ringTilt);
    // The string passes the loss ring × hz times in `ring` seconds, and that many factors multiply
    // to 10^−3, which is −60 dB.
    const float loss = std::pow(10.0f, -3.0f / (ring * hz));

    // Excitation: a noise burst softened for gentle plucks, then combed by the pluck position.
    Noise noise(seed);
    OnePole soft;
    soft.SetCutoff(tone.hardness * (0.35f + 0.65f * note.velocity), rate);
    std::vector<float> burst(static_cast<std::size_t>(length));
    for (float& x : burst) x = soft.Lowpass(noise.Next());
    for (float& x : burst) x = soft.Lowpass(noise.Next());  // second pass: settle the filter
    std::vector<float> line(burst.size());
    const auto pick =
        static_cast<std::size_t>(std::max(1.0f, std::round(tone.pick * static_cast<float>(length))));
    float mean = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Subtracting a copy shifted round the line by the pluck position thins out harmonics: a
        // shift of a quarter of the line cancels every fourth one.
        line[i] = burst[i] - burst[(i + pick) % burst.size()];
        mean += line[i];
    }
    mean /= static_cast<float>(line.size());
    // The tiny start value keeps the division for `level` finite if the burst is all zeros.
    float peak = 1e-9f;
    for (float& x : line) {
        x -= mean;
        peak = std::max(peak, std::abs(x));
    }
    const float level = tone.gain * note.velocity / peak;

    const auto held = static_cast<std::size_t>(std::max(0.0f, note.held) * rate);
    const auto release = static_cast<std::size_t>(tone.release * rate) + 1;
    const auto longest = static_cast<std::size_t>(std::min(ring, tone.maxSeconds) * rate);
    // The shortest limit wins. A koto A4 held 0.5 s at 44100 Hz takes 22050 + 11026 frames, well
    // under its 2.6 s ring.
    const std::size_t frames = std::min({held + release, longest, out.Frames() - begin});
    // At most about half the note may fade, so a very short one still has a body.
    const std::size_t fade = std::max<std::size_t>(1, std::min(release, frames / 2 + 1));
    const auto attack = static_cast<float>(std::max(1, static_cast<int>(0.0015f * rate)));
    const Pan pan = PanGains(note.pan);

    Svf tap;
    tap.Set(tone.clickHz, 1.2f, rate);
    const float tapDecay = DecayFactor(0.006f, rate);
    float tapLevel = tone.click * note.velocity * tone.gain;

    float previous = 0.0f, apIn = 0.0f, apOut = 0.0f;
    std::size_t index = 0;
    float* left = out.left.data() + begin;
    float* right = out.right.data() + begin;
    for (std::size_t n = 0; n < frames; ++n) {
        const float x = line[index];
        // The weights sum to 1 and loss is below 1, so the loop can't grow.
        const float filtered = loss * ((1.0f - damping) * x + damping * previous);
        previous = x;
        const float y = allpass * filtered + apIn - allpass * apOut;
        apIn = filtered;
        apOut = y;
        // Overwrites the slot just read, which comes round again after one full turn of the line.
        line[index] = y;
        if (++index == line.size()) index = 0;

        float v = x * level;
        // Stops once the tap is inaudible; a tone with zero click skips it from the start.
        if (tapLevel > 1e-5f) {
            v += tap.Band(noise.Next()) * tapLevel;
            tapLevel *= tapDecay;
        }
        const float onset = std::min(1.0f, static_cast<float>(n + 1) / attack);
        v *= onset * TailGain(n, frames, fade);
        left[n] += v * pan.left;
        right[n] += v * pan.right;
    }
}

}  // namespace synth
