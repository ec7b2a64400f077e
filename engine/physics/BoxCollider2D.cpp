/*
 * Turns a box collider's size into a Box2D polygon: SetSize queues a rebuild, and Physics2D later
 * calls CreateFixture, which bakes the world scale into the shape because Box2D bodies have none.
 */
#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinHalfExtent = 0.0005f;  // Box2D needs a box with some area
}

void BoxCollider2D::Reflect(Reflector<BoxCollider2D>& r) {
    ReflectCollider(r);
    r.Field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, const b2FixtureDef& def, Vec2 center, float angle,
                                        Vec2 scale) const {
    const Object& object = GetObject();
    const Vec2 offset = detail::ForBox2D(
        Vec2{Offset().x * scale.x, Offset().y * scale.y}.Rotated(angle) + center, "collider offset", object);
    // SetAsBox takes half extents, and fabs keeps a mirrored object's box valid: width 3 at x
    // scale -2 gives hx 3.
    const float hx =
        std::max(detail::ForBox2D(std::fabs(size_.x * scale.x) * 0.5f, "box size", object), kMinHalfExtent);
    const float hy =
        std::max(detail::ForBox2D(std::fabs(size_.y * scale.y) * 0.5f, "box size", object), kMinHalfExtent);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, {offset.x, offset.y}, angle * kDeg2Rad);
    b2FixtureDef d = def;
    d.shape = &shape;
    // The shape may live on the stack, because Box2D clones it in CreateFixture.
    return body.CreateFixture(&d);
}

}  // namespace engine
