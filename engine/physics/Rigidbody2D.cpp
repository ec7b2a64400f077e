/*
 * Holds the settings of a rigid body component and passes them to its Box2D body while it has one.
 * Enabling hands the component to the world's Physics2D and disabling takes it out again. Without
 * a body the setters still store their values and the getters answer from the fields or the
 * transform; with one, velocity and pose are read from Box2D. Changes of type, constraints and
 * mass go through Physics2D, while velocity and damping are set on the body directly. Angles are
 * degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

namespace engine {

void Rigidbody2D::Reflect(Reflector<Rigidbody2D>& r) {
    r.Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("drag", &Rigidbody2D::drag_)
        .Range(0, kLargestFieldNumber)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Range(0, kLargestFieldNumber)
        .Field("constraints", &Rigidbody2D::constraints_)
        .Field("mass", &Rigidbody2D::mass_);
}

void Rigidbody2D::OnEnable() {
    World* world = GetWorld();
    Physics2D* physics = world ? world->GetSystem<Physics2D>() : nullptr;
    if (!physics) {
        detail::WarnNoPhysics(GetObject());
        return;
    }
    physics->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    // Stored before the call, since BodyTypeChanged is given only this component and has to find
    // the new type in it.
    bodyType_ = type;
    if (physics_) physics_->BodyTypeChanged(*this);
}

Vec2 Rigidbody2D::Velocity() const {
    if (!body_.body) return velocity_;
    const b2Vec2 v = body_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    // Zeroed before it is stored, so a velocity set while frozen does not come back once the
    // constraint is lifted. FreezeAll counts too, as it contains the FreezePosition flag.
    if (HasConstraint(constraints_, RigidbodyConstraints2D::FreezePosition)) velocity = {};
    velocity_ = detail::ForBox2D(velocity, "velocity", GetObject());
    if (body_.body) body_.body->SetLinearVelocity({velocity_.x, velocity_.y});
}

float Rigidbody2D::AngularVelocity() const {
    return body_.body ? body_.body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (HasConstraint(constraints_, RigidbodyConstraints2D::FreezeRotation)) degreesPerSecond = 0;
    angularVelocity_ = detail::ForBox2D(degreesPerSecond, "angular velocity", GetObject());
    // The field keeps degrees: 180 is stored as it is and reaches Box2D as about 3.14.
    if (body_.body) body_.body->SetAngularVelocity(angularVelocity_ * kDeg2Rad);
}

void Rigidbody2D::SetDrag(float drag) {
    // ForBox2D turns NaN into 0 but lets negative numbers through, so the lower limit is applied
    // after it: -2 becomes 0.
    drag_ = std::max(detail::ForBox2D(drag, "drag", GetObject()), 0.0f);
    if (body_.body) body_.body->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::max(detail::ForBox2D(angularDrag, "angular drag", GetObject()), 0.0f);
    if (body_.body) body_.body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetGravityScale(float scale) {
    // NaN falls back to 1, plain gravity, rather than to 0. ApplyMotionSettings passes the value
    // on because a body with a frozen position must keep a scale of 0 whatever is stored here.
    gravityScale_ = detail::ForBox2D(scale, "gravity scale", GetObject(), 1);
    ApplyMotionSettings();
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    if (physics_) physics_->ConstraintsChanged(*this);
}

float Rigidbody2D::Mass() const {
    if (physics_) physics_->FlushShapes();  // colliders added since the last step count
    return body_.body ? realMass_ : mass_;
}

void Rigidbody2D::SetMass(float mass) {
    // Made finite before the comparison: NaN equals nothing, so it would get past the early return
    // every time.
    mass = detail::ForBox2D(mass, "mass", GetObject());
    if (mass_ == mass) return;
    mass_ = mass;
    if (physics_) physics_->ApplyMass(*this);
}

Vec2 Rigidbody2D::Position() const {
    if (!body_.body) return GetTransform().Position().XY();
    const b2Vec2 p = body_.body->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::Rotation() const {
    return body_.body ? body_.body->GetAngle() * kRad2Deg : GetTransform().Rotation();
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    // Past this check physics_ is used without a test of its own, so a component with a body must
    // also have physics_ set.
    if (!body_.body || bodyType_ != RigidbodyType2D::Dynamic) return;
    physics_->FlushShapes();  // the inertia of colliders added since the last step counts
    torque = detail::ForBox2D(torque, "torque", GetObject());
    // The true in both calls wakes a sleeping body; Box2D would otherwise drop the torque.
    if (mode == ForceMode2D::Impulse)
        body_.body->ApplyAngularImpulse(torque, true);
    else
        body_.body->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsAwake() const {
    return body_.body && body_.body->IsAwake();
}

void Rigidbody2D::ApplyMotionSettings() {
    b2Body* b = body_.body;
    if (!b) return;
    const bool freezePosition = HasConstraint(constraints_, RigidbodyConstraints2D::FreezePosition);
    const Object& object = GetObject();
    // Values are checked again here because Reflect exposes the fields themselves, so one may not
    // have come through a setter.
    b->SetGravityScale(freezePosition ? 0.0f : detail::ForBox2D(gravityScale_, "gravity scale", object, 1));
    b->SetLinearDamping(std::max(detail::ForBox2D(drag_, "drag", object), 0.0f));
    b->SetAngularDamping(std::max(detail::ForBox2D(angularDrag_, "angular drag", object), 0.0f));
    // A gravity scale of 0 only prevents new falling; speed the body already has must be cleared
    // as well. Its spin is left alone.
    if (freezePosition) b->SetLinearVelocity({0, 0});
}

}  // namespace engine
