#pragma once
// Sets a finished sound to a loudness (the measure of Measure.h) under a peak ceiling: a gain to
// the target, and a look-ahead peak limiter for whatever the gain pushed over the ceiling, repeated
// until the loudness settles.
#include "tools/synth/Audio.h"

namespace synth {

/// Loudness every sound effect is set to, in dB of full scale, and the band the synthesiser's
/// tests hold each effect to.
inline constexpr double kEffectLoudness = -16.0;
inline constexpr double kLoudnessBand = 1.5;
/// The music sits this far under the effects, so an effect is heard over it.
inline constexpr double kMusicOffset = -3.0;
inline constexpr double kMusicLoudness = kEffectLoudness + kMusicOffset;
/// No sample of a finished sound goes above this (−1 dB of full scale).
inline constexpr float kPeakCeiling = 0.891f;

/// Levels `audio` to `loudnessDb` with no sample above `ceiling`. With `loop`, the limiter wraps
/// around the buffer's ends so a seamless loop stays seamless. Silence is left as it is.
void LevelTo(Audio& audio, double loudnessDb, float ceiling, bool loop);

/// Lowers the gain smoothly wherever a sample would pass `ceiling`: the dip starts about 2 ms
/// before the peak and is gone about 2 ms after it.
void LimitPeaks(Audio& audio, float ceiling, bool loop);

}  // namespace synth
