#pragma once
// Small bells and chimes: two-operator frequency modulation with an inharmonic ratio whose
// brightness fades faster than the tone, plus a high shimmer partial.
#include <cstdint>

#include "tools/synth/Audio.h"
#include "tools/synth/Note.h"

namespace synth {

struct BellTone {
    float ratio;       // modulator to carrier frequency
    float index;       // modulation depth at the strike (in cycles)
    float indexDecay;  // time constant of the brightness
    float decay;       // time constant of the tone
    float shimmer;     // level of a partial at 2.76 × pitch
    float shimmerDecay;
    float gain;
};

/// Bright temple chime.
inline constexpr BellTone kChime{1.41f, 0.55f, 0.18f, 0.6f, 0.25f, 0.12f, 0.5f};
/// Soft, round bell.
inline constexpr BellTone kSoftBell{2.0f, 0.22f, 0.3f, 0.75f, 0.1f, 0.2f, 0.5f};

/// A bell that carries a melody: rounder, longer, a little shimmer.
inline constexpr BellTone kLeadBell{3.5f, 0.35f, 0.25f, 1.1f, 0.12f, 0.3f, 0.55f};

/// Adds one bell stroke; it rings for `note.held` seconds and then ends on silence.
void AddBell(Audio& out, const Note& note, const BellTone& tone);

}  // namespace synth
