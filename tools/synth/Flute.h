#pragma once
// A breathy bamboo flute: a soft, nearly sinusoidal tone that scoops up into pitch, grows a
// delayed vibrato, and carries band-passed breath noise with a puff at the attack.
#include <cstdint>

#include "tools/synth/Audio.h"
#include "tools/synth/Note.h"

namespace synth {

struct FluteTone {
    float attack;        // seconds to full tone
    float release;       // seconds from the end of the held time to silence
    float breath;        // level of breath noise under the tone
    float chiff;         // level of the puff of air at the attack
    float vibratoDepth;  // share of the pitch (0.004 ≈ 7 cents)
    float vibratoHz;
    float scoopCents;  // the note starts this far below pitch and bends up
    float gain;
};

/// The melody flute.
inline constexpr FluteTone kFlute{0.09f, 0.18f, 0.05f, 0.3f, 0.0045f, 5.0f, 40.0f, 0.42f};
/// End-blown bamboo: low, breathy, a wide scoop into each note and a slow, deep vibrato.
inline constexpr FluteTone kShakuhachi{0.13f, 0.3f, 0.2f, 0.6f, 0.009f, 4.2f, 120.0f, 0.5f};
/// High transverse court flute: shrill, quick, a narrow fast vibrato.
inline constexpr FluteTone kRyuteki{0.04f, 0.1f, 0.07f, 0.45f, 0.005f, 6.3f, 25.0f, 0.34f};
/// A low, still flute held under a piece as a drone.
inline constexpr FluteTone kDroneFlute{1.4f, 1.6f, 0.16f, 0.0f, 0.0f, 5.0f, 0.0f, 0.2f};

/// Adds one flute note to `out` (clipped to the buffer).
void AddFlute(Audio& out, const Note& note, const FluteTone& tone, std::uint32_t seed);

}  // namespace synth
