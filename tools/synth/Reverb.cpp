/*
 * Feeds a quiet mono mix of both channels to two banks of delay lines and adds what comes out to
 * the dry sound. The banks differ only in delay length, which makes the left and right tails
 * differ, and the width setting decides how much of each tail crosses over. Delay contents carry
 * over from frame to frame but start silent in each call.
 */
#include "tools/synth/Reverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace synth {
namespace {

// Delay lengths in frames at 44.1 kHz; mutually prime so their echoes do not line up.
constexpr std::array<int, 8> kCombFrames{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllpassFrames{556, 441, 341, 225};
// Added to each delay of the right side before scaling, so its first comb is 1139 frames long
// against 1116 on the left.
constexpr int kStereoSpread = 23;

class Comb {
public:
    // At least one frame is kept, because Process reads the buffer before it checks the index.
    Comb(int frames, float feedback, float damping)
        : buffer_(static_cast<std::size_t>(std::max(frames, 1)), 0.0f),
          feedback_(feedback),
          damping_(damping) {}
    float Process(float x) {
        // The old sample is read before its slot is overwritten, so the delay equals the buffer
        // length.
        const float y = buffer_[index_];
        // A one-pole low-pass inside the loop: highs lose a little more on each trip round, so
        // they fade before the lows.
        store_ = y * (1.0f - damping_) + store_ * damping_;
        buffer_[index_] = x + store_ * feedback_;
        if (++index_ == buffer_.size()) index_ = 0;
        return y;
    }

private:
    std::vector<float> buffer_;
    std::size_t index_ = 0;
    float feedback_, damping_, store_ = 0.0f;
};

class Allpass {
public:
    explicit Allpass(int frames) : buffer_(static_cast<std::size_t>(std::max(frames, 1)), 0.0f) {}
    float Process(float x) {
        const float b = buffer_[index_];
        buffer_[index_] = x + b * 0.5f;
        if (++index_ == buffer_.size()) index_ = 0;
        return b - x;
    }

private:
    std::vector<float> buffer_;
    std::size_t index_ = 0;
};

struct Side {
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;

    Side(double scale, int spread, float feedback, float damping) {
        for (int frames : kCombFrames)
            combs.emplace_back(static_cast<int>((frames + spread) * scale), feedback, damping);
        for (int frames : kAllpassFrames) allpasses.emplace_back(static_cast<int>((frames + spread) * scale));
    }
    float Process(float x) {
        float sum = 0.0f;
        for (Comb& c : combs) sum += c.Process(x);
        for (Allpass& a : allpasses) sum = a.Process(sum);
        return sum;
    }
};

}  // namespace

void AddReverb(Audio& audio, const Room& room) {
    const double scale = audio.sampleRate / 44100.0;
    // Clamping keeps feedback between 0.70 and 0.98. At 1 or more the combs would never die away.
    const float feedback = 0.7f + 0.28f * std::clamp(room.size, 0.0f, 1.0f);
    const float damping = 0.4f * std::clamp(room.damping, 0.0f, 1.0f);
    Side left(scale, 0, feedback, damping);
    Side right(scale, kStereoSpread, feedback, damping);
    constexpr float kInput = 0.015f;
    constexpr float kWetScale = 2.0f;
    // At width 1 wet1 is 2 * wet and wet2 is 0, so each side keeps its own tail. At width 0 both
    // equal wet and the channels get the same tail.
    const float wet1 = kWetScale * room.wet * (0.5f + 0.5f * room.width);
    const float wet2 = kWetScale * room.wet * (0.5f - 0.5f * room.width);
    for (std::size_t n = 0; n < audio.Frames(); ++n) {
        const float in = (audio.left[n] + audio.right[n]) * kInput;
        const float l = left.Process(in);
        const float r = right.Process(in);
        audio.left[n] += l * wet1 + r * wet2;
        audio.right[n] += r * wet1 + l * wet2;
    }
}

}  // namespace synth
