/*
 * Builds short stereo sound effects from sines, noise and modelled instruments, and returns one by
 * number. Each maker allocates a silent buffer with Blank, adds its layers through Render, the
 * local Add helpers or the shared instruments, and hands the buffer to Finish. Layers are summed
 * into the buffer, so they may overlap freely, but Finish has to come last because it works on the
 * whole mix. Seeds are constants or are drawn from an Rng with a constant seed, so the clock plays
 * no part. MakeEffect picks the maker from a table whose order is the effect numbering.
 */
#include "tools/synth/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "tools/synth/Bell.h"
#include "tools/synth/Drum.h"
#include "tools/synth/Dsp.h"
#include "tools/synth/Flute.h"
#include "tools/synth/Level.h"
#include "tools/synth/Pluck.h"
#include "tools/synth/Random.h"
#include "tools/synth/Reverb.h"

namespace synth {
namespace {

// Knocks, splashes, zaps and calls share this room, while kChimeRoom goes with the bells and the
// success stingers. Makers that pass a null room to Finish stay dry.
constexpr Room kSmallRoom{0.35f, 0.5f, 0.15f, 0.8f};
constexpr Room kChimeRoom{0.6f, 0.4f, 0.28f, 1.0f};

// The cast drops any fraction of a frame: 1.5 s at 44100 Hz gives 66150 frames. Render clips to
// this length, so a maker has to choose it long enough for its last layer.
Audio Blank(int rate, float seconds) {
    return Audio(rate, static_cast<std::size_t>(seconds * static_cast<float>(rate)));
}

// Reverb, a short fade to silence, and the level set: every effect as loud as the others.
Audio Finish(Audio audio, const Room* room) {
    // Reverb goes first so that the fade also covers the tail it adds, and levelling goes last
    // because both earlier steps change the loudness.
    if (room) AddReverb(audio, *room);
    FadeTail(audio, 0, audio.Frames(), 0.02f);
    // One gain is applied to the whole mix, so the levels inside a maker matter only relative to
    // each other. The false says the sound is not a loop, which keeps the limiter from wrapping
    // its window from the end to the start. A mix measured at -119 dB or below is left unscaled.
    LevelTo(audio, kEffectLoudness, kPeakCeiling, false);
    return audio;
}

// Calls `sample(n, t)` for each frame from `start` for `seconds` (clipped), adding its stereo pair.
template <class F>
void Render(Audio& audio, double start, float seconds, F&& sample) {
    const std::size_t begin = audio.FrameAt(start);
    // Besides skipping layers that start too late, this keeps the unsigned subtraction below from
    // wrapping round to a huge count.
    if (begin >= audio.Frames()) return;
    const std::size_t frames = std::min(
        static_cast<std::size_t>(seconds * static_cast<float>(audio.sampleRate)), audio.Frames() - begin);
    const float invRate = 1.0f / static_cast<float>(audio.sampleRate);
    for (std::size_t n = 0; n < frames; ++n) {
        // The callback runs exactly once per frame and in order, so callers can keep phases,
        // filters and falling amplitudes in captured variables. Both n and t count from the start
        // of the layer, not of the buffer.
        const Pan v = sample(n, static_cast<float>(n) * invRate);
        // Uses the clipped length, so a layer cut short by the end of the buffer gets its tail
        // gain at the place where it really stops.
        const float tail = TailGain(n, frames, 32);
        audio.left[begin + n] += v.left * tail;
        audio.right[begin + n] += v.right * tail;
    }
}

// A decaying sine: one vibrating mode of a struck object.
void AddMode(Audio& audio, double start, float hz, float decay, float level, float pan) {
    const float rate = static_cast<float>(audio.sampleRate);
    // Keeps the mode below half the sample rate, where it would fold back as a false lower tone.
    // At 44100 Hz the cap is 19845 Hz, so it matters only for low rates.
    const std::uint32_t step = PhaseStep(std::min(hz, 0.45f * rate), rate);
    const float fall = DecayFactor(decay, rate);
    const Pan gains = PanGains(pan);
    const Wavetable& sine = SineTable();
    std::uint32_t phase = 0;
    float amplitude = level;
    // The length follows the decay: 0.035 gives 0.315 s. Short modes therefore cost little,
    // however long the buffer is.
    Render(audio, start, decay * 9.0f, [&](std::size_t n, float) {
        // The ramp climbs from 1/20 on the first frame to full level on the twentieth. It is
        // counted in frames, so it lasts about 0.45 ms at 44100 Hz and longer at lower rates.
        const float v = sine.At(phase) * amplitude * std::min(1.0f, static_cast<float>(n + 1) / 20.0f);
        phase += step;
        amplitude *= fall;
        return Pan{v * gains.left, v * gains.right};
    });
}

// A burst of high-passed noise: the strike of a stick, a snap.
void AddClick(Audio& audio, double start, float decay, float level, float highpassHz, float pan,
              std::uint32_t seed) {
    const float rate = static_cast<float>(audio.sampleRate);
    Noise noise(seed);
    Svf filter;
    filter.Set(highpassHz, 0.7f, rate);
    const float fall = DecayFactor(decay, rate);
    const Pan gains = PanGains(pan);
    float amplitude = level;
    // A decay of 0.0008 makes a burst of 0.0064 s, or 282 frames at 44100 Hz.
    Render(audio, start, decay * 8.0f, [&](std::size_t, float) {
        const float v = filter.High(noise.Next()) * amplitude;
        amplitude *= fall;
        return Pan{v * gains.left, v * gains.right};
    });
}

// A pitch sweep with a buzzing modulator and a crackling flutter: the thunder holes.
void AddZap(Audio& audio, float seconds, const std::function<float(float)>& pitch, std::uint32_t seed) {
    const float rate = static_cast<float>(audio.sampleRate);
    const Wavetable& sine = SineTable();
    Noise noise(seed);
    // Flipping some bits of the seed keeps the flutter from starting on the same seed as the
    // noise.
    Drift flutter(seed ^ 0x51EDu, 0.011f);
    Svf hiss;
    std::uint32_t carrierL = 0, carrierR = 0, modulator = 0;
    Render(audio, 0.0, seconds, [&](std::size_t n, float t) {
        const float hz = pitch(t);
        // Retuning every 32 frames, about 0.7 ms at 44100 Hz, saves work while still following the
        // sweep. Frame 0 passes the test too, so the filter is tuned before its first sample.
        if (n % 32 == 0) hiss.Set(std::min(hz * 2.5f, 9000.0f), 1.5f, rate);
        // Steps are added to a running phase, so a changing pitch never makes the wave jump, and
        // 32-bit overflow is simply a whole turn. The fixed 31 Hz keeps the modulator off an exact
        // half of the pitch: at 160 Hz it runs at 111 Hz.
        modulator += PhaseStep(hz * 0.5f + 31.0f, rate);
        const std::uint32_t mod = PhaseOffset(2.2f * sine.At(modulator));
        carrierL += PhaseStep(hz, rate);
        // The right carrier runs 1.2 percent sharp, so the two sides drift apart: at 1000 Hz they
        // differ by 12 Hz.
        carrierR += PhaseStep(hz * 1.012f, rate);
        const float attack = std::min(1.0f, t / 0.01f);
        // Falls to zero over the last 0.15 s: a zap of 0.6 s starts to fade at 0.45 s.
        const float release = std::clamp((seconds - t) / 0.15f, 0.0f, 1.0f);
        // Folding the drift with abs means crackle never drops below 0.55, and gives it sharp
        // corners wherever the drift crosses zero.
        const float crackle = 0.55f + 0.45f * std::abs(flutter.At(t));
        const float envelope = attack * release * crackle;
        const float air = hiss.Band(noise.Next()) * 0.5f;
        return Pan{(sine.At(carrierL + mod) + air) * envelope, (sine.At(carrierR + mod) + air) * envelope};
    });
}

// The button: a short, high wooden tick.
Audio TouchButton(int rate) {
    Audio a = Blank(rate, 0.12f);
    // This is the longest layer at 9 × 0.012 = 0.108 s, just inside the 0.12 s buffer.
    AddMode(a, 0.0, 2100.0f, 0.012f, 0.6f, 0.0f);
    AddMode(a, 0.0, 3400.0f, 0.006f, 0.3f, 0.0f);
    AddClick(a, 0.0, 0.0008f, 0.5f, 3000.0f, 0.0f, 11);
    return Finish(std::move(a), nullptr);
}

// A fragment unlocked: two chime strokes rising a fifth.
Audio FragmentUnlock(int rate) {
    Audio a = Blank(rate, 1.6f);
    AddBell(a, {0.0, 1.5f, 81.0f, 0.8f, -0.2f}, kChime);
    // Ends at 0.11 + 1.45 = 1.56 s, inside the 1.6 s buffer. Moving a stroke later means
    // shortening it or lengthening the buffer.
    AddBell(a, {0.11, 1.45f, 88.0f, 0.9f, 0.2f}, kChime);
    return Finish(std::move(a), &kChimeRoom);
}

// The lever: two knocks of wood on wood, the second lower as it seats.
Audio TouchLever(int rate) {
    Audio a = Blank(rate, 0.4f);
    // The scale moves the three upper modes together, while the 140 Hz body stays put. For the
    // second knock, 0.87 turns 620 Hz into about 539 Hz.
    const auto knock = [&](double at, float scale, float level, std::uint32_t seed) {
        AddMode(a, at, 620.0f * scale, 0.035f, 0.8f * level, -0.1f);
        AddMode(a, at, 1480.0f * scale, 0.02f, 0.45f * level, 0.0f);
        AddMode(a, at, 2650.0f * scale, 0.01f, 0.25f * level, 0.1f);
        AddMode(a, at, 140.0f, 0.04f, 0.5f * level, 0.0f);
        AddClick(a, at, 0.0012f, 0.6f * level, 1500.0f, 0.0f, seed);
    };
    knock(0.0, 1.0f, 1.0f, 21);
    knock(0.075, 0.87f, 0.8f, 22);
    return Finish(std::move(a), &kSmallRoom);
}

// Wind: a gust that sweeps up, across and away.
Audio TenguWind(int rate) {
    const float seconds = 1.3f;
    Audio a = Blank(rate, seconds);
    Noise left(31), right(32);
    Svf bandL, bandR;
    OnePole rumbleL, rumbleR;
    rumbleL.SetCutoff(180.0f, static_cast<float>(rate));
    rumbleR.SetCutoff(180.0f, static_cast<float>(rate));
    Render(a, 0.0, seconds, [&](std::size_t n, float t) {
        const float rise = std::min(t / 0.45f, 1.0f);
        // Climbs from 0 to 1 in 0.45 s, then sinks to 0.4 at the end. The band centre follows in
        // octaves: 350 Hz, up to 1400 Hz, then back to about 609 Hz.
        const float shape = t < 0.45f ? rise : 1.0f - 0.6f * (t - 0.45f) / (seconds - 0.45f);
        if (n % 32 == 0) {
            const float centre = 350.0f * std::exp2(2.0f * shape);
            bandL.Set(centre, 1.2f, static_cast<float>(rate));
            // Separate noise and a band tuned 10 percent higher make the right side differ from
            // the left, which gives the gust width.
            bandR.Set(centre * 1.1f, 1.2f, static_cast<float>(rate));
        }
        // Both branches equal 1 at 0.4 s, so the level has no step there. It reaches zero at the
        // end of the buffer.
        const float swell =
            t < 0.4f ? std::sin(0.5f * kPi * t / 0.4f) : std::pow(1.0f - (t - 0.4f) / (seconds - 0.4f), 1.5f);
        const Pan pan = PanGains(-0.6f + 1.2f * t / seconds);
        const float l = bandL.Band(left.Next()) + 0.6f * rumbleL.Lowpass(left.Next());
        const float r = bandR.Band(right.Next()) + 0.6f * rumbleR.Lowpass(right.Next());
        return Pan{l * swell * pan.left * 1.4f, r * swell * pan.right * 1.4f};
    });
    return Finish(std::move(a), nullptr);
}

// Fire: a catching whoosh, a low roar and scattered crackles.
Audio TenguFire(int rate) {
    const float seconds = 1.4f;
    Audio a = Blank(rate, seconds);
    Noise noise(41);
    Svf whoosh;
    OnePole roar;
    roar.SetCutoff(300.0f, static_cast<float>(rate));
    Render(a, 0.0, seconds, [&](std::size_t n, float t) {
        if (n % 32 == 0)
            whoosh.Set(200.0f * std::exp2(3.6f * std::min(t / 0.3f, 1.0f)), 0.9f, static_cast<float>(rate));
        // One noise value feeds both filters, so the whoosh and the roar are two shapes of the
        // same noise. The whoosh opens from 200 Hz to about 2425 Hz in 0.3 s.
        const float x = noise.Next();
        const float w = whoosh.Low(x) * std::min(t / 0.05f, 1.0f) * std::exp(-t / 0.25f);
        const float r = roar.Lowpass(x) * 1.8f * std::min(t / 0.1f, 1.0f) * (1.0f - t / seconds);
        return Pan{w + r, w + r};
    });
    Rng rng(42);
    double at = 0.02;
    while (at < seconds - 0.1) {
        // Here left is the share of the effect still to come, not a channel. It falls from about
        // 0.99 to about 0.07 and makes the later crackles quieter.
        const auto left = static_cast<float>(1.0 - at / seconds);
        AddClick(a, at, rng.Uniform(0.0004f, 0.0015f), rng.Uniform(0.2f, 1.0f) * left,
                 rng.Uniform(1500.0f, 6000.0f), rng.Uniform(-0.6f, 0.6f), rng.Seed());
        // The floor of 0.3 bounds the gap between crackles at 0.055 / 0.3, about 0.18 s, however
        // little time is left.
        at += rng.Uniform(0.005f, 0.055f) / std::max(0.3f, left);  // sparser as the flame settles
    }
    return Finish(std::move(a), &kSmallRoom);
}

// Water: a splash that falls in pitch, a second slosh, and bubbles rising.
Audio TenguWater(int rate) {
    const float seconds = 1.0f;
    Audio a = Blank(rate, seconds);
    const auto slosh = [&](double at, float level, std::uint32_t seed) {
        // Noise and filter live inside the lambda, so the second slosh starts with fresh state
        // instead of the first one's ringing.
        Noise noise(seed);
        Svf band;
        Render(a, at, 0.6f, [&](std::size_t n, float t) {
            if (n % 32 == 0)
                band.Set(700.0f + 2800.0f * std::exp(-t / 0.08f), 1.1f, static_cast<float>(rate));
            const float v =
                band.Band(noise.Next()) * level * std::min(t / 0.004f, 1.0f) * std::exp(-t / 0.09f) * 2.0f;
            return Pan{v, v};
        });
    };
    slosh(0.0, 1.0f, 51);
    slosh(0.12, 0.45f, 52);
    Rng rng(53);
    const Wavetable& sine = SineTable();
    for (int i = 0; i < 7; ++i) {
        // Each bubble takes four draws in this order: start, pitch, level, pan. Adding or moving a
        // draw changes every bubble after it.
        const double at = rng.Uniform(0.06f, 0.55f);
        const float base = rng.Uniform(500.0f, 1500.0f);
        const float level = rng.Uniform(0.15f, 0.35f);
        const Pan pan = PanGains(rng.Uniform(-0.5f, 0.5f));
        std::uint32_t phase = 0;
        Render(a, at, 0.12f, [&](std::size_t, float t) {
            // The pitch rises quickly from base towards 1.8 times base: a 1000 Hz bubble is near
            // 1506 Hz after 12 ms and levels out at 1800 Hz.
            phase +=
                PhaseStep(base * (1.0f + 0.8f * (1.0f - std::exp(-t / 0.012f))), static_cast<float>(rate));
            const float v = sine.At(phase) * level * std::exp(-t / 0.03f) * std::min(t / 0.002f, 1.0f);
            return Pan{v * pan.left, v * pan.right};
        });
    }
    return Finish(std::move(a), &kSmallRoom);
}

// Into a thunder hole: a zap that climbs.
Audio TenguThunderIn(int rate) {
    Audio a = Blank(rate, 0.6f);
    // Climbs 3.6 octaves, from 160 Hz to about 1940 Hz at 0.5 s, then holds. The power of 1.3
    // makes the climb start slowly.
    AddZap(
        a, 0.6f, [](float t) { return 160.0f * std::exp2(3.6f * std::pow(std::min(t / 0.5f, 1.0f), 1.3f)); },
        61);
    return Finish(std::move(a), &kSmallRoom);
}

// Out of a thunder hole: a zap that falls, with a thump as the ball lands.
Audio TenguThunderOut(int rate) {
    Audio a = Blank(rate, 0.7f);
    // Four octaves down from 2200 Hz would be 137.5 Hz at 0.45 s, so the 140 Hz floor takes over
    // just before that and holds to the end. The power of 0.8 puts more of the drop at the start.
    AddZap(
        a, 0.6f,
        [](float t) { return std::max(140.0f, 2200.0f * std::exp2(-4.0f * std::pow(t / 0.45f, 0.8f))); }, 71);
    constexpr DrumTone kThump{90.0f, 1.8f,   0.02f, 0.09f, 1.5f, 0.3f, 0.05f,
                              0.4f,  500.0f, 0.7f,  0.02f, 0.5f, 1.0f};
    AddDrum(a, 0.02, 0.9f, 0.0f, kThump, 72);
    return Finish(std::move(a), &kSmallRoom);
}

// A burning stake breaks: a sharp crack, the wood's ring, splinters, and the thud of the stump.
Audio TenguStake(int rate) {
    Audio a = Blank(rate, 0.8f);
    AddClick(a, 0.0, 0.0015f, 1.0f, 800.0f, 0.0f, 81);
    AddMode(a, 0.0, 380.0f, 0.09f, 0.7f, -0.1f);
    AddMode(a, 0.0, 910.0f, 0.06f, 0.5f, 0.1f);
    AddMode(a, 0.0, 1730.0f, 0.04f, 0.35f, 0.0f);
    AddMode(a, 0.0, 2900.0f, 0.02f, 0.25f, 0.0f);
    AddMode(a, 0.004, 95.0f, 0.08f, 0.6f, 0.0f);
    Rng rng(82);
    for (int i = 0; i < 12; ++i) {
        // Splinters are spread evenly with up to 20 ms of jitter, the last starting no later than
        // about 0.39 s.
        const double at = 0.03 + 0.37 * i / 12.0 + rng.Uniform(0.0f, 0.02f);
        // Dividing by 13 rather than 12 leaves the last splinter audible: its level is 0.5 × 2/13,
        // about 0.077, before the random share.
        const float level = 0.5f * (1.0f - static_cast<float>(i) / 13.0f) * rng.Uniform(0.5f, 1.0f);
        AddMode(a, at, rng.Uniform(1500.0f, 5000.0f), 0.004f, level, rng.Uniform(-0.5f, 0.5f));
        AddClick(a, at, 0.0005f, level * 0.6f, 2500.0f, rng.Uniform(-0.5f, 0.5f), rng.Seed());
    }
    return Finish(std::move(a), &kSmallRoom);
}

// Spare: one soft bell.
Audio SpareBell(int rate) {
    Audio a = Blank(rate, 1.8f);
    AddBell(a, {0.0, 1.75f, 81.0f, 0.7f, 0.0f}, kSoftBell);
    return Finish(std::move(a), &kChimeRoom);
}

// A fragment collected: three quick, bright chimes rising, and a sparkle above.
Audio TenguFragment(int rate) {
    Audio a = Blank(rate, 1.1f);
    // The lengths shrink as the starts move later, so each chime ends by 1.08 s in a 1.1 s buffer.
    AddBell(a, {0.0, 1.0f, 86.0f, 0.8f, -0.3f}, kChime);
    AddBell(a, {0.06, 0.98f, 93.0f, 0.85f, 0.0f}, kChime);
    AddBell(a, {0.12, 0.96f, 98.0f, 0.9f, 0.3f}, kChime);
    AddBell(a, {0.18, 0.9f, 105.0f, 0.4f, 0.1f}, kSoftBell);
    return Finish(std::move(a), &kChimeRoom);
}

// The plain Tengu wins: a drum stroke and a rising flute call that holds its last note.
Audio PlainTenguCall(int rate) {
    Audio a = Blank(rate, 1.6f);
    // The attack is 0.03 s against 0.09 s for kFlute, which suits held notes of 0.12 and 0.14 s.
    // AddFlute brings vibrato to full depth only 0.62 s into a note, so only the long last note
    // gets there.
    constexpr FluteTone kCall{0.03f, 0.22f, 0.14f, 0.5f, 0.006f, 5.5f, 60.0f, 0.5f};
    AddDrum(a, 0.0, 0.8f, 0.0f, kTaiko, 111);
    AddFlute(a, {0.0, 0.12f, 74.0f, 0.85f, 0.1f}, kCall, 112);
    AddFlute(a, {0.14, 0.14f, 79.0f, 0.9f, 0.1f}, kCall, 113);
    AddFlute(a, {0.3, 0.95f, 81.0f, 1.0f, 0.1f}, kCall, 114);
    AddPluck(a, {0.3, 1.0f, 62.0f, 0.7f, -0.3f}, kKoto, 115);
    return Finish(std::move(a), &kSmallRoom);
}

// The crow Tengu wins: two hoarse caws over a drum and a rim stroke.
Audio CrowTenguCall(int rate) {
    Audio a = Blank(rate, 1.5f);
    // Static, so the table is built on the first call and reused. The harmonics stop at 14, which
    // at the highest caw pitch of 644 Hz reaches about 9 kHz, well below half of 44100 Hz.
    static const Wavetable kBuzz([](double x) {
        double v = 0.0;
        for (int h = 1; h <= 14; ++h) v += std::sin(h * x) / h;
        return v;
    });
    const auto caw = [&](double at, float base, float seconds, float pan, std::uint32_t seed) {
        // These two bands stay fixed while the pitch moves, as the resonances of a throat do,
        // which makes the buzz sound like a voice. They are local to the lambda, so each caw
        // starts from rest.
        Svf low, high;
        low.Set(1150.0f, 4.0f, static_cast<float>(rate));
        high.Set(2400.0f, 5.0f, static_cast<float>(rate));
        OnePole body;
        body.SetCutoff(1800.0f, static_cast<float>(rate));
        const Pan gains = PanGains(pan);
        Drift rasp(seed, 0.007f);
        std::uint32_t phase = 0;
        Render(a, at, seconds, [&](std::size_t, float t) {
            const float u = t / seconds;
            // The two pieces meet at 1.15 when u is 0.2. A base of 560 Hz rises to 644 Hz and ends
            // near 487 Hz.
            const float hz = base * (u < 0.2f ? 1.0f + 0.75f * u : 1.15f - 0.35f * (u - 0.2f));
            phase += PhaseStep(hz, static_cast<float>(rate));
            const float source = kBuzz.At(phase) * (0.65f + 0.35f * rasp.At(t));
            const float envelope = std::min(t / 0.02f, 1.0f) * std::pow(1.0f - u, 0.7f);
            const float v =
                (low.Band(source) + 0.6f * high.Band(source) + 0.3f * body.Lowpass(source)) * envelope;
            return Pan{v * gains.left, v * gains.right};
        });
    };
    AddDrum(a, 0.0, 0.7f, 0.0f, kTaiko, 121);
    caw(0.0, 560.0f, 0.28f, -0.15f, 122);
    AddDrum(a, 0.38, 0.7f, 0.1f, kTaikoRim, 123);
    caw(0.38, 500.0f, 0.32f, 0.15f, 124);
    return Finish(std::move(a), &kSmallRoom);
}

// Success, first stinger: a rising koto run on the yo scale and a flute note held over it.
Audio SuccessA(int rate) {
    Audio a = Blank(rate, 2.2f);
    constexpr std::array<float, 6> kRun{62, 67, 69, 74, 76, 81};
    // Notes come 0.07 s apart, growing louder and moving from left to right. The flute enters at
    // 0.42 s, one step after the last pluck, on that same pitch of 81.
    for (std::size_t i = 0; i < kRun.size(); ++i)
        AddPluck(a,
                 {0.07 * static_cast<double>(i), 1.6f, kRun[i], 0.75f + 0.04f * static_cast<float>(i),
                  -0.4f + 0.16f * static_cast<float>(i)},
                 kKoto, 131 + static_cast<std::uint32_t>(i));
    AddDrum(a, 0.0, 0.9f, 0.0f, kTaiko, 140);
    AddFlute(a, {0.42, 1.1f, 81.0f, 0.9f, 0.1f}, kFlute, 141);
    return Finish(std::move(a), &kChimeRoom);
}

// Success, second stinger: three shamisen strums over frame drums, closing on a bell.
Audio SuccessB(int rate) {
    Audio a = Blank(rate, 2.2f);
    constexpr std::array<std::array<float, 3>, 3> kStrums{{{62, 69, 74}, {67, 71, 74}, {69, 74, 76}}};
    constexpr std::array<double, 3> kWhen{0.0, 0.3, 0.6};
    std::uint32_t seed = 150;
    // The strings of a strum are 12 ms apart. The first two strums are held 0.28 s to make way for
    // the next one 0.3 s on, and the last rings for 1.2 s. The seed is raised before use, giving
    // 151 to 159, just below the drums' seeds.
    for (std::size_t s = 0; s < kStrums.size(); ++s)
        for (std::size_t i = 0; i < 3; ++i)
            AddPluck(a,
                     {kWhen[s] + 0.012 * static_cast<double>(i), s == 2 ? 1.2f : 0.28f, kStrums[s][i], 0.85f,
                      -0.2f + 0.2f * static_cast<float>(i)},
                     kShamisen, ++seed);
    AddDrum(a, 0.0, 0.8f, 0.2f, kFrameDrum, 160);
    AddDrum(a, 0.1, 0.5f, 0.2f, kFrameDrum, 161);
    AddDrum(a, 0.2, 0.6f, 0.2f, kFrameDrum, 162);
    AddDrum(a, 0.6, 0.9f, 0.0f, kTaiko, 163);
    AddBell(a, {0.9, 1.25f, 86.0f, 0.7f, 0.0f}, kChime);
    return Finish(std::move(a), &kChimeRoom);
}

// The story Tengu speaks: one short, vowel-like syllable that lifts in pitch.
Audio StoryTengu(int rate) {
    const float seconds = 0.18f;
    Audio a = Blank(rate, seconds);
    // Only odd harmonics are summed, which gives a hollow, reed-like tone.
    static const Wavetable kReed([](double x) {
        double v = 0.0;
        for (int h = 1; h <= 13; h += 2) v += std::sin(h * x) / h;
        return v;
    });
    Svf first, second;
    first.Set(800.0f, 2.5f, static_cast<float>(rate));
    second.Set(1900.0f, 4.0f, static_cast<float>(rate));
    std::uint32_t phase = 0;
    Render(a, 0.0, seconds, [&](std::size_t, float t) {
        // Rises from 260 to 360 Hz in 60 ms, then sinks at 120 Hz per second, reaching 348 Hz when
        // the envelope closes at 0.16 s.
        const float hz = t < 0.06f ? 260.0f + 100.0f * t / 0.06f : 360.0f - 120.0f * (t - 0.06f);
        phase += PhaseStep(hz, static_cast<float>(rate));
        const float source = kReed.At(phase);
        const float envelope = std::min(t / 0.01f, 1.0f) * std::max(0.0f, 1.0f - t / 0.16f);
        // A little of the unfiltered source keeps the low fundamental, which the two bands mostly
        // remove.
        const float v = (first.Band(source) + 0.5f * second.Band(source) + 0.2f * source) * envelope;
        return Pan{v, v};
    });
    return Finish(std::move(a), nullptr);
}

// A story page turns: a papery rustle and the soft tap of the page settling.
Audio StoryButton(int rate) {
    const float seconds = 0.45f;
    Audio a = Blank(rate, seconds);
    Noise left(161), right(162);
    Svf highL, highR, sheenL, sheenR;
    highL.Set(1800.0f, 0.7f, static_cast<float>(rate));
    highR.Set(1800.0f, 0.7f, static_cast<float>(rate));
    sheenL.Set(4000.0f, 1.2f, static_cast<float>(rate));
    sheenR.Set(4300.0f, 1.2f, static_cast<float>(rate));
    Drift grain(163, 0.006f);
    Render(a, 0.0, seconds, [&](std::size_t, float t) {
        const float swell = t < 0.12f ? t / 0.12f : std::max(0.0f, 1.0f - (t - 0.12f) / 0.28f);
        const float g = swell * (0.4f + 0.6f * std::abs(grain.At(t)));
        // One draw per channel is shared by both of its filters, so they colour the same rustle,
        // while separate generators keep left and right independent.
        const float l = left.Next(), r = right.Next();
        return Pan{(highL.High(l) + sheenL.Band(l)) * g, (highR.High(r) + sheenR.Band(r)) * g};
    });
    // Nine decays would last 0.27 s, but only 0.12 s of buffer remains after 0.33 s, so Render
    // cuts the tap there.
    AddMode(a, 0.33, 230.0f, 0.03f, 0.4f, 0.0f);
    return Finish(std::move(a), &kSmallRoom);
}

// The ball is lost: a whistle that slides down and wobbles as it runs out of breath, landing on
// a dull drum and a low, damped string.
Audio TenguMiss(int rate) {
    const float seconds = 1.1f;
    const float slide = 0.55f;
    Audio a = Blank(rate, seconds);
    const Wavetable& sine = SineTable();
    Noise noise(171);
    Svf breath;
    breath.Set(1400.0f, 1.0f, static_cast<float>(rate));
    std::uint32_t phase = 0, wobble = 0;
    const Pan pan = PanGains(0.1f);
    Render(a, 0.0, slide + 0.08f, [&](std::size_t, float t) {
        const float u = std::min(t / slide, 1.0f);
        // The wobble grows with the slide, from none to 2.5 percent of the pitch.
        const float shake = 0.025f * u * sine.At(wobble);
        wobble += PhaseStep(7.0f, static_cast<float>(rate));
        // Slides down 1.4 octaves, from 784 Hz to about 297 Hz, slowly at first because of the
        // power of 1.3.
        const float hz = 784.0f * std::exp2(-1.4f * std::pow(u, 1.3f)) * (1.0f + shake);
        phase += PhaseStep(hz, static_cast<float>(rate));
        // Multiplying the phase may overflow, but unsigned wrapping drops only whole turns, so
        // these stay exact second and third harmonics.
        const float tone = sine.At(phase) + 0.3f * sine.At(2 * phase) + 0.08f * sine.At(3 * phase);
        const float envelope = std::min(t / 0.012f, 1.0f) *
                               std::clamp((slide + 0.08f - t) / 0.12f, 0.0f, 1.0f) * (1.0f - 0.35f * u);
        const float v = (tone + 0.25f * breath.Band(noise.Next())) * envelope * 0.5f;
        return Pan{v * pan.left, v * pan.right};
    });
    // Drum and string land at 0.53 s, just before the slide reaches its lowest pitch at 0.55 s,
    // while the whistle is already fading.
    AddDrum(a, slide - 0.02, 0.75f, 0.0f, kTaiko, 172);
    constexpr PluckTone kDamped{0.5f, 0.2f, 0.45f, 0.2f, 1800.0f, 0.1f, 0.1f, 900.0f, 0.5f, 1.4f};
    AddPluck(a, {slide - 0.02, 0.35f, 47.0f, 0.8f, -0.1f}, kDamped, 173);
    return Finish(std::move(a), &kSmallRoom);
}

using Maker = Audio (*)(int);
// The position in this list is the effect number, so entries must not be reordered. An extra entry
// fails to compile, but a missing one would leave a null pointer at the end, so change
// kEffectCount and the list together.
constexpr std::array<Maker, kEffectCount> kMakers{
    TouchButton,    FragmentUnlock,  TouchLever, TenguWind,  TenguFire,     TenguWater,
    TenguThunderIn, TenguThunderOut, TenguStake, SpareBell,  TenguFragment, PlainTenguCall,
    CrowTenguCall,  SuccessA,        SuccessB,   StoryTengu, StoryButton,   TenguMiss,
};

}  // namespace

Audio MakeEffect(std::size_t index, int sampleRate) {
    // The index is unsigned, so a negative number passed by a caller arrives as a huge value and
    // is refused here as well.
    if (index >= kMakers.size()) throw std::out_of_range("no sound effect number " + std::to_string(index));
    return kMakers[index](sampleRate);
}

}  // namespace synth
