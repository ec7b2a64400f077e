#pragma once
// A stereo room: eight damped feedback combs in parallel and four all-passes in series per side
// (the classic comb-and-all-pass layout), tuned for the buffer's sample rate. Linear and
// time-invariant, so it commutes with folding a loop's tail back over its start.

#include "tools/synth/Audio.h"

namespace synth {

struct Room {
    float size;     // 0 … 1: longer decay for bigger rooms (about 1 s at 0.5, 3 s at 0.9)
    float damping;  // 0 … 1: how fast the highs die in the tail
    float wet;      // level of the room added to the dry sound
    float width;    // 0 mono … 1 full stereo tail
};

/// Adds the room's response to `audio` in place (dry + wet). A tail needs silence after the last
/// sound to ring out in.
void AddReverb(Audio& audio, const Room& room);

}  // namespace synth
