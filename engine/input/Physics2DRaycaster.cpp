#include "engine/input/Physics2DRaycaster.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#if YAMAKAZE_HAS_PHYSICS
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#endif

namespace engine {

void Physics2DRaycaster::Reflect(Reflector<Physics2DRaycaster>& r) {
    r.Field("eventMask", &Physics2DRaycaster::eventMask)
        .Method("SetEventMask", &Physics2DRaycaster::SetEventMask);
}

void Physics2DRaycaster::Raycast(Vec2 screenPoint, std::vector<RaycastResult>& results) {
    const Camera* camera = GetComponent<Camera>();
    World* world = GetWorld();
    if (!camera || !world || !camera->PixelRect().Contains(screenPoint)) return;
#if YAMAKAZE_HAS_PHYSICS
    const Physics2D* physics = world->GetSystem<Physics2D>();
    if (!physics) return;
    const Vec3 point = camera->ScreenToWorldPoint(Vec3{screenPoint, 0});
    // Touch areas overlap (a wide trigger reaches over its neighbour): the collider whose centre
    // is nearest the finger comes first; at equal distance the front-most drawn one.
    struct Hit {
        Collider2D* collider;
        float distance;
    };
    std::vector<Hit> hits;
    for (Collider2D* collider : physics->OverlapPointAll(point.XY(), eventMask)) {
        const Object& object = collider->GetObject();
        const Vec2 centre = object.transform.TransformPoint(Vec3{collider->Offset(), 0}).XY();
        hits.push_back({collider, (centre - point.XY()).Length()});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    for (const Hit& hit : hits) {
        Object& object = hit.collider->GetObject();
        results.push_back({object.Ref(), Vec3{point.XY(), object.transform.Position().z}, screenPoint, this});
    }
#else
    (void)results;  // built without physics: the world has no colliders to hit
#endif
}

}  // namespace engine
