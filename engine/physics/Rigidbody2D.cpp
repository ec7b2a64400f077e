#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

namespace engine {

void Rigidbody2D::Reflect(Reflector<Rigidbody2D>& r) {
    r.Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("drag", &Rigidbody2D::drag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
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
    bodyType_ = type;
    if (physics_) physics_->BodyTypeChanged(*this);
}

Vec2 Rigidbody2D::Velocity() const {
    if (!body_.body) return velocity_;
    const b2Vec2 v = body_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (HasConstraint(constraints_, RigidbodyConstraints2D::FreezePosition)) velocity = {};
    velocity_ = velocity;
    if (body_.body) body_.body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::AngularVelocity() const {
    return body_.body ? body_.body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (HasConstraint(constraints_, RigidbodyConstraints2D::FreezeRotation)) degreesPerSecond = 0;
    angularVelocity_ = degreesPerSecond;
    if (body_.body) body_.body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (body_.body) body_.body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float angularDrag) {
    angularDrag_ = angularDrag;
    if (body_.body) body_.body->SetAngularDamping(angularDrag);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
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
    if (!body_.body || bodyType_ != RigidbodyType2D::Dynamic) return;
    physics_->FlushShapes();  // the inertia of colliders added since the last step counts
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
    b->SetGravityScale(freezePosition ? 0.0f : gravityScale_);
    b->SetLinearDamping(drag_);
    b->SetAngularDamping(angularDrag_);
    if (freezePosition) b->SetLinearVelocity({0, 0});
}

}  // namespace engine
