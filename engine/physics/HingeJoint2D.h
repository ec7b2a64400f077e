#pragma once
// A hinge: pins a point of this object's Rigidbody2D to a point of another body, or of the world,
// leaving the rotation free. Changes take effect at the next physics step.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsTypes.h"

class b2Joint;

namespace engine {

class Physics2D;
class Rigidbody2D;

class HingeJoint2D final : public Component {
public:
    static void Reflect(Reflector<HingeJoint2D>& r);

    void OnEnable() override;
    void OnDisable() override;

    /// The pinned point in this object's local space.
    Vec2 Anchor() const { return anchor_; }
    void SetAnchor(Vec2 anchor);
    /// The point it is pinned to: in the connected body's local space, or in world space without one.
    Vec2 ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec2 anchor);
    /// The other body; empty = pinned to the world.
    Handle<Rigidbody2D> ConnectedBody() const { return connectedBody_; }
    void SetConnectedBody(Handle<Rigidbody2D> body);
    /// When set, the connected anchor is placed where the anchor is when the joint is made.
    bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on) { autoConfigureConnectedAnchor_ = on; }
    /// True while the joint acts (both bodies are in the simulation).
    bool IsConnected() const { return joint_ != nullptr; }

private:
    friend class Physics2D;

    Vec2 anchor_{};
    Vec2 connectedAnchor_{};
    Handle<Rigidbody2D> connectedBody_;
    bool autoConfigureConnectedAnchor_ = false;

    void Changed();

    Physics2D* physics_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool pending_ = false;
};

}  // namespace engine
