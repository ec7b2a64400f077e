#pragma once
// The world camera: orthographic, portrait, letterboxed. The picture always shows a 9:16 view
// (reference resolution 1080x1920) in the largest centred rectangle of that shape the screen
// holds; the rest of the screen is bars. Screen points are in pixels with the origin at the
// bottom-left corner of the screen and y up.
#include "engine/core/Component.h"
#include "engine/core/Display.h"
#include "engine/core/Math.h"

namespace engine {

class World;

/// A rectangle in screen pixels (origin bottom-left, y up).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    /// True for points inside the rectangle, its left and bottom edges included.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const ScreenRect&) const = default;
};

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    static constexpr int kReferenceWidth = Display::kReferenceWidth;
    static constexpr int kReferenceHeight = Display::kReferenceHeight;

    float orthographicSize = 10;  ///< half the view's height in world units
    Color backgroundColor = Color::Black();
    int depth = 0;  ///< cameras with a higher depth draw later (on top)
    static void Reflect(Reflector<Camera>& r);

    /// The first (in hierarchy order) enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* Main(const World& world);

    void OnEnable() override;
    void OnDisable() override;

    /// The screen size in pixels this camera draws to: the world's input system knows it (the app
    /// sets it from the window); without one, the reference 1080x1920.
    Vec2 ScreenSize() const;
    /// The letterboxed 9:16 viewport inside the screen, in pixels.
    ScreenRect PixelRect() const { return LetterboxRect(ScreenSize()); }
    /// Screen pixels per world unit.
    float PixelsPerUnit() const;
    /// Half the view's extent in world units (x: half width, y: orthographicSize).
    Vec2 HalfExtents() const;

    /// A screen point (x, y in pixels; z = distance in front of the camera in world units) to a
    /// world point. Points in the bars map outside the world view.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// A world point to a screen point (x, y in pixels; z = distance in front of the camera).
    Vec3 WorldToScreenPoint(Vec3 world) const;

    /// The largest centred rectangle of the reference shape (9:16) inside a screen of `screenSize`
    /// pixels. A screen with no area (a minimised window) counts as the reference resolution.
    static ScreenRect LetterboxRect(Vec2 screenSize);

private:
    World* listedIn_ = nullptr;  // the world whose enabled cameras list this one
};

/// Registers Camera with the type registry (for scene files).
void RegisterRenderCameraTypes();

}  // namespace engine
