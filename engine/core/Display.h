#pragma once
// The screen a world is drawn on: the drawable size in pixels and pixels per window point. The app
// sets it from the real render target every frame, the headless harness from its options; camera,
// canvas, input and drawing all read it from here.
#include <algorithm>

namespace engine {

struct Display {
    /// The portrait resolution the game is laid out for; other shapes are letterboxed to it.
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;

    int width = kReferenceWidth;
    int height = kReferenceHeight;
    /// Above 1 on high-DPI screens, where mouse coordinates come in points.
    float pixelsPerPoint = 1;

    /// Sizes below 1 are raised to 1; a pixels-per-point of 0 or less counts as 1.
    void Set(int pixelWidth, int pixelHeight, float pointScale = 1) {
        width = std::max(pixelWidth, 1);
        height = std::max(pixelHeight, 1);
        pixelsPerPoint = pointScale > 0 ? pointScale : 1;
    }
};

}  // namespace engine
