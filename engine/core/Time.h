#pragma once
// Frame and game time of a world. Game time = real time x timeScale; fixed steps run on game time.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;          ///< game seconds since the world started (scaled)
    double unscaledTime = 0;  ///< real seconds since the world started
    double fixedTime = 0;     ///< game time of the last fixed step
    float deltaTime = 0;      ///< game seconds of this frame (fixedDeltaTime inside a fixed step)
    float unscaledDeltaTime = 0;
    float timeScale = 1;                   ///< 1 in play, 0 paused; any small positive value slows time down
    float fixedDeltaTime = 0.02f;          ///< game seconds per physics step
    float maximumDeltaTime = 1.0f / 3.0f;  ///< a long frame counts as at most this much real time
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
