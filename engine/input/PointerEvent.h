#pragma once
// Pointer events and the interfaces of the components that receive them. A component handles an
// event by deriving from its interface next to Component:
//
//   class GetProps final : public engine::Component, public engine::PointerDownHandler {
//       void OnPointerDown(engine::PointerEvent& event) override;
//   };
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Raycaster;

/// What a raycaster found under a screen point.
struct RaycastResult {
    Handle<Object> object;
    Vec3 worldPosition;  ///< the point under the pointer in world units (z: the hit object's depth)
    Vec2 screenPosition;
    const Raycaster* module = nullptr;  ///< the raycaster that found it (valid during the frame)

    Object* GetObject() const { return object.Get(); }
};

/// One pointer (a finger, or the mouse acting as one) as the event system follows it from its
/// press to its release. The same record is passed to every handler for that pointer.
struct PointerEvent {
    int pointerId = -1;  ///< the touch's finger id
    Vec2 position;       ///< pixels, origin bottom-left, y up
    Vec2 delta;          ///< movement since the last frame, pixels
    Vec2 pressPosition;  ///< where the pointer went down
    bool dragging = false;
    bool eligibleForClick = false;

    Handle<Object> pointerPress;          ///< the object that received the press (or would take the click)
    Handle<Object> pointerDrag;           ///< the object that takes this pointer's drag events
    RaycastResult pointerCurrentRaycast;  ///< what is under the pointer now
    RaycastResult pointerPressRaycast;    ///< what was under it at the press

    /// The object pressed, or nullptr.
    Object* PressedObject() const { return pointerPress.Get(); }
    /// The object under the pointer now, or nullptr.
    Object* HitObject() const { return pointerCurrentRaycast.object.Get(); }
    /// The world point under the pointer now.
    Vec3 WorldPosition() const { return pointerCurrentRaycast.worldPosition; }
};

/// The pointer went down on this object (or a child without a handler of its own).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};

/// The pointer that went down here was lifted, wherever it is now.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};

/// The pointer went down and was lifted on this object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

/// A pointer pressed here moved past the drag threshold.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};

/// A pointer dragging this object moved this frame.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEvent& event) = 0;
};

/// The pointer dragging this object was lifted.
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& event) = 0;
};

}  // namespace engine
