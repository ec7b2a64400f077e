#pragma once
// The base of the 2D colliders. A collider hangs on the Rigidbody2D of its object or of its
// nearest ancestor that has one (with its pose relative to that object); without one it sits on
// a static body of its own at the object's world pose. Shapes follow the object's world scale.
// Changes of shape, offset, trigger flag or material take effect at the next physics step.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
public:
    /// A trigger reports overlaps (OnTrigger...) and does not collide.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled with the object).
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// Friction 0..1 (default 0.4) and bounciness 0..1 (default 0) of the surface.
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    void OnEnable() override;
    void OnDisable() override;

    /// The rigid body this collider moves with, or nullptr when it sits on a static body of its own.
    Rigidbody2D* AttachedRigidbody() const;
    /// True when the world point lies inside the shape (false while disabled).
    bool OverlapPoint(Vec2 worldPoint) const;

protected:
    template <class T>
    static void ReflectCollider(Reflector<T>& r) {
        r.Field("isTrigger", &Collider2D::isTrigger_)
            .Field("offset", &Collider2D::offset_)
            .Field("friction", &Collider2D::friction_)
            .Field("bounciness", &Collider2D::bounciness_);
    }
    /// Marks the shape for rebuilding before the next step.
    void ShapeChanged();
    /// Adds this shape to `body`: `center` and `angle` (degrees) place the object in the body's
    /// frame, `scale` is the object's world scale.
    virtual b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, Vec2 center, float angle,
                                     Vec2 scale) const = 0;

private:
    friend class Physics2D;

    bool isTrigger_ = false;
    Vec2 offset_{};
    float friction_ = 0.4f;
    float bounciness_ = 0;

    // Physics2D's bookkeeping.
    Physics2D* physics_ = nullptr;  // set while registered (between OnEnable and OnDisable)
    b2Fixture* fixture_ = nullptr;
    detail::PhysicsBody* host_ = nullptr;  // the body the fixture is on
    detail::PhysicsBody ownBody_;          // used when there is no rigid body to hang on
    std::uint32_t id_ = 0;
    std::uint32_t movedStamp_ = 0;  // step in which the fixture last moved or changed
    std::uint32_t scanStamp_ = 0;   // step for which it is in Physics2D's list of moved fixtures
    std::int32_t proxy_ = -1;       // in Physics2D's tree of non-dynamic fixtures
    // The non-dynamic colliders on other bodies whose enlarged bounds in that tree overlap this
    // one's, where one of the two is a trigger: the only ones it can overlap. Kept on both sides;
    // brought up to date only when one of the two bounds is moved in the tree.
    std::vector<detail::NearCollider> near_;
    float reach_ = 0;  // farthest point of the shape from its body's origin (kinematic bodies' bounds)
    Vec2 proxyAt_{};   // where a kinematic body was when its proxy's bounds were last given
    bool dirty_ = false;
    std::int32_t childSlot_ = -1;  // in Physics2D's list of colliders on a child of their body
    Vec2 relPosition_{};           // pose in the body's frame at the last build (child colliders)
    float relRotation_ = 0;
    Vec2 builtScale_{1, 1};
};

}  // namespace engine
