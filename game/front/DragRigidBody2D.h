#pragma once
// Touch dragging of physics bodies. DragRigidBody2D sits on a world camera: a finger that goes down
// on a body of `draggableLayers` pins a drag joint object (an instance of "DragRigidbody2DPrefab":
// a kinematic Rigidbody2D with a HingeJoint2D) to the body at the touched point, and every physics
// step drives that joint object toward its finger, so the body follows through the physics world.
// Several fingers drag at once, one body per finger. Lifting the finger destroys the joint object
// and leaves the body with the motion it has. The dragged object is sent "OnStartDrag" and
// "OnStopDrag"; BlockDragEvents is one receiver of them.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Camera;
class HingeJoint2D;
class Rigidbody2D;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace game {

/// The template of the drag joint object, loaded by this name from the prefab store.
inline constexpr const char* kDragJointPrefab = "DragRigidbody2DPrefab";

class DragRigidBody2D final : public engine::Component {
public:
    /// One drag in progress.
    struct DragInfo {
        engine::Handle<engine::Object> draggedTransform;  ///< whom "OnStopDrag" goes to
        engine::Handle<engine::Rigidbody2D> draggedRigidbody;
        engine::Handle<engine::HingeJoint2D> draggedJoint;  ///< on the drag joint object
        engine::Vec3 localPickOffset;  ///< the touched point in the dragged object's local space
        engine::RigidbodyConstraints2D oldConstraints = engine::RigidbodyConstraints2D::None;
    };

    int draggableLayers = 0;  ///< layer mask: bit n set = colliders on layer n can be grabbed
    float dragDamping = 10;   ///< pixels of finger-to-joint distance per unit of joint speed
    bool freezeRotation = false;
    bool snapToCenter = true;  ///< the grip point slides toward the body's origin while held
    float snapSpeed = 3;       ///< per second
    engine::Handle<engine::Rigidbody2D> relativeToRigidbody;  ///< its velocity is added to the joint's
    static void Reflect(engine::Reflector<DragRigidBody2D>& r);

    /// An empty map of drags.
    void init() { drags.clear(); }
    void Start() override;
    /// Grabs and releases, for every touch of the frame.
    void Update() override;
    /// Drives each drag joint object toward its finger.
    void FixedUpdate() override;
    void OnDestroy() override;

    const std::map<int, DragInfo>& Drags() const { return drags; }
    /// True once the drag joint template was found at start.
    bool HasDragPrefab() const { return dragPrefab != nullptr; }

private:
    void Grab(int fingerId, engine::Vec2 screen, const engine::Camera& camera);
    void Release(int fingerId);

    const engine::Object* dragPrefab = nullptr;
    std::map<int, DragInfo> drags;  // by finger id, ascending
};

/// Shows a drag on its object: tints `dragIndicatorRenderer` with `dragColor` while the object is
/// dragged and counts the seconds of the drag in `dragTimeIndicatorTextMesh`.
class BlockDragEvents final : public engine::Component {
public:
    engine::Color dragColor = engine::Color::White();
    engine::Handle<engine::SpriteRenderer> dragIndicatorRenderer;
    engine::Handle<engine::TextMesh> dragTimeIndicatorTextMesh;
    static void Reflect(engine::Reflector<BlockDragEvents>& r);

    void OnStartDrag();
    void OnStopDrag();
    void Update() override;

    bool IsDragging() const { return isDragging; }

private:
    void SetText(const std::string& text);
    bool isDragging = false;
    engine::Color originalIndicatorColor = engine::Color::White();
};

void RegisterDragTypes();

}  // namespace game
