#include "tools/synth/Flute.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Dsp.h"
#include "tools/synth/Random.h"

namespace synth {
namespace {

const Wavetable& FluteTable() {
    // A strong fundamental with a little octave and twelfth: the hollow tone of an open pipe.
    static const Wavetable table([](double x) {
        return std::sin(x) + 0.28 * std::sin(2 * x + 0.4) + 0.09 * std::sin(3 * x + 1.1) +
               0.03 * std::sin(4 * x);
    });
    return table;
}

}  // namespace

void AddFlute(Audio& out, const Note& note, const FluteTone& tone, std::uint32_t seed) {
    const auto rate = static_cast<float>(out.sampleRate);
    const SustainedSpan span = SpanOf(out, note, tone.attack, tone.release);
    if (span.frames == 0) return;
    const std::size_t begin = span.begin;
    const std::size_t frames = span.frames;
    const float hz = MidiToHz(note.midi);
    const Pan pan = PanGains(note.pan);
    const Wavetable& table = FluteTable();
    const Wavetable& sine = SineTable();

    Noise noise(seed);
    Svf breathBand;
    breathBand.Set(std::min(hz * 2.0f, 5000.0f), 1.6f, rate);
    OnePole dull;  // breath carries little above a few kHz
    dull.SetCutoff(3500.0f, rate);
    Svf chiffBand;
    chiffBand.Set(std::min(hz * 3.0f, 7000.0f), 1.5f, rate);
    const float chiffDecay = DecayFactor(0.035f, rate);
    float chiff = tone.chiff;
    const float scoopDecay = DecayFactor(0.045f, rate);
    float scoop = tone.scoopCents * 0.000578f;  // cents as a share of the pitch

    const double baseStep = static_cast<double>(hz) / rate;
    const std::uint32_t vibratoStep = PhaseStep(tone.vibratoHz, rate);
    std::uint32_t phase = 0, vibratoPhase = PhaseOffset(0.75f);  // vibrato starts at its low point
    const float level = tone.gain * note.velocity;
    const float invRate = 1.0f / rate;
    float* left = out.left.data() + begin;
    float* right = out.right.data() + begin;
    for (std::size_t n = 0; n < frames; ++n) {
        const float t = static_cast<float>(n) * invRate;
        // Vibrato only comes in once the note has settled.
        const float vibratoIn = std::clamp((t - 0.22f) / 0.4f, 0.0f, 1.0f);
        const float wobble = sine.At(vibratoPhase) * vibratoIn;
        vibratoPhase += vibratoStep;
        const float bend = 1.0f + tone.vibratoDepth * wobble - scoop;
        scoop *= scoopDecay;
        phase += static_cast<std::uint32_t>(baseStep * bend * 4294967296.0);

        float envelope = SustainEnvelope(span, n, t, tone.attack);
        envelope *= 1.0f + 0.08f * wobble;  // breath pressure swells with the vibrato

        const float air = dull.Lowpass(noise.Next());
        float v = table.At(phase) + tone.breath * breathBand.Band(air) * 2.0f;
        v *= envelope;
        v += chiff * chiffBand.Band(air);
        chiff *= chiffDecay;
        v *= level * TailGain(n, frames, 64);
        left[n] += v * pan.left;
        right[n] += v * pan.right;
    }
}

}  // namespace synth
