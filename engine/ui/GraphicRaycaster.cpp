/*
 * Finds what lies under a screen point from the same item list the canvas is drawn from, walked
 * backwards. Each graphic is tested first in its own units, then against its clip in pixels.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine {

void GraphicRaycaster::Reflect(Reflector<GraphicRaycaster>& r) {
    r.Method("SetEnabled", &Component::SetEnabled);
}

int GraphicRaycaster::SortPriority() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}

void GraphicRaycaster::Raycast(Vec2 screenPoint, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    World* world = GetWorld();
    const Camera* camera = world ? Camera::Main(*world) : nullptr;

    const Vec2 screen = canvas->ScreenSize();
    items_.clear();
    canvas->CollectGraphics(Canvas::CanvasToScreen(screen), items_);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        const Graphic& g = *it->graphic;
        // A graphic scaled to nothing has a map without an inverse, so the point could not be
        // taken back to its units.
        if (!g.raycastTarget || it->toScreen.Determinant() == 0) continue;
        if (!g.HitTest(it->toScreen.Inverse().Apply(screenPoint), it->rect)) continue;
        if (const auto clip = g.ScreenClipRect(camera, screen); clip && !clip->Contains(screenPoint))
            continue;
        Object& object = g.GetObject();
        const Vec3 worldPoint =
            camera ? camera->ScreenToWorldPoint(Vec3{screenPoint, 0}) : Vec3{screenPoint, 0};
        // x and y come from the pointer, z from the object hit. Without a camera the screen point
        // itself stands in for the world point.
        results.push_back(
            {object.Ref(), Vec3{worldPoint.XY(), object.transform.Position().z}, screenPoint, this});
    }
}

}  // namespace engine
