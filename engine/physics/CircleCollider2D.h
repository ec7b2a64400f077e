#pragma once
// A circle collider; the radius grows with the larger of the object's world x and y scales.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    static void Reflect(Reflector<CircleCollider2D>& r);

    /// Radius in the object's local units (default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, Vec2 center, float angle,
                             Vec2 scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
