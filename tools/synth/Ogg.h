#pragma once
// Ogg Vorbis encoding of the music: a 44.1 kHz minute and a half is 16 MB as 16-bit WAV and about
// 0.8 MB as Vorbis, which the engine streams from the file as it plays.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/synth/Audio.h"

namespace synth {

/// Variable-bit-rate quality of the music (the encoder's −0.1 … 1 scale; 0.1 is about 80 kbit/s
/// for stereo at 44.1 kHz, 0.4 about 128). At 0.1 the decoded loops keep their seams as smooth as
/// at 0.4 (the synthesiser's tests measure it); below 0 the step across the seam grows.
inline constexpr float kOggQuality = 0.1f;

/// The bytes of an Ogg Vorbis file holding `audio` exactly (its last page's granule position is
/// the frame count, so a decoder gives back exactly the loop's frames). Deterministic: a fixed
/// stream serial number and no time stamp. Throws std::runtime_error when the encoder refuses the
/// rate or quality.
std::vector<std::uint8_t> EncodeOgg(const Audio& audio, float quality = kOggQuality);

/// Decodes an Ogg Vorbis file to floats (the tests' check of what the game will hear). Throws
/// std::runtime_error naming the file when it is not a stereo Vorbis stream.
Audio DecodeOgg(const std::filesystem::path& path);

/// Writes `audio` as Ogg Vorbis through a temporary file renamed into place. Throws
/// std::runtime_error naming the file on failure.
void WriteOgg(const std::filesystem::path& path, const Audio& audio, float quality = kOggQuality);

}  // namespace synth
