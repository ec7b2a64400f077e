/*
 * Keeps a hinge's settings and registers it with Physics2D while enabled. Changed drops the Box2D
 * joint and queues a new one, which Physics2D builds once the bodies involved are simulated.
 * Setters called before OnEnable just store values, since physics_ is still null.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void HingeJoint2D::Reflect(Reflector<HingeJoint2D>& r) {
    r.Field("anchor", &HingeJoint2D::anchor_)
        .Field("connectedAnchor", &HingeJoint2D::connectedAnchor_)
        .Field("connectedBody", &HingeJoint2D::connectedBody_)
        .Field("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor_);
}

void HingeJoint2D::OnEnable() {
    World* world = GetWorld();
    Physics2D* physics = world ? world->GetSystem<Physics2D>() : nullptr;
    if (!physics) {
        detail::WarnNoPhysics(GetObject());
        return;
    }
    physics->AddJoint(*this);
}

void HingeJoint2D::OnDisable() {
    if (physics_) physics_->RemoveJoint(*this);
}

void HingeJoint2D::Changed() {
    if (physics_) physics_->MarkDirty(*this);
}

void HingeJoint2D::SetAnchor(Vec2 anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    Changed();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 anchor) {
    if (connectedAnchor_ == anchor) return;
    connectedAnchor_ = anchor;
    Changed();
}

void HingeJoint2D::SetConnectedBody(Handle<Rigidbody2D> body) {
    // The old handle is not compared here: setting the same body again also rebuilds the joint.
    connectedBody_ = std::move(body);
    Changed();
}

}  // namespace engine
