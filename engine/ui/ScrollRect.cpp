#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

constexpr float kStopSpeed = 1;  // canvas units per second below which gliding stops

// The range [lo, hi] of a rectangle mapped by `map` along both axes.
void Extent(const Affine2& map, const UiRect& rect, Vec2& lo, Vec2& hi) {
    const Vec2 corners[4] = {map.Apply(rect.Min()), map.Apply({rect.x + rect.width, rect.y}),
                             map.Apply(rect.Max()), map.Apply({rect.x, rect.y + rect.height})};
    lo = hi = corners[0];
    for (const Vec2& p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
}

// The positions p along one axis at which a content spanning [lo + p, hi + p] covers the view
// [viewLo, viewHi]; a shorter content has one, at the view's high end (top) or low end (left).
void AxisRange(float lo, float hi, float viewLo, float viewHi, bool alignHigh, float& lowest,
               float& highest) {
    if (hi - lo < viewHi - viewLo) {
        lowest = highest = alignHigh ? viewHi - hi : viewLo - lo;
    } else {
        lowest = viewHi - hi;
        highest = viewLo - lo;
    }
}

}  // namespace

void ScrollRect::Reflect(Reflector<ScrollRect>& r) {
    r.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Method("StopMovement", &ScrollRect::StopMovement);
}

const RectTransform* ScrollRect::ViewportRect() const {
    if (const RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::ScreenToContentParent(Vec2 screen, Vec2& out) const {
    const RectTransform* c = content.Get();
    const Transform* parent = c ? c->GetTransform().Parent() : nullptr;
    if (!parent) return false;
    const Canvas* canvas = c->GetCanvas();
    const Vec2 screenSize = canvas ? canvas->ScreenSize() : Canvas::kReferenceRect.Size();
    const Affine2 toScreen =
        Canvas::CanvasToScreen(screenSize) * RectTransform::PlaceInCanvas(parent->GetObject()).map;
    if (toScreen.Determinant() == 0) return false;
    out = toScreen.Inverse().Apply(screen);
    return true;
}

bool ScrollRect::AllowedPositions(Vec2& lowest, Vec2& highest) const {
    const RectTransform* c = content.Get();
    const RectTransform* view = ViewportRect();
    const Transform* parent = c ? c->GetTransform().Parent() : nullptr;
    if (!c || !view || !parent) return false;
    // Everything in the content's parent units, where the content's position lives. The content's
    // extent is taken at position 0 (a position only shifts it), so the ends come out exact.
    const RectPlacement placedParent = RectTransform::PlaceInCanvas(parent->GetObject());
    const RectPlacement atZero = RectTransform::PlaceAt(c->GetObject(), placedParent.rect, {});
    Vec2 lo, hi, viewLo, viewHi;
    Extent(atZero.map, atZero.rect, lo, hi);
    if (&view->GetObject() == &parent->GetObject()) {
        viewLo = placedParent.rect.Min();
        viewHi = placedParent.rect.Max();
    } else {
        if (placedParent.map.Determinant() == 0) return false;
        const RectPlacement placedView = RectTransform::PlaceInCanvas(view->GetObject());
        Extent(placedParent.map.Inverse() * placedView.map, placedView.rect, viewLo, viewHi);
    }
    AxisRange(lo.x, hi.x, viewLo.x, viewHi.x, false, lowest.x, highest.x);
    AxisRange(lo.y, hi.y, viewLo.y, viewHi.y, true, lowest.y, highest.y);
    return true;
}

Vec2 ScrollRect::MoveContent(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return {};
    const Vec2 now = c->AnchoredPosition();
    Vec2 wanted{horizontal ? position.x : now.x, vertical ? position.y : now.y};
    Vec2 lowest, highest;
    Vec2 moved = wanted;
    if (AllowedPositions(lowest, highest)) {
        if (horizontal) moved.x = std::clamp(wanted.x, lowest.x, highest.x);
        if (vertical) moved.y = std::clamp(wanted.y, lowest.y, highest.y);
    }
    if (!(moved == now)) c->SetAnchoredPosition(moved);
    return moved - wanted;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) {
        velocity_ = {};
        havePrevious_ = false;
        return;
    }
    const World* world = GetWorld();
    const float dt = world ? std::min(world->time.unscaledDeltaTime, world->time.maximumDeltaTime) : 0;
    Vec2 position = c->AnchoredPosition();
    // Content put somewhere else by code (a page reset to its top) stops gliding there.
    if (!dragging_ && havePrevious_ && !(position == previousPosition_)) velocity_ = {};

    if (!dragging_ && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
        const float keep = std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        velocity_ = velocity_ * keep;
        if (std::fabs(velocity_.x) < kStopSpeed) velocity_.x = 0;
        if (std::fabs(velocity_.y) < kStopSpeed) velocity_.y = 0;
        position += velocity_ * dt;
    }
    // Clamp every frame: the content may have been swapped, resized or moved by code.
    const Vec2 clamped = MoveContent(position);
    if (clamped.x != 0) velocity_.x = 0;
    if (clamped.y != 0) velocity_.y = 0;

    position = c->AnchoredPosition();
    if (dragging_ && dt > 0 && havePrevious_) {
        // The speed of the finger, smoothed over a few frames, becomes the glide at the release.
        const Vec2 speed = (position - previousPosition_) / dt;
        velocity_ = velocity_ + (speed - velocity_) * std::min(1.0f, dt * 10);
    }
    previousPosition_ = position;
    havePrevious_ = true;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEvent& event) {
    const RectTransform* c = content.Get();
    if (!c || !ScreenToContentParent(event.position, pointerStart_)) return;
    dragging_ = true;
    velocity_ = {};
    contentStart_ = c->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEvent& event) {
    Vec2 pointer;
    if (!dragging_ || !ScreenToContentParent(event.position, pointer)) return;
    MoveContent(contentStart_ + (pointer - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {};
}

void ScrollRect::SetContent(RectTransform* newContent) {
    content = newContent ? newContent->Ref<RectTransform>() : Handle<RectTransform>{};
    StopMovement();
    dragging_ = false;
    havePrevious_ = false;
}

void ScrollRect::StopMovement() {
    velocity_ = {};
}

void ScrollRect::Scroll(Vec2 notches) {
    const RectTransform* c = content.Get();
    if (!c) return;
    Vec2 delta{-notches.x, -notches.y};
    if (horizontal && !vertical && notches.x == 0) delta = {notches.y, 0};
    StopMovement();
    MoveContent(c->AnchoredPosition() + delta * scrollSensitivity);
}

}  // namespace engine
