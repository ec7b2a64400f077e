/*
 * Turns touches into physics drags and lets a dragged object show that it is held. Each frame,
 * Update passes a touch that begins to Grab and one that ends or is cancelled to Release; each
 * physics step, FixedUpdate gives the joint objects a velocity toward their fingers. They share
 * the map of drags, keyed by finger id, whose handles let a body or joint destroyed mid-drag be
 * skipped. Start must come first, since Grab does nothing without the template it loads.
 */
#include "game/front/DragRigidBody2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace game {

void DragRigidBody2D::Reflect(engine::Reflector<DragRigidBody2D>& r) {
    r.Field("draggableLayers", &DragRigidBody2D::draggableLayers)
        .Field("dragDamping", &DragRigidBody2D::dragDamping)
        .Field("freezeRotation", &DragRigidBody2D::freezeRotation)
        .Field("snapToCenter", &DragRigidBody2D::snapToCenter)
        .Field("snapSpeed", &DragRigidBody2D::snapSpeed)
        .Field("relativeToRigidbody", &DragRigidBody2D::relativeToRigidbody);
}

void DragRigidBody2D::Start() {
    init();
    // FixedUpdate divides by the damping, so a zero would make the joint's speed infinite or NaN.
    if (dragDamping == 0) {
        engine::Log::Warning(
            "Drag damping is set to 0! This is unsupported behavior. Setting dragDamping to 1...");
        dragDamping = 1;
    }
    dragPrefab = engine::Resources::Load(*GetWorld(), kDragJointPrefab);
}

void DragRigidBody2D::Update() {
    const engine::World& world = *GetWorld();
    const auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const int count = engine::Input::TouchCount(world);
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(world, i);
        if (touch.phase == engine::TouchPhase::Began) {
            // A finger already in the map keeps its drag: a second grab would create a joint
            // object that emplace then refuses to record, and nothing would destroy it.
            if (!drags.contains(touch.fingerId)) Grab(touch.fingerId, touch.position, *camera);
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            // A touch the system takes away lets go as a lifted one does: its finger is gone.
            Release(touch.fingerId);
        }
    }
}

void DragRigidBody2D::Grab(int fingerId, engine::Vec2 screen, const engine::Camera& camera) {
    if (!dragPrefab) return;
    auto* physics = GetWorld()->GetSystem<engine::Physics2D>();
    if (!physics) return;
    // An orthographic camera's ray runs along z: its first hit in the plane is the collider under
    // the point, front-most first.
    const engine::Vec3 world = camera.ScreenToWorldPoint(engine::Vec3{screen, 0});
    engine::Collider2D* hit = physics->OverlapPoint(world.XY(), static_cast<std::uint32_t>(draggableLayers));
    if (!hit) return;
    engine::Object& target = hit->GetObject();
    auto* body = target.GetComponent<engine::Rigidbody2D>();
    if (!body) return;

    DragInfo info;
    // Saved before the freeze below, so that Release puts back what the body had: a body with no
    // constraints turns freely again after the drag.
    info.oldConstraints = body->Constraints();
    if (freezeRotation)
        body->SetConstraints(info.oldConstraints | engine::RigidbodyConstraints2D::FreezeRotation);
    info.localPickOffset =
        target.transform.InverseTransformPoint(engine::Vec3{world.XY(), target.transform.Position().z});
    engine::Object& joint = GetWorld()->Instantiate(
        *dragPrefab, engine::Vec3{world.XY(), target.transform.Position().z}, target.transform.Rotation());
    auto* hinge = joint.GetComponent<engine::HingeJoint2D>();
    // Without both components the joint cannot pull the body, so the freeze and the new object are
    // undone before leaving.
    if (!hinge || !joint.GetComponent<engine::Rigidbody2D>()) {
        engine::Log::ErrorOnce("{}: the drag joint template needs a HingeJoint2D and a Rigidbody2D",
                               kDragJointPrefab);
        body->SetConstraints(info.oldConstraints);
        GetWorld()->Destroy(joint);
        return;
    }
    // Switched off before the anchors are set, as an automatic anchor would replace the picked
    // point.
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetAnchor({0, 0});
    hinge->SetConnectedAnchor(info.localPickOffset.XY());
    hinge->SetConnectedBody(body->Ref<engine::Rigidbody2D>());
    info.draggedTransform = target.Ref();
    info.draggedRigidbody = body->Ref<engine::Rigidbody2D>();
    info.draggedJoint = hinge->Ref<engine::HingeJoint2D>();
    drags.emplace(fingerId, info);
    target.SendMessage("OnStartDrag");
}

void DragRigidBody2D::Release(int fingerId) {
    const auto it = drags.find(fingerId);
    if (it == drags.end()) return;
    // Copied out and erased first, so the entry is gone by the time "OnStopDrag" runs and the
    // steps below no longer depend on the map.
    const DragInfo info = it->second;
    drags.erase(it);
    if (auto* body = info.draggedRigidbody.Get()) body->SetConstraints(info.oldConstraints);
    if (auto* hinge = info.draggedJoint.Get()) GetWorld()->Destroy(hinge->GetObject());
    if (auto* dragged = info.draggedTransform.Get()) dragged->SendMessage("OnStopDrag");
}

void DragRigidBody2D::FixedUpdate() {
    const engine::World& world = *GetWorld();
    const auto* camera = GetComponent<engine::Camera>();
    if (!camera || drags.empty()) return;
    const float step = world.time.fixedDeltaTime;
    const int count = engine::Input::TouchCount(world);
    for (auto& [fingerId, info] : drags) {
        auto* hinge = info.draggedJoint.Get();
        if (!hinge) continue;
        const engine::Touch* touch = nullptr;
        engine::Touch found;
        for (int i = 0; i < count; ++i) {
            found = engine::Input::GetTouch(world, i);
            if (found.fingerId == fingerId) {
                touch = &found;
                break;
            }
        }
        // A touch still in its Began phase is left out too, so the joint gets its first velocity
        // from a later phase.
        if (!touch ||
            (touch->phase != engine::TouchPhase::Moved && touch->phase != engine::TouchPhase::Stationary))
            continue;
        if (snapToCenter) {
            // Each step takes the share t off the anchor: with a snapSpeed of 3 and a step of 0.02
            // s, t is 0.06 and an anchor at x = 1 moves to 0.94. The clamp stops a long step from
            // carrying it past the origin.
            const float t = std::clamp(snapSpeed * step, 0.0f, 1.0f);
            const engine::Vec2 a = hinge->ConnectedAnchor();
            hinge->SetConnectedAnchor(a + (engine::Vec2{0, 0} - a) * t);
        }
        engine::Object& joint = hinge->GetObject();
        const engine::Vec3 screen = camera->WorldToScreenPoint(joint.transform.Position());
        const float dx = touch->position.x - screen.x;
        const float dy = touch->position.y - screen.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The depth screen.z counts in the length but not in d, so it slows the joint. An offset
        // of (30, 40) with damping 10 gives d = 50 and, at depth 0, a velocity of (3, 4); at depth
        // 120 the length is 130 and the velocity about (1.15, 1.54).
        const float length = std::sqrt(dx * dx + dy * dy + screen.z * screen.z);
        engine::Vec2 velocity{0, 0};
        // Zero length would divide by zero; the velocity then stays zero and the joint rests under
        // the finger.
        if (length > 0) velocity = engine::Vec2{dx / length, dy / length} * (d / dragDamping);
        if (auto* relative = relativeToRigidbody.Get()) velocity = velocity + relative->Velocity();
        if (auto* jointBody = joint.GetComponent<engine::Rigidbody2D>()) jointBody->SetVelocity(velocity);
    }
}

void DragRigidBody2D::OnDestroy() {
    // The joint objects belong to the drags; a camera that goes away takes them along.
    std::vector<int> fingers;
    // The ids are copied first because erasing inside a range loop over the map would invalidate
    // its iterator.
    for (const auto& [fingerId, _] : drags) fingers.push_back(fingerId);
    for (int fingerId : fingers) {
        const auto it = drags.find(fingerId);
        if (auto* hinge = it->second.draggedJoint.Get()) GetWorld()->Destroy(hinge->GetObject());
        drags.erase(it);
    }
}

// The two method names must match the strings DragRigidBody2D sends, since a message finds its
// receiver by name.
void BlockDragEvents::Reflect(engine::Reflector<BlockDragEvents>& r) {
    r.Field("dragColor", &BlockDragEvents::dragColor)
        .Field("dragIndicatorRenderer", &BlockDragEvents::dragIndicatorRenderer)
        .Required()
        .Field("dragTimeIndicatorTextMesh", &BlockDragEvents::dragTimeIndicatorTextMesh)
        .Required()
        .Method("OnStartDrag", &BlockDragEvents::OnStartDrag)
        .Method("OnStopDrag", &BlockDragEvents::OnStopDrag);
}

void BlockDragEvents::SetText(const std::string& text) {
    if (auto* mesh = dragTimeIndicatorTextMesh.Get()) mesh->text = text;
}

void BlockDragEvents::OnStartDrag() {
    isDragging = true;
    SetText("0");
    if (auto* own = GetComponent<engine::SpriteRenderer>()) originalIndicatorColor = own->GetColor();
    if (auto* indicator = dragIndicatorRenderer.Get()) indicator->SetColor(dragColor);
}

void BlockDragEvents::OnStopDrag() {
    isDragging = false;
    SetText("0");
    if (auto* indicator = dragIndicatorRenderer.Get()) indicator->SetColor(originalIndicatorColor);
}

void BlockDragEvents::Update() {
    if (!isDragging) return;
    auto* mesh = dragTimeIndicatorTextMesh.Get();
    if (!mesh) return;
    // The text is the counter itself: it is read back, raised by the frame time and written again,
    // so the "0" set by OnStartDrag restarts the count. Frames of 0.5 and 0.25 s show "0.5" and
    // then "0.75".
    float seconds = 0;
    engine::ReadDecimal(mesh->text, seconds);
    seconds += GetWorld()->time.deltaTime;
    mesh->text = fmt::format("{}", seconds);
}

void RegisterDragTypes() {
    auto& types = engine::TypeRegistry::Instance();
    types.Register<DragRigidBody2D>("DragRigidBody2D");
    types.Register<BlockDragEvents>("BlockDragEvents");
}

}  // namespace game
