#pragma once
// Pointer events bound to calls in scene files:
//
//   { "type": "EventTrigger",
//     "onPointerDown": [ { "target": ".", "method": "GetProps.PointDownProps", "arg": { "object": "." } } ],
//     "onDrag":        [ { "target": ".", "method": "GetProps.MoveProps",      "arg": { "object": "." } } ] }
//
// An EventTrigger only counts as a handler of the events it has calls (or listeners) for, so a
// trigger with only "onClick" lets drags through to an ancestor that wants them.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"

namespace engine {

class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler {
public:
    Event onPointerDown;
    Event onPointerUp;
    Event onClick;
    Event onBeginDrag;
    Event onDrag;
    Event onEndDrag;
    static void Reflect(Reflector<EventTrigger>& r);

    void OnPointerDown(PointerEvent&) override { onPointerDown.Invoke(); }
    void OnPointerUp(PointerEvent&) override { onPointerUp.Invoke(); }
    void OnPointerClick(PointerEvent&) override { onClick.Invoke(); }
    void OnBeginDrag(PointerEvent&) override { onBeginDrag.Invoke(); }
    void OnDrag(PointerEvent&) override { onDrag.Invoke(); }
    void OnEndDrag(PointerEvent&) override { onEndDrag.Invoke(); }

    /// The event bound to the handler interface H (PointerDownHandler: onPointerDown, ...).
    template <class H>
    const Event& EventFor() const;
};

template <>
inline const Event& EventTrigger::EventFor<PointerDownHandler>() const {
    return onPointerDown;
}
template <>
inline const Event& EventTrigger::EventFor<PointerUpHandler>() const {
    return onPointerUp;
}
template <>
inline const Event& EventTrigger::EventFor<PointerClickHandler>() const {
    return onClick;
}
template <>
inline const Event& EventTrigger::EventFor<BeginDragHandler>() const {
    return onBeginDrag;
}
template <>
inline const Event& EventTrigger::EventFor<DragHandler>() const {
    return onDrag;
}
template <>
inline const Event& EventTrigger::EventFor<EndDragHandler>() const {
    return onEndDrag;
}

}  // namespace engine
