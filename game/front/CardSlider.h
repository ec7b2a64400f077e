#pragma once
// What the main menu's chapter carousel and the story browser's chapter slider share: a row of
// cards a fixed spacing apart on a slider that follows the primary pointer, is flicked or dragged,
// and settles on a card. Each controller keeps its own geometry, durations and animations.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
class World;
}  // namespace engine

namespace game::slider {

/// The primary pointer: touch 0 when any touch exists, else the left mouse button. `began` is its
/// first frame down, `held` every later one; false when no pointer is down.
bool PrimaryPointer(const engine::World& world, engine::Vec2& screen, bool& began, bool& held);

/// The screen x to keep as a drag begins or ends: one touch gives its x, none the mouse's; with two
/// or more touches nothing (the stored value stands).
std::optional<float> PointerX(const engine::World& world);

/// Swipe class of a drag: |up − down| over the screen width beyond 0.35 is long; the direction is
/// the sign of `tmpUp − tmpDown`, and no movement is the empty string.
std::string SwipeClass(float touchDownPos, float touchUpPos, int screenWidth, float tmpDown, float tmpUp);

/// The card position nearest to x (x ≤ 0; half-way goes to the later card).
float NearestCard(float x, float spacing);

/// Which arrows show when the slider goes to `target` on a track from 0 to `last` (< 0).
struct Arrows {
    bool right = true;
    bool left = true;
};
Arrows ArrowsFor(float target, float last);

/// Where a slider at x beyond either end of the track snaps back to; nothing inside it.
std::optional<float> BackIntoTrack(float x, float last);

/// Moves the slider by the primary pointer's horizontal world movement since the last frame
/// (`lastWorld` is set on the first frame down); `current` and `delta` receive this frame's point
/// and movement.
void FollowPointer(const engine::World& world, const engine::Camera& camera, engine::Transform& slider,
                   engine::Vec3& lastWorld, engine::Vec3& current, engine::Vec3& delta);

/// The primary pointer's world point now, when a pointer is down (a drag is reported a few pixels
/// after the finger went down: it is followed from where it is, not from an earlier drag).
std::optional<engine::Vec3> PointerWorld(const engine::World& world, const engine::Camera& camera);

}  // namespace game::slider
