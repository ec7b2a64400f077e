/*
 * Adds one held note to a stereo buffer, sample by sample. A one-cycle table, read by a 32-bit
 * phase, feeds two band-passes side by side. Their output joins a share of the raw source and some
 * filtered noise, then takes the envelope, level and pan gains. Phases, filters, noise and drift
 * are created afresh in each call, so notes share no state but the tables and mix by plain
 * addition.
 */
#include "tools/synth/Reed.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Dsp.h"
#include "tools/synth/Random.h"

namespace synth {
namespace {

// Sixteen harmonics are enough below 1.4 kHz at 44.1 kHz; higher notes fold a little, which the
// formants hide.
const Wavetable& SourceTable(ReedSource source) {
    // All three tables are built on the first call, whatever source it asks for, and live until
    // exit, so the returned reference stays valid. C++ runs each initialiser once even if threads
    // arrive together.
    static const Wavetable buzz([](double x) {
        double v = 0.0;  // odd harmonics strong, even ones half as strong: the reed's buzz
        for (int h = 1; h <= 16; ++h) v += (h % 2 ? 1.0 : 0.5) * std::sin(h * x + 0.3 * h) / std::pow(h, 0.8);
        return 0.5 * v;
    });
    static const Wavetable saw([](double x) {
        double v = 0.0;
        for (int h = 1; h <= 16; ++h) v += std::sin(h * x) / h;
        return 0.6 * v;
    });
    static const Wavetable pure(
        [](double x) { return std::sin(x) + 0.06 * std::sin(2 * x) + 0.02 * std::sin(3 * x); });
    switch (source) {
        case ReedSource::Buzz:
            return buzz;
        case ReedSource::Saw:
            return saw;
        case ReedSource::Pure:
            break;
    }
    return pure;
}

}  // namespace

void AddReed(Audio& out, const Note& note, const ReedTone& tone, std::uint32_t seed) {
    const auto rate = static_cast<float>(out.sampleRate);
    const SustainedSpan span = SpanOf(out, note, tone.attack, tone.release);
    if (span.frames == 0) return;
    const std::size_t begin = span.begin;
    const std::size_t frames = span.frames;
    const float held = span.held;
    const float hz = MidiToHz(note.midi);
    const Pan pan = PanGains(note.pan);
    const Wavetable& table = SourceTable(tone.source);
    const Wavetable& sine = SineTable();

    Svf first, second, air;
    first.Set(tone.formant1Hz, tone.formant1Q, rate);
    second.Set(tone.formant2Hz, tone.formant2Q, rate);
    air.Set(std::min(hz * 2.5f, 6000.0f), 1.2f, rate);
    Noise noise(seed);
    Drift waver(seed ^ 0x9E37u, 0.35f);  // a player never holds pitch quite still
    const float scoopDecay = DecayFactor(0.05f, rate);
    // 0.000578 is about ln 2 / 1200, which turns cents into a share of the frequency: 140 cents
    // gives 0.081, so the note starts about 8% flat.
    float scoop = tone.scoopCents * 0.000578f;

    const double baseStep = static_cast<double>(hz) / rate;
    const std::uint32_t vibratoStep = PhaseStep(tone.vibratoHz, rate);
    std::uint32_t phase = 0, vibratoPhase = PhaseOffset(0.75f);
    const float level = tone.gain * note.velocity;
    const float invRate = 1.0f / rate;
    float* left = out.left.data() + begin;
    float* right = out.right.data() + begin;
    for (std::size_t n = 0; n < frames; ++n) {
        const float t = static_cast<float>(n) * invRate;
        // Rises from 0 to 1 over 0.35 s once the delay is over: with a delay of 0.35 s, vibrato is
        // absent until 0.35 s and full at 0.70 s.
        const float vibratoIn = std::clamp((t - tone.vibratoDelay) / 0.35f, 0.0f, 1.0f);
        const float wobble = sine.At(vibratoPhase) * vibratoIn;
        vibratoPhase += vibratoStep;
        const float bend = 1.0f + tone.vibratoDepth * wobble + 0.0015f * waver.At(t) - scoop;
        scoop *= scoopDecay;
        // A whole cycle is 2^32, so unsigned overflow wraps the phase without a jump. 440 Hz at
        // 44.1 kHz advances about 42.85 million per frame.
        phase += static_cast<std::uint32_t>(baseStep * bend * 4294967296.0);

        float envelope = SustainEnvelope(span, n, t, tone.attack);
        // Growth stops at the end of the held time, so the release does not swell: 0.35 over 2
        // held seconds gives a factor of 1.70.
        envelope *= 1.0f + tone.swell * std::min(t, held) + 0.06f * wobble;

        const float x = table.At(phase);
        const float shaped = tone.direct * x + first.Band(x) + 0.6f * second.Band(x);
        const float v = (shaped + tone.noise * 3.0f * air.Band(noise.Next())) * envelope * level *
                        TailGain(n, frames, 64);
        left[n] += v * pan.left;
        right[n] += v * pan.right;
    }
}

}  // namespace synth
