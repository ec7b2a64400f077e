#pragma once
// Plucked strings: a waveguide string (a delay line closed by an adjustable averaging loss), a
// fractional-delay all-pass that keeps it in tune, and a pluck position comb on the excitation.
#include <cstdint>

#include "tools/synth/Audio.h"
#include "tools/synth/Note.h"

namespace synth {

struct PluckTone {
    float ring;      // seconds for an A4 left to ring to fall 60 dB
    float ringTilt;  // higher strings fade sooner: ring × (440 / hz)^ringTilt
    float damping;  // 0.05 … 0.5: weight of the previous sample in the string's loss filter; more is darker
    float pick;     // pluck position as a share of the string length; small is near the bridge, brighter
    float hardness;    // cutoff in Hz of the plectrum's noise burst at full velocity
    float release;     // seconds from damping to silence
    float click;       // level of the plectrum's tap on the board or skin
    float clickHz;     // centre of that tap
    float maxSeconds;  // longest ring rendered
    float gain;        // output level
};

/// Koto: silk-like, long ring, plucked a little away from the bridge with a hard pick.
inline constexpr PluckTone kKoto{2.6f, 0.45f, 0.34f, 0.17f, 5200.0f, 0.25f, 0.04f, 2600.0f, 4.5f, 1.6f};
/// Shamisen: bright, short, struck near the bridge; the plectrum slaps the skin.
inline constexpr PluckTone kShamisen{1.3f, 0.35f, 0.16f, 0.07f, 7500.0f, 0.12f, 0.35f, 1700.0f, 2.5f, 0.9f};
/// Lute: low and short, struck near the bridge with a large plectrum, a buzzing tap on the body.
inline constexpr PluckTone kBiwa{1.1f, 0.2f, 0.08f, 0.05f, 6500.0f, 0.08f, 0.5f, 850.0f, 2.0f, 1.1f};
/// A low koto string left to ring under a phrase.
inline constexpr PluckTone kBassString{4.0f, 0.25f, 0.42f, 0.22f, 2200.0f, 0.6f, 0.0f, 1000.0f, 6.0f, 1.1f};

/// Adds one plucked note to `out` (clipped to the buffer). The same seed gives the same pluck.
void AddPluck(Audio& out, const Note& note, const PluckTone& tone, std::uint32_t seed);

}  // namespace synth
