/*
 * Connects colliders to the world's Physics2D system. OnEnable registers the collider and
 * OnDisable takes it out again; in between, a setter that really changes a value calls
 * ShapeChanged, which queues one rebuild however many setters ran. Fixtures are made later by
 * Physics2D, so a collider can be enabled and still have none.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Object& Collision2D::GetObject() const {
    return collider->GetObject();
}

void Collider2D::OnEnable() {
    World* world = GetWorld();
    Physics2D* physics = world ? world->GetSystem<Physics2D>() : nullptr;
    if (!physics) {
        detail::WarnNoPhysics(GetObject());
        return;
    }
    physics->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider2D::ShapeChanged() {
    if (physics_) physics_->MarkDirty(*this);
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    if (friction_ == friction) return;
    friction_ = friction;
    ShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
    if (bounciness_ == bounciness) return;
    bounciness_ = bounciness;
    ShapeChanged();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // A built fixture knows its host; a null rigidbody there means a static body of the collider's
    // own.
    if (fixture_) return host_ ? host_->rigidbody : nullptr;
    // Not built yet: the body it will hang on.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->GetObject().Components()) {
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    // Brings moved transforms and queued shapes into Box2D first; otherwise the test would use the
    // poses of the last sync.
    if (physics_) physics_->SyncTransforms();
    return fixture_ && fixture_->TestPoint({worldPoint.x, worldPoint.y});
}

}  // namespace engine
