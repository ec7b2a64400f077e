/*
 * Provides the handlers and the raycaster that pointer tests attach to objects. Recorders append
 * one line per event to the shared list behind gLog, and RectRaycaster decides which object a
 * screen point hits. A test sets gLog, lets the world deliver the events, then compares the lines,
 * for example "Panel.Down@Panel#0".
 */
#pragma once
// Pointer handlers and a raycaster for the event system tests.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Raycaster.h"
#include "engine/render/Camera.h"

namespace engine::testing_support {

using Lines = std::vector<std::string>;
// The recorders write through this pointer without a check, so it must point to a live list before
// an event is delivered.
inline Lines* gLog = nullptr;

inline std::string HitName(const PointerEvent& e) {
    // "-" stands for an event without a hit object, so such a line still has its full form.
    return e.HitObject() ? e.HitObject()->name : "-";
}

// Records presses, releases and clicks as "Name.Event@hit".
class PressRecorder : public Component,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public PointerClickHandler {
public:
    void OnPointerDown(PointerEvent& e) override { Note("Down", e); }
    void OnPointerUp(PointerEvent& e) override { Note("Up", e); }
    void OnPointerClick(PointerEvent& e) override { Note("Click", e); }
    void Note(const char* what, const PointerEvent& e) {
        gLog->push_back(GetObject().name + "." + what + "@" + HitName(e) + "#" + std::to_string(e.pointerId));
    }
};

class DragRecorder : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    void OnBeginDrag(PointerEvent& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEvent& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEvent& e) override { Note("EndDrag", e); }
    void Note(const char* what, const PointerEvent& e) {
        gLog->push_back(GetObject().name + "." + what + "@" + HitName(e) + "#" + std::to_string(e.pointerId));
    }
};

// Hits objects by screen rectangles, in the order they were added.
class RectRaycaster : public Raycaster {
public:
    bool interface = true;
    // Overlapping rectangles each give a result, in this order.
    std::vector<std::pair<Handle<Object>, ScreenRect>> targets;

    bool IsInterface() const override { return interface; }
    void Raycast(Vec2 point, std::vector<RaycastResult>& results) override {
        for (const auto& [object, rect] : targets) {
            // The handle is tested first because a target may have been destroyed since it was
            // added.
            if (object && object->ActiveInHierarchy() && rect.Contains(point)) {
                results.push_back({object, Vec3{point, 0}, point, this});
            }
        }
    }
};

}  // namespace engine::testing_support
