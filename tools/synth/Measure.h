#pragma once
// Measures the synthesiser levels and voices its sounds by: a short-term K-weighted loudness over
// a sound's active part, the peak, and a timbre fingerprint (the average log band energies, level
// removed) with a distance between two of them.
#include <array>
#include <cstddef>

#include "tools/synth/Audio.h"

namespace synth {

/// Loudness in dB of full scale, K-weighted (a high-pass below 60 Hz and a +4 dB shelf above
/// 1.5 kHz, as the ear weights them), over 50 ms blocks every 12.5 ms, averaged over the blocks
/// louder than 10 dB under the mean of all of them: the sound's active part, so a short tick and
/// a long swell are judged by how loud they are while they sound. A full-scale 1 kHz sine in both
/// channels reads about −3 dB. Silence reads −120.
double Loudness(const Audio& audio);

/// Plain RMS of both channels over the whole buffer, in dB of full scale (−120 for silence).
double RmsDb(const Audio& audio);

/// Highest absolute sample of either channel, in dB of full scale.
double PeakDb(const Audio& audio);

/// Bands of the timbre fingerprint: a third of an octave wide, centred from 50 Hz to 12.8 kHz.
inline constexpr std::size_t kTimbreBands = 25;
using Timbre = std::array<double, kTimbreBands>;

/// The average over 4096-sample frames of each band's energy in dB (floored 70 dB under the
/// frame's loudest band), with the mean over bands taken away: the sound's spectral envelope,
/// whatever its level.
Timbre TimbreOf(const Audio& audio);

/// Root mean square difference in dB between two fingerprints, band by band.
double TimbreDistance(const Timbre& a, const Timbre& b);

}  // namespace synth
