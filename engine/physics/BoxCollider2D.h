#pragma once
// A box collider, turned with its object; the size follows the object's world scale.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    static void Reflect(Reflector<BoxCollider2D>& r);

    /// Full width and height in the object's local units (default 1 x 1).
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, Vec2 center, float angle,
                             Vec2 scale) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace engine
