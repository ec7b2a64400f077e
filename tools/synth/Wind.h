#pragma once
// Wind: two independent noise streams (left, right) through band-pass filters whose centre and
// loudness drift slowly, under a swell that rises from and falls back to silence.
#include <cstdint>

#include "tools/synth/Audio.h"

namespace synth {

struct WindTone {
    float centreHz;  // middle of the band
    float spread;    // octaves the centre drifts either way
    float q;         // narrow bands whistle, wide ones hiss
    float drift;     // seconds between turns of the drift
    float gain;
};

/// Adds one swell of wind, `seconds` long, starting at `start` (clipped to the buffer).
void AddWind(Audio& out, double start, float seconds, float level, const WindTone& tone, std::uint32_t seed);

}  // namespace synth
