#pragma once
// Ogg Vorbis encoding of the music and the effects: a 44.1 kHz minute and a half is 16 MB as 16-bit
// WAV and about 0.7 MB as Vorbis, which the engine streams from the file as it plays; the effects
// are decoded whole when loaded (the mixer's chunk loader reads Vorbis).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/Audio.h"

namespace synth {

/// Variable-bit-rate quality of the music (the encoder's −0.1 … 1 scale; 0 is about 64 kbit/s for
/// stereo at 44.1 kHz, 0.1 about 75, 0.4 about 128). The lowest at which the decoded loops keep
/// their seams as smooth as at 0.4, their spectrum and their level (the synthesiser's tests
/// measure it); any lower and the step across a seam grows past it.
inline constexpr float kOggQuality = 0.0f;
/// Quality of the sound effects: short and made of attacks, they keep their level within 0.3 dB
/// and their colour within 1 dB over the bands at this (0.4 changes some by 1.7), 0.45 MB in all.
inline constexpr float kEffectOggQuality = 0.6f;

/// The bytes of an Ogg Vorbis file holding `audio` exactly (its last page's granule position is
/// the frame count, so a decoder gives back exactly the loop's frames), in one channel when both
/// channels of `audio` are the same sample for sample. Deterministic: a fixed
/// stream serial number and no time stamp. Throws std::runtime_error when the encoder refuses the
/// rate or quality.
std::vector<std::uint8_t> EncodeOgg(const Audio& audio, float quality = kOggQuality);

/// Decodes an Ogg Vorbis file to floats (the tests' check of what the game will hear); a mono
/// stream gives the same samples in both channels, as the mixer plays it. Throws
/// std::runtime_error naming the file when it is not a mono or stereo Vorbis stream.
Audio DecodeOgg(const std::filesystem::path& path);

/// The number of channels of an Ogg Vorbis file (1 or 2); throws like DecodeOgg.
int OggChannels(const std::filesystem::path& path);

/// Writes `audio` as Ogg Vorbis through a temporary file renamed into place. Throws
/// std::runtime_error naming the file on failure.
void WriteOgg(const std::filesystem::path& path, const Audio& audio, float quality = kOggQuality);

}  // namespace synth
