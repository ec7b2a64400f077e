#pragma once
// The drawing orders (SpriteRenderer::sortingOrder) the stage code gives its objects, low to high.
// Stage files give the rest (backdrop, ball, figures, cloud) their own orders.

namespace game::order {

/// The orders of one prop: its sprite, a water prop's indicator (child 1) and its chain pieces.
struct PropOrders {
    int sprite;
    int indicator;
    int chains;
};

// While the ball is in play every prop lies below it, locked ones below the movable ones.
inline constexpr PropOrders kLockedInPlay{12, 13, 14};
inline constexpr PropOrders kInPlay{15, 16, 17};
// Debris waiting to be taken: its sprite and its picture (child 0).
inline constexpr int kDebris = 21;
inline constexpr int kDebrisPicture = 20;
// While props are arranged, locked props (chains included) lie under movable ones, so a prop put
// over a locked one never shows its chains.
inline constexpr PropOrders kLocked{24, 25, 26};
inline constexpr PropOrders kLying{27, 28, 29};
// A held prop's landing mark lies above lying props, its shadow above that, the held prop on top.
inline constexpr int kLandingMark = 28;
inline constexpr int kHeldShadow = 29;
inline constexpr PropOrders kHeld{30, 31, 32};
inline constexpr int kRefusedMark = 33;  // a refused drop is struck out over the prop itself
// Debris the ball has taken flies above the stage.
inline constexpr int kDebrisTaken = 38;
inline constexpr int kDebrisTakenPicture = 37;
// The splash of a lost ball: above the ball and the touch effects, below the success cloud.
inline constexpr int kMissSplash = 39;

}  // namespace game::order
