/*
 * Places a canvas in the world, maps its units to pixels and flattens its object tree into a draw
 * list. InDrawOrder picks the root canvases; CollectGraphics then walks one tree depth first,
 * handing each child its parent's rectangle and the map to the screen. CanvasToScreen depends on
 * the letterboxed view alone, not on the transform that FollowCamera writes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Awake() {
    FollowCamera();
}

void Canvas::LateUpdate() {
    FollowCamera();
}

void Canvas::FollowCamera() {
    World* world = GetWorld();
    const Camera* camera = world ? Camera::Main(*world) : nullptr;
    Transform& t = GetTransform();
    // Only a canvas without a parent is driven; a nested one keeps the transform it has.
    if (!camera || t.Parent()) return;
    const Transform& eye = camera->GetTransform();
    const Vec3 at = eye.Position();
    // orthographicSize is half the view's height in world units: with 9.6 and a reference height
    // of 1920, one canvas unit is 2 * 9.6 / 1920 = 0.01 world units.
    const float unitsPerCanvasUnit = 2 * camera->orthographicSize / kReferenceRect.height;
    t.SetLocalPosition({at.x, at.y, t.LocalPosition().z});
    t.SetLocalRotation(eye.Rotation());
    t.SetLocalScale({unitsPerCanvasUnit, unitsPerCanvasUnit, 1});
}

Vec2 Canvas::ScreenSize() const {
    const World* world = GetWorld();
    if (world) return {static_cast<float>(world->display.width), static_cast<float>(world->display.height)};
    return kReferenceRect.Size();
}

Affine2 Canvas::CanvasToScreen(Vec2 screenSize) {
    const ScreenRect view = Camera::LetterboxRect(screenSize);
    const float scale = view.width / kReferenceRect.width;
    return Affine2::Translate({view.x, view.y}) * Affine2::Scale({scale, scale});
}

float Canvas::PixelsPerUnit(Vec2 screenSize) {
    return Camera::LetterboxRect(screenSize).width / kReferenceRect.width;
}

namespace {

void Collect(const Object& object, const RectPlacement& placed, const Affine2& toScreen,
             std::vector<CanvasItem>& out) {
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (g->IsActiveAndEnabled()) out.push_back({g, placed.rect, toScreen});
    }
    const Transform& t = object.transform;
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Object& child = t.GetChild(i)->GetObject();
        // Skipping the child skips its whole subtree, so ActiveSelf is enough here once
        // CollectGraphics has checked the hierarchy above the start.
        if (!child.ActiveSelf()) continue;
        const RectPlacement step = RectTransform::Place(child, placed.rect);
        // step.map stands on the right because it applies first: child units to parent units, then
        // on to pixels.
        Collect(child, step, toScreen * step.map, out);
    }
}

}  // namespace

void Canvas::CollectGraphics(const Affine2& canvasToScreen, std::vector<CanvasItem>& out) const {
    const Object& self = GetObject();
    if (!self.ActiveInHierarchy()) return;
    const RectPlacement start =
        IsRoot() ? RectPlacement{kReferenceRect, Affine2{}} : RectTransform::PlaceInCanvas(self);
    Collect(self, start, canvasToScreen * start.map, out);
}

bool Canvas::IsRoot() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (t->GetObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

std::vector<Canvas*> Canvas::InDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRoot()) out.push_back(canvas);
    }
    // The sort must be stable so that canvases with equal sortingOrder keep the order they were
    // found in.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace engine
