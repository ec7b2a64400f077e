#pragma once
// A 2D rigid body: puts its object (and the colliders on it and below it) under the physics
// engine. A dynamic body writes its pose back to the transform after each step (z is kept);
// setting the transform from code moves the body before the next step.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider2D;
class Physics2D;

class Rigidbody2D final : public Component {
public:
    static void Reflect(Reflector<Rigidbody2D>& r);

    void OnEnable() override;
    void OnDisable() override;

    RigidbodyType2D BodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    /// Linear velocity, world units per second.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Angular velocity, degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Linear drag (damping per second, 0 = none).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    /// Multiplies the world's gravity for this body (1 = normal, 0 = floats).
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Frozen position keeps the body in place (velocity 0) while it may still turn.
    RigidbodyConstraints2D Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints2D constraints);
    /// Mass in kilograms: from the colliders at density 1 unless set above 0.
    float Mass() const;
    void SetMass(float mass);

    /// Pose of the body in the physics world (position, rotation in degrees).
    Vec2 Position() const;
    float Rotation() const;
    /// Turns the body: a torque over the next step, or an angular impulse now.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    bool IsAwake() const;

private:
    friend class Physics2D;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    float mass_ = 0;  // 0: from the colliders

    void ApplyMotionSettings();

    // Kept while there is no Box2D body (before OnEnable, while inactive).
    Vec2 velocity_{};
    float angularVelocity_ = 0;  // degrees per second

    // Physics2D's bookkeeping.
    Physics2D* physics_ = nullptr;
    detail::PhysicsBody body_;
    std::vector<Collider2D*> colliders_;  // attached colliders, in attach order
    Vec2 frozenPosition_{};
    float realMass_ = 0;  // what Mass() reports (a frozen body carries a stand-in mass)
    bool massDirty_ = false;
    std::int32_t frozenSlot_ = -1;
};

}  // namespace engine
