/*
 * Computes where an interface object lies by going from the outermost canvas down to it, placing
 * each rectangle inside the one above. PlaceAt does the arithmetic of a single step from the
 * anchors, pivot, sizeDelta and Transform; PlaceInCanvas chains the steps and joins their maps,
 * and the size and bounding-box queries read its result. No layout is cached, so a query sees the
 * current Transforms and fields but walks the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vec2 RectTransform::AnchoredPosition() const {
    return GetTransform().LocalPosition().XY();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    const Vec3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({position.x, position.y, local.z});
}

Vec2 RectTransform::ParentSize() const {
    const Transform* parent = GetTransform().Parent();
    if (!parent) return Canvas::kReferenceRect.Size();
    return PlaceInCanvas(parent->GetObject()).rect.Size();
}

// Solves PlaceAt's size = span + sizeDelta for sizeDelta, so the two formulas must change
// together. In a parent 600 wide with anchors 0 and 1, a width of 500 stores -100; with equal
// anchors the size is stored unchanged.
void RectTransform::SetSize(Vec2 size) {
    const Vec2 parent = ParentSize();
    sizeDelta = {size.x - parent.x * (anchorMax.x - anchorMin.x),
                 size.y - parent.y * (anchorMax.y - anchorMin.y)};
}

UiRect RectTransform::Rect() const {
    return PlaceInCanvas(GetObject()).rect;
}

namespace {

// Takes all four corners because turning can make any of them the extreme: a 100x100 square turned
// by 45 degrees needs a box about 141 wide.
UiRect Bounds(const Affine2& map, const UiRect& rect) {
    const Vec2 corners[4] = {map.Apply(rect.Min()), map.Apply({rect.x + rect.width, rect.y}),
                             map.Apply(rect.Max()), map.Apply({rect.x, rect.y + rect.height})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

UiRect RectTransform::CanvasRect() const {
    const RectPlacement placed = PlaceInCanvas(GetObject());
    return Bounds(placed.map, placed.rect);
}

ScreenRect RectTransform::GetScreenRect() const {
    const Canvas* canvas = GetCanvas();
    const Vec2 screen = canvas ? canvas->ScreenSize() : Canvas::kReferenceRect.Size();
    const RectPlacement placed = PlaceInCanvas(GetObject());
    const UiRect r = Bounds(Canvas::CanvasToScreen(screen) * placed.map, placed.rect);
    return {r.x, r.y, r.width, r.height};
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* outermost = nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        // Later hits lie further up, so the search runs on to the root; PlaceInCanvas picks its
        // top by the same rule.
        if (auto* canvas = t->GetObject().GetComponent<Canvas>()) outermost = canvas;
    }
    return outermost;
}

RectPlacement RectTransform::Place(const Object& object, const UiRect& parentRect) {
    return PlaceAt(object, parentRect, object.transform.LocalPosition().XY());
}

RectPlacement RectTransform::PlaceAt(const Object& object, const UiRect& parentRect, Vec2 anchoredPosition) {
    // Without a RectTransform the object fills its parent.
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
    if (const auto* layout = object.GetComponent<RectTransform>()) {
        anchorMin = layout->anchorMin;
        anchorMax = layout->anchorMax;
        pivot = layout->pivot;
        sizeDelta = layout->sizeDelta;
    }
    // In a parent {-300, -200, 600, 400}, anchors and pivot (1, 1), sizeDelta (100, 100) and
    // position (-40, -40) give reference (300, 200), pivotAt (260, 160) and the rectangle {-100,
    // -100, 100, 100}.
    const Vec2 lo = parentRect.Min() + Vec2{parentRect.width * anchorMin.x, parentRect.height * anchorMin.y};
    const Vec2 hi = parentRect.Min() + Vec2{parentRect.width * anchorMax.x, parentRect.height * anchorMax.y};
    const Vec2 span = hi - lo;
    const Vec2 size = span + sizeDelta;
    const Vec2 reference = lo + Vec2{span.x * pivot.x, span.y * pivot.y};

    const Transform& t = object.transform;
    const Vec2 pivotAt = reference + anchoredPosition;
    const Vec3 scale = t.LocalScale();
    RectPlacement placed;
    placed.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Applied right to left: scale and turn act while the pivot is still the origin, then the
    // translation moves it into place.
    placed.map =
        Affine2::Translate(pivotAt) * Affine2::Rotate(t.LocalRotation()) * Affine2::Scale(scale.XY());
    return placed;
}

RectPlacement RectTransform::PlaceInCanvas(const Object& object) {
    // The chain from the canvas (or the root) down to the object.
    std::vector<const Object*> chain;
    for (const Transform* t = &object.transform; t; t = t->Parent()) {
        chain.push_back(&t->GetObject());
    }
    // The chain holds at least the object, so this cannot wrap below zero.
    std::size_t top = chain.size() - 1;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i]->GetComponent<Canvas>()) top = i;
    }
    RectPlacement placed{Canvas::kReferenceRect, Affine2{}};
    // Starts one below top, so the top object's own Transform and layout are ignored: it is the
    // reference rectangle.
    for (std::size_t i = top; i-- > 0;) {
        const RectPlacement step = Place(*chain[i], placed.rect);
        placed.rect = step.rect;
        placed.map = placed.map * step.map;
    }
    return placed;
}

}  // namespace engine
