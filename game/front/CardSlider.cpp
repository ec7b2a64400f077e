/*
 * Reads the pointer and does the track arithmetic for a sliding row of cards. Nothing is stored
 * here: callers own the slider and the last world point and pass them in each frame. The track
 * runs from 0 down to a negative end, so later cards have smaller x. FollowPointer and
 * PointerWorld both build on PrimaryPointer and the camera's screen-to-world conversion.
 */
#include "game/front/CardSlider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game::slider {

// A touch in some other phase, such as ended, still returns true with both flags false;
// FollowPointer then moves nothing.
bool PrimaryPointer(const engine::World& world, engine::Vec2& screen, bool& began, bool& held) {
    if (engine::Input::TouchCount(world) > 0) {
        const engine::Touch touch = engine::Input::GetTouch(world, 0);
        screen = touch.position;
        began = touch.phase == engine::TouchPhase::Began;
        held = touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary;
        return true;
    }
    screen = engine::Input::MousePosition(world);
    began = engine::Input::GetMouseButtonDown(world, engine::kMouseLeft);
    held = !began && engine::Input::GetMouseButton(world, engine::kMouseLeft);
    return began || held;
}

std::optional<float> PointerX(const engine::World& world) {
    const int touches = engine::Input::TouchCount(world);
    if (touches == 1) return engine::Input::GetTouch(world, 0).position.x;
    if (touches == 0) return engine::Input::MousePosition(world).x;
    return std::nullopt;
}

// Length comes from the screen positions, direction from the other pair. From 800 to 400 on a
// width of 1000 is 0.4, and with tmpDown 2 and tmpUp -1 the result is "LeftLong". A width of 0
// counts as short.
std::string SwipeClass(float touchDownPos, float touchUpPos, int screenWidth, float tmpDown, float tmpUp) {
    const float f =
        screenWidth > 0 ? std::fabs(touchUpPos - touchDownPos) / static_cast<float>(screenWidth) : 0.0f;
    const float d = tmpUp - tmpDown;
    if (d == 0) return "";
    if (f <= 0.35f) return d < 0 ? "Left" : "Right";
    return d < 0 ? "LeftLong" : "RightLong";
}

// With spacing 10, x = -14 leaves -4 and rounds up to -10, while x = -15 leaves -5 and rounds down
// to -20.
float NearestCard(float x, float spacing) {
    const float m = std::fmod(x, spacing);
    return (m <= -spacing / 2 ? std::floor(x / spacing) : std::ceil(x / spacing)) * spacing;
}

Arrows ArrowsFor(float target, float last) {
    // The tolerance lets a target that misses an end by a rounding error still count as that end.
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 0.01f; };
    if (near(target, last) || target < last) return {false, true};
    if (near(target, 0) || target > 0) return {true, false};
    return {true, true};
}

std::optional<float> BackIntoTrack(float x, float last) {
    if (x > 0) return 0.0f;
    if (x < last) return last;
    return std::nullopt;
}

void FollowPointer(const engine::World& world, const engine::Camera& camera, engine::Transform& slider,
                   engine::Vec3& lastWorld, engine::Vec3& current, engine::Vec3& delta) {
    engine::Vec2 screen;
    bool began = false, held = false;
    if (!PrimaryPointer(world, screen, began, held)) return;
    const engine::Vec3 point = camera.ScreenToWorldPoint({screen.x, screen.y, 0});
    // The first frame only stores the point, so the slider does not jump to the finger.
    if (began) {
        lastWorld = point;
        return;
    }
    if (!held) return;
    current = point;
    delta = {current.x - lastWorld.x, 0, 0};
    const engine::Vec3 p = slider.Position();
    slider.SetPosition({p.x + delta.x, p.y, p.z});
    lastWorld = current;
}

std::optional<engine::Vec3> PointerWorld(const engine::World& world, const engine::Camera& camera) {
    engine::Vec2 screen;
    bool began = false, held = false;
    if (!PrimaryPointer(world, screen, began, held)) return std::nullopt;
    return camera.ScreenToWorldPoint({screen.x, screen.y, 0});
}

}  // namespace game::slider
