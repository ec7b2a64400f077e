#pragma once
// 16-bit PCM stereo WAV files.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/synth/Audio.h"

namespace synth {

/// The bytes of a canonical 44-byte-header WAV file holding `audio` (samples clamped to ±1,
/// rounded to 16 bits).
std::vector<std::uint8_t> EncodeWav(const Audio& audio);

/// Writes `audio` to `path` through a temporary file renamed into place, so a failed run never
/// leaves half a file. Throws std::runtime_error naming the file on failure.
void WriteWav(const std::filesystem::path& path, const Audio& audio);

/// Writes `bytes` to `path` the same way.
void WriteFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size);

}  // namespace synth
