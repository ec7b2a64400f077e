/*
 * Keeps each world's list of enabled cameras, picks the main one, and converts between screen
 * pixels and world units. The conversions share one path: the screen size gives the letterboxed
 * viewport, its height and orthographicSize give the scale, and the camera's position and rotation
 * do the rest. The viewport and scale are worked out again at each call, so a resized display
 * counts at once.
 */
#include "engine/render/Camera.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

void Camera::Reflect(Reflector<Camera>& r) {
    r.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
}

// Cameras between OnEnable and OnDisable, kept by the world they were enabled in: Main() is asked
// many times a frame. (An object moved out of its world is disabled after it left.)
void Camera::OnEnable() {
    // Without a world the camera joins no list, and OnDisable then has none to leave.
    listedIn_ = GetWorld();
    if (listedIn_) listedIn_->LocalService<EnabledList<Camera>>().items.push_back(this);
}

void Camera::OnDisable() {
    if (listedIn_) std::erase(listedIn_->LocalService<EnabledList<Camera>>().items, this);
    listedIn_ = nullptr;
}

Camera* Camera::Main(const World& world) {
    Camera* found = nullptr;
    int count = 0;
    const auto* enabled = world.FindLocalService<EnabledList<Camera>>();
    if (!enabled) return nullptr;
    for (Camera* camera : enabled->items) {
        if (camera->GetObject().CompareTag(kMainCameraTag) && camera->IsActiveAndEnabled()) {
            found = camera;
            ++count;
        }
    }
    // The list is in the order of enabling, so it can settle none or one match, but not which of
    // several comes first.
    if (count <= 1) return found;
    // Several main cameras: the first in hierarchy order wins.
    for (Object* object : world.FindGameObjectsWithTag(kMainCameraTag)) {
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (camera->IsActiveAndEnabled()) return camera;
        }
    }
    return nullptr;
}

Vec2 Camera::ScreenSize() const {
    const World* world = GetWorld();
    if (world) return {static_cast<float>(world->display.width), static_cast<float>(world->display.height)};
    return {static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
}

ScreenRect Camera::LetterboxRect(Vec2 screenSize) {
    if (screenSize.x <= 0 || screenSize.y <= 0) {
        screenSize = {static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
    }
    constexpr float kAspect = static_cast<float>(kReferenceWidth) / static_cast<float>(kReferenceHeight);
    ScreenRect rect;
    // On a 1920 x 1080 screen the width is 1080 * 0.5625 = 607.5 and x is (1920 - 607.5) / 2 =
    // 656.25.
    if (screenSize.x > screenSize.y * kAspect) {  // wider than 9:16: bars left and right
        rect.height = screenSize.y;
        rect.width = screenSize.y * kAspect;
        rect.x = (screenSize.x - rect.width) * 0.5f;
    } else {  // taller (or exactly 9:16): bars above and below
        rect.width = screenSize.x;
        rect.height = screenSize.x / kAspect;
        rect.y = (screenSize.y - rect.height) * 0.5f;
    }
    return rect;
}

float Camera::PixelsPerUnit() const {
    // Keeps the division below finite for a zero or negative size. With size 10 and a 1920 pixel
    // high viewport the result is 96.
    const float size = orthographicSize > 0 ? orthographicSize : 1e-6f;
    return PixelRect().height / (2 * size);
}

Vec2 Camera::HalfExtents() const {
    const ScreenRect rect = PixelRect();
    return {orthographicSize * rect.width / rect.height, orthographicSize};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Transform& t = GetTransform();
    const Vec3 eye = t.Position();
    // The offset from the viewport's centre is along the camera's own axes; the camera's rotation
    // turns it to the world's.
    const Vec2 offset = ((screen.XY() - PixelRect().Center()) / PixelsPerUnit()).Rotated(t.Rotation());
    return {eye.x + offset.x, eye.y + offset.y, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 eye = t.Position();
    // Undoes ScreenToWorldPoint: the turn is reversed, and units become pixels.
    const Vec2 offset = Vec2{world.x - eye.x, world.y - eye.y}.Rotated(-t.Rotation()) * PixelsPerUnit();
    const Vec2 screen = PixelRect().Center() + offset;
    return {screen.x, screen.y, world.z - eye.z};
}

void RegisterRenderCameraTypes() {
    TypeRegistry::Instance().Register<Camera>("Camera");
}

}  // namespace engine
