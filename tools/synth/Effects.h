#pragma once
// The seventeen sound effects, in the order of the game's sound-effect templates (0 … 16).
#include <cstddef>

#include "tools/synth/Audio.h"

namespace synth {

inline constexpr int kEffectSampleRate = 44100;
inline constexpr std::size_t kEffectCount = 17;

/// Renders effect `index` (0 … 16) at `sampleRate` Hz: under 3 s, ending on silence, peak below
/// full scale. Throws std::out_of_range for another index.
Audio MakeEffect(std::size_t index, int sampleRate = kEffectSampleRate);

}  // namespace synth
