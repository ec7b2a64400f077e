/*
 * Mixes one bell stroke into an existing buffer, adding to what is there so that strokes can
 * overlap. A modulator sine shifts the phase of a carrier sine, and a third sine adds the shimmer.
 * Modulation depth, tone and shimmer each shrink by their own factor per frame.
 */
#include "tools/synth/Bell.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Dsp.h"

namespace synth {

void AddBell(Audio& out, const Note& note, const BellTone& tone) {
    const auto rate = static_cast<float>(out.sampleRate);
    const std::size_t begin = out.FrameAt(note.start);
    // Keeps begin below the frame count, so the unsigned subtraction on the next line cannot wrap.
    if (begin >= out.Frames()) return;
    const std::size_t frames = std::min(static_cast<std::size_t>(note.held * rate), out.Frames() - begin);
    const float hz = MidiToHz(note.midi);
    const Wavetable& sine = SineTable();
    const std::uint32_t carrierStep = PhaseStep(hz, rate);
    // Capped below half the sample rate to avoid aliasing: at 44100 Hz the limit is 19845 Hz.
    const std::uint32_t modulatorStep = PhaseStep(std::min(hz * tone.ratio, 0.45f * rate), rate);
    const std::uint32_t shimmerStep = PhaseStep(std::min(hz * 2.76f, 0.45f * rate), rate);
    const float indexDecay = DecayFactor(tone.indexDecay, rate);
    const float toneDecay = DecayFactor(tone.decay, rate);
    const float shimmerDecay = DecayFactor(tone.shimmerDecay, rate);
    float index = tone.index * (0.6f + 0.4f * note.velocity), body = 1.0f, shimmer = tone.shimmer;
    std::uint32_t carrier = 0, modulator = 0, partial = 0;
    const Pan pan = PanGains(note.pan);
    const float level = tone.gain * note.velocity;
    // A 2 ms ramp against a click, 88 frames at 44100 Hz; at least 1, as it is a divisor.
    const auto attack = static_cast<float>(std::max(1, static_cast<int>(0.002f * rate)));
    const std::size_t fade = std::max<std::size_t>(1, frames / 6);
    float* left = out.left.data() + begin;
    float* right = out.right.data() + begin;
    for (std::size_t n = 0; n < frames; ++n) {
        const float mod = sine.At(modulator) * index;
        float v = sine.At(carrier + PhaseOffset(mod)) * body + sine.At(partial) * shimmer;
        carrier += carrierStep;
        modulator += modulatorStep;
        partial += shimmerStep;
        index *= indexDecay;
        body *= toneDecay;
        shimmer *= shimmerDecay;
        v *= level * std::min(1.0f, static_cast<float>(n + 1) / attack) * TailGain(n, frames, fade);
        left[n] += v * pan.left;
        right[n] += v * pan.right;
    }
}

}  // namespace synth
