#pragma once
// Sustained voices with a shaped harmonic source: a double reed (nasal and buzzing, swelling as
// it is held), a bowed two-string fiddle (a bright saw through a small body) and a clay whistle
// (nearly pure). Each source goes through two formant band-passes and carries its own breath or
// bow noise, a scoop into pitch and a delayed vibrato.
#include <cstdint>

#include "tools/synth/Audio.h"
#include "tools/synth/Note.h"

namespace synth {

enum class ReedSource { Buzz, Saw, Pure };

struct ReedTone {
    ReedSource source;
    float attack;   // seconds to full tone
    float release;  // seconds from the end of the held time to silence
    float swell;    // the tone grows by this share over a held second (0 none)
    float formant1Hz, formant1Q, formant2Hz, formant2Q;
    float direct;        // share of the unfiltered source in the mix
    float noise;         // breath or bow noise under the tone
    float vibratoDepth;  // share of the pitch
    float vibratoHz;
    float vibratoDelay;  // seconds before the vibrato comes in
    float scoopCents;    // the note starts this far below pitch and bends up
    float gain;
};

/// Double reed: loud, nasal, bends up into each note and swells.
inline constexpr ReedTone kHichiriki{
    ReedSource::Buzz, 0.06f, 0.12f, 0.35f,  950.0f, 2.5f, 2600.0f, 4.0f, 0.15f, 0.04f,
    0.006f,           5.5f,  0.35f, 140.0f, 0.34f};
/// Bowed fiddle: slow bow, wide late vibrato, a wooden body.
inline constexpr ReedTone kKokyu{ReedSource::Saw, 0.14f, 0.22f,  0.1f, 520.0f, 1.6f,  1700.0f, 2.2f,
                                 0.25f,           0.05f, 0.011f, 5.8f, 0.25f,  25.0f, 0.38f};
/// Clay whistle: round and pure, a breath at the start and a slow, shallow vibrato.
inline constexpr ReedTone kWhistle{
    ReedSource::Pure, 0.05f, 0.2f, 0.0f,  1200.0f, 0.8f, 3200.0f, 1.0f, 0.8f, 0.02f,
    0.003f,           4.0f,  0.3f, 15.0f, 0.45f};

/// Adds one note to `out` (clipped to the buffer). The same seed gives the same note.
void AddReed(Audio& out, const Note& note, const ReedTone& tone, std::uint32_t seed);

}  // namespace synth
