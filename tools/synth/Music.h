#pragma once
// Renders a score to a seamless loop: everything that rings past the loop's end (notes, wind, the
// room's tail) is folded back over its start, so the last frame runs on into the first.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tools/synth/Audio.h"
#include "tools/synth/Composer.h"

namespace synth {

/// Sample rate of the music unless asked otherwise: the full rate, so the breath, the reeds'
/// buzz and the drums' strikes keep their air above 11 kHz.
inline constexpr int kMusicSampleRate = 44100;

/// Seconds rendered past the loop's end before folding: the longest voice plus the room's tail.
inline constexpr double kFoldSeconds = 13.0;

/// Renders `score` at `sampleRate` Hz into exactly one loop, levelled to kMusicLoudness.
Audio RenderScore(const Score& score, int sampleRate);

struct MusicOptions {
    int sampleRate = kMusicSampleRate;
    float secondsScale = 1.0f;          // (0, 1]: keep this share of the bars
    std::optional<std::uint64_t> seed;  // instead of the piece's own
};

/// Composes and renders piece `index` (0 … 13) of Moods().
Audio MakeMusic(std::size_t index, const MusicOptions& options = {});

}  // namespace synth
