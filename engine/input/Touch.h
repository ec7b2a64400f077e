#pragma once
// Touches as the game reads them, and the raw pointer samples they are built from. Every screen
// position is in pixels with the origin at the bottom-left corner of the screen and y up.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase : std::uint8_t {
    Began,       ///< the finger went down this frame
    Moved,       ///< it moved this frame
    Stationary,  ///< it is down and did not move this frame
    Ended,       ///< it was lifted this frame; the touch is gone next frame
    Canceled,    ///< the system took it away (the app went to the background); gone next frame
};

struct Touch {
    int fingerId = -1;  ///< small and stable while the finger is down: the lowest id free at its press
    TouchPhase phase = TouchPhase::Canceled;
    Vec2 position;           ///< pixels, origin bottom-left, y up
    Vec2 deltaPosition;      ///< movement since the last frame in pixels (zero on the frame it began)
    bool fromMouse = false;  ///< the mouse's left button acting as a finger
};

/// Mouse buttons as GetMouseButton numbers them.
enum MouseButton : int { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2, kMouseButtonCount = 5 };

/// One pointer change, the common record that SDL events and scripted input both become.
struct InputSample {
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel, CancelAll };
    enum class Source : std::uint8_t { Touch, Mouse, Script };

    Kind kind = Kind::Move;
    Source source = Source::Touch;
    std::int64_t device = 0;  ///< SDL touch device (touches); 0 otherwise
    std::int64_t finger = 0;  ///< SDL finger id, or the scripted finger's number; 0 for the mouse
    int button = kMouseLeft;  ///< mouse button of a mouse Down or Up
    Vec2 position;            ///< pixels, origin bottom-left, y up
};

}  // namespace engine
