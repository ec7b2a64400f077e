// Point and ray casts of Physics2D.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Sorting.h"
#include "engine/physics/detail/Physics2DNative.h"

namespace engine {

namespace {

// Layer n is bit n of the mask: with mask 8, layer 3 gives 8 >> 3 = 1 and passes, layer 2 gives 2,
// whose lowest bit is 0, and fails. The layer has to stay within 0 to 31, as a wider shift is
// undefined.
bool InMask(const Collider2D& c, std::uint32_t mask) {
    return (mask >> c.GetObject().Layer()) & 1u;
}

// Draw order of the collider's object: the first Sortable component on it, else layer 0, order 0.
struct FrontKey {
    int layer = 0;
    int order = 0;
    float z = 0;
};

FrontKey KeyOf(const Collider2D& c) {
    FrontKey key;
    const Object& o = c.GetObject();
    for (const auto& comp : o.Components()) {
        if (const auto* s = dynamic_cast<const Sortable*>(comp.get())) {
            key.layer = s->SortingLayer();
            key.order = s->SortingOrder();
            break;
        }
    }
    key.z = o.transform.Position().z;
    return key;
}

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint, std::uint32_t layerMask) const {
    SyncTransforms();
    struct Finder final : b2QueryCallback {
        b2Vec2 point;
        std::uint32_t mask = 0;
        std::vector<std::pair<FrontKey, Collider2D*>> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            // QueryAABB only compares bounding boxes, which Box2D also enlarges, so TestPoint
            // settles whether the shape really contains the point. The mask test goes first
            // because it is cheaper.
            if (InMask(*c, mask) && f->TestPoint(point)) found.emplace_back(KeyOf(*c), c);
            // Returning false would end the query at this fixture and lose the others under the
            // point.
            return true;
        }
    } finder;
    finder.point = {worldPoint.x, worldPoint.y};
    finder.mask = layerMask;
    b2AABB aabb;
    aabb.lowerBound = finder.point;
    aabb.upperBound = finder.point;
    native_->world.QueryAABB(&finder, aabb);
    // Front to back: higher layer, then higher order, then smaller z. Layer 1 with order 0 comes
    // before layer 0 with order 5. OverlapPoint relies on this by taking the first entry.
    std::stable_sort(finder.found.begin(), finder.found.end(), [](const auto& x, const auto& y) {
        const FrontKey& a = x.first;
        const FrontKey& b = y.first;
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.z < b.z;
    });
    std::vector<Collider2D*> out;
    out.reserve(finder.found.size());
    for (const auto& entry : finder.found) out.push_back(entry.second);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, std::uint32_t layerMask) const {
    const auto all = OverlapPointAll(worldPoint, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                std::uint32_t layerMask) const {
    std::vector<RaycastHit2D> hits;
    if (!(distance >= 0)) return hits;  // negative or NaN: nothing
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(direction.x) ||
        !std::isfinite(direction.y)) {
        Log::WarningOnce("physics: a ray from ({}, {}) along ({}, {}) is not usable: it hits nothing",
                         origin.x, origin.y, direction.x, direction.y);
        return hits;
    }
    const Vec2 dir = direction.Normalized();
    // An infinite distance is allowed and cut here, which keeps the ray's end finite. Fractions
    // then refer to this length, not to the distance asked for.
    const float length = std::min(distance, kMaxRayDistance);
    // Colliders the ray starts in are hit at once (Box2D's ray casts skip them).
    const auto inside = OverlapPointAll(origin, layerMask);
    // OverlapPointAll has also run SyncTransforms, which the ray cast below depends on, as it
    // makes no such call itself.
    for (Collider2D* c : inside) hits.push_back({c, origin, -dir, 0.0f, 0.0f});
    // Box2D asserts on a ray of zero length, so such a cast ends with just the colliders around
    // the origin.
    if (dir == Vec2{} || length <= 0) return hits;

    struct Caster final : b2RayCastCallback {
        std::uint32_t mask = 0;
        float length = 0;
        const std::vector<Collider2D*>* inside = nullptr;
        std::vector<RaycastHit2D>* hits = nullptr;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (!InMask(*c, mask)) return -1;  // ignore this fixture
            // A collider with several fixtures can contain the origin in one and be met by the ray
            // in another; it keeps its single hit at distance 0.
            if (std::find(inside->begin(), inside->end(), c) != inside->end()) return 1;
            // Box2D reports a fraction of p1 to p2: 0.25 of a length of 40 is a distance of 10.
            hits->push_back({c, {point.x, point.y}, {normal.x, normal.y}, fraction * length, fraction});
            return 1;  // keep going: every hit along the whole ray
        }
    } caster;
    caster.mask = layerMask;
    caster.length = length;
    caster.inside = &inside;
    caster.hits = &hits;
    const b2Vec2 p1{origin.x, origin.y};
    const b2Vec2 p2{origin.x + dir.x * length, origin.y + dir.y * length};
    native_->world.RayCast(&caster, p1, p2);
    // Box2D reports fixtures in no particular order along the ray. The stable sort also keeps
    // colliders at distance 0 in their front-to-back order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) const {
    const auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

}  // namespace engine
