/*
 * Turns a circle collider's radius into a Box2D circle: SetRadius queues a rebuild, and
 * CreateFixture places the scaled offset and radius in the frame of the body that Physics2D chose.
 */
#include "engine/physics/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinRadius = 0.0005f;  // Box2D needs a shape with some extent
}

void CircleCollider2D::Reflect(Reflector<CircleCollider2D>& r) {
    ReflectCollider(r);
    r.Field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, const b2FixtureDef& def, Vec2 center, float angle,
                                           Vec2 scale) const {
    const Object& object = GetObject();
    // Offset (1, 0) at x scale 2 and angle 90 lands at center + (0, 2).
    const Vec2 offset = detail::ForBox2D(
        Vec2{Offset().x * scale.x, Offset().y * scale.y}.Rotated(angle) + center, "collider offset", object);
    b2CircleShape shape;
    shape.m_p.Set(offset.x, offset.y);
    // A Box2D circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scale (2,
    // -3) gives 1.5.
    shape.m_radius = std::max(
        detail::ForBox2D(radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)), "circle radius", object),
        kMinRadius);
    b2FixtureDef d = def;
    d.shape = &shape;
    return body.CreateFixture(&d);
}

}  // namespace engine
