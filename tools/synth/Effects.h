#pragma once
// The eighteen sound effects, in the order of the game's sound-effect templates (0 … 17).
#include <cstddef>

#include "tools/synth/Audio.h"

namespace synth {

inline constexpr int kEffectSampleRate = 44100;
inline constexpr std::size_t kEffectCount = 18;

/// Renders effect `index` (0 … 17) at `sampleRate` Hz: under 3 s, ending on silence, levelled to
/// kEffectLoudness under kPeakCeiling. Throws std::out_of_range for another index.
Audio MakeEffect(std::size_t index, int sampleRate = kEffectSampleRate);

}  // namespace synth
