#pragma once
// Struck membranes: a body mode that drops in pitch as the skin settles, one inharmonic overtone
// and a noise burst for the stick or hand.
#include <cstdint>

#include "tools/synth/Audio.h"

namespace synth {

struct DrumTone {
    float pitchHz;       // settled pitch of the body mode
    float sweep;         // the strike starts at pitchHz × sweep
    float sweepSeconds;  // time constant of the drop in pitch
    float decay;         // time constant of the body mode
    float overtone;      // ratio of the overtone to the body mode
    float overtoneLevel;
    float overtoneDecay;
    float noiseLevel;  // the strike's noise burst
    float noiseHz;
    float noiseQ;
    float noiseDecay;
    float seconds;  // rendered length
    float gain;
};

/// Big barrel drum ("don").
inline constexpr DrumTone kTaiko{64.0f, 1.7f,   0.028f, 0.42f,  1.56f, 0.35f, 0.16f,
                                 0.55f, 650.0f, 0.7f,   0.025f, 1.6f,  0.3f};
/// A strike on the taiko's rim ("ka"): dry and woody.
inline constexpr DrumTone kTaikoRim{520.0f, 1.1f,    0.004f, 0.035f, 2.31f, 0.5f, 0.02f,
                                    0.6f,   2400.0f, 1.6f,   0.01f,  0.2f,  0.5f};
/// Hand frame drum: a higher skin with more slap.
inline constexpr DrumTone kFrameDrum{175.0f, 1.35f,   0.014f, 0.16f, 1.63f, 0.3f, 0.07f,
                                     0.7f,   1300.0f, 0.8f,   0.02f, 0.7f,  0.7f};

/// Hourglass shoulder drum ("pon"): a high skin whose pitch the player squeezes down.
inline constexpr DrumTone kTsuzumi{330.0f, 1.5f,    0.05f, 0.14f,  2.1f, 0.2f, 0.04f,
                                   0.35f,  1800.0f, 1.2f,  0.008f, 0.7f, 0.55f};
/// Wooden clappers: two hard blocks, a high dry knock.
inline constexpr DrumTone kClappers{1250.0f, 1.05f,   0.002f, 0.025f, 2.7f,  0.4f, 0.012f,
                                    0.9f,    3200.0f, 1.4f,   0.004f, 0.15f, 0.45f};

/// Adds one stroke at `start` seconds, `velocity` 0 … 1, `pan` −1 … 1 (clipped to the buffer).
void AddDrum(Audio& out, double start, float velocity, float pan, const DrumTone& tone, std::uint32_t seed);

}  // namespace synth
