#pragma once
// World rectangles of what a stage shows: the drawn box of an object's sprite at its world scale and
// the camera's view. Shared by the play-through checks and the linter.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace stagecheck {

/// The camera a stage is given when it comes without one of its own (the game loads it beside the
/// stage menu, which stage files do not hold).
inline constexpr const char* kCameraPrefab = "stage/camera";

/// An axis-aligned world rectangle with the name of what it is.
struct Area {
    std::string name;
    engine::Vec2 lo, hi;
    bool Valid() const { return hi.x > lo.x && hi.y > lo.y; }
    bool Overlaps(const Area& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    bool Inside(const Area& o) const {
        return lo.x >= o.lo.x && hi.x <= o.hi.x && lo.y >= o.lo.y && hi.y <= o.hi.y;
    }
    float Width() const { return hi.x - lo.x; }
    float Height() const { return hi.y - lo.y; }
};

/// The path of names from the scene root ("Stage/Tengu").
inline std::string PathOf(const engine::Object& o) {
    std::string path = o.name;
    for (const engine::Transform* t = o.transform.Parent(); t; t = t->Parent())
        path = t->GetObject().name + "/" + path;
    return path;
}

/// The world box of the object's own sprite, upright (the pictures that turn, the ball and the
/// winds, are round); without a sprite, its position (an empty box).
inline Area DrawnArea(const engine::Object& o, const std::string& name) {
    const engine::Vec2 at = o.transform.Position().XY();
    Area a{name, at, at};
    if (const auto* sprite = o.GetComponent<engine::SpriteRenderer>(); sprite && sprite->sprite.IsSet()) {
        const engine::Vec3 scale = o.transform.LossyScale();
        const engine::Vec2 size{sprite->sprite.Size().x * std::abs(scale.x),
                                sprite->sprite.Size().y * std::abs(scale.y)};
        const engine::Vec2 pivot = sprite->sprite.Pivot();
        a.lo = {at.x - size.x * pivot.x, at.y - size.y * pivot.y};
        a.hi = {a.lo.x + size.x, a.lo.y + size.y};
    }
    return a;
}

/// What the player sees of an object: its own sprite's box or, for an object that draws itself
/// only through its children (a thunder hole's ring, a channel's walls), the box around the
/// sprites of its shown children; without any, its position.
inline Area ShownArea(const engine::Object& o, const std::string& name) {
    Area a = DrawnArea(o, name);
    if (a.Valid()) return a;
    bool any = false;
    for (int i = 0; i < o.transform.ChildCount(); ++i) {
        const engine::Object& child = o.transform.GetChild(i)->GetObject();
        if (!child.ActiveSelf()) continue;
        const Area c = DrawnArea(child, name);
        if (!c.Valid()) continue;
        if (!any) a.lo = c.lo, a.hi = c.hi;
        a.lo = {std::min(a.lo.x, c.lo.x), std::min(a.lo.y, c.lo.y)};
        a.hi = {std::max(a.hi.x, c.hi.x), std::max(a.hi.y, c.hi.y)};
        any = true;
    }
    return a;
}

/// What the camera shows, in world units.
inline Area ViewArea(const engine::Camera& camera) {
    const engine::Vec2 centre = camera.GetObject().transform.Position().XY();
    const engine::Vec2 half = camera.HalfExtents();
    return {"the screen", centre - half, centre + half};
}

}  // namespace stagecheck
