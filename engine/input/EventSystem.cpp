/*
 * Turns the touches of the input system into down, up, click and drag calls on objects'
 * components, once per frame after the fixed steps. A pointer keeps its state by finger id from
 * press to release: the press picks the targets by walking up from the object hit, and later
 * frames call those targets even when the finger has moved off them. Handlers may disable or
 * destroy objects while events are being sent, so targets are kept as handles and looked up again
 * before use. A touch that leaves the list without ending is released as canceled.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/input/EventTrigger.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Raycaster.h"

namespace engine {

namespace {

// The live components of `object` that handle H. An EventTrigger handles only the events it has
// calls for.
template <class H>
std::vector<Handle<Component>> HandlersOn(const Object& object) {
    // Handles rather than pointers, because Execute runs handlers while walking this list and one
    // of them may destroy a later component.
    std::vector<Handle<Component>> out;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled() || !dynamic_cast<H*>(c.get())) continue;
        // A trigger can pass the cast above without having calls for H. Listing it then would stop
        // the walk up at its object and hide a parent that does handle H.
        if (auto* trigger = dynamic_cast<const EventTrigger*>(c.get());
            trigger && trigger->EventFor<H>().Empty()) {
            continue;
        }
        out.push_back(c->Ref());
    }
    return out;
}

template <class H>
bool HasHandler(const Object& object) {
    return !HandlersOn<H>(object).empty();
}

// `start` or its nearest ancestor that handles H.
template <class H>
Object* FindHandler(Object* start) {
    for (Transform* t = start ? &start->transform : nullptr; t; t = t->Parent()) {
        if (HasHandler<H>(t->GetObject())) return &t->GetObject();
    }
    return nullptr;
}

// The nearest that takes any of the drag events.
Object* FindDragTarget(Object* start) {
    // One object receives the whole drag, so handling just one of the three events is enough to
    // claim it ahead of its ancestors.
    for (Transform* t = start ? &start->transform : nullptr; t; t = t->Parent()) {
        const Object& o = t->GetObject();
        if (HasHandler<DragHandler>(o) || HasHandler<BeginDragHandler>(o) || HasHandler<EndDragHandler>(o)) {
            return &t->GetObject();
        }
    }
    return nullptr;
}

// Calls every handler of H on `target`; a handler removed or disabled by an earlier one is skipped.
template <class H, class Call>
void Execute(Object* target, Call call) {
    if (!target) return;
    for (const Handle<Component>& c : HandlersOn<H>(*target)) {
        if (Component* component = c.Get(); component && component->IsActiveAndEnabled()) {
            call(*dynamic_cast<H*>(component));
        }
    }
}

Handle<Object> RefOf(Object* o) {
    return o ? o->Ref() : Handle<Object>{};
}

}  // namespace

void EventSystem::AfterFixedSteps(World& world) {
    const InputSystem* input = world.GetSystem<InputSystem>();
    // A copy, so the loops below don't depend on the input system's list while handlers run.
    const std::vector<Touch> touches =
        input ? std::vector<Touch>(input->Touches().begin(), input->Touches().end()) : std::vector<Touch>{};

    // A pointer that left the list without ending (the input system went away) is canceled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool listed = std::any_of(touches.begin(), touches.end(),
                                        [&](const Touch& t) { return t.fingerId == it->first; });
        if (listed) {
            ++it;
        } else {
            Release(it->second, true);
            it = pointers_.erase(it);
        }
    }
    if (touches.empty()) return;

    const std::vector<Raycaster*> raycasters = SortedRaycasters(world);
    std::vector<Handle<Raycaster>> raycasterRefs;
    for (Raycaster* r : raycasters) raycasterRefs.push_back(r->Ref<Raycaster>());

    for (const Touch& touch : touches) {
        auto it = pointers_.find(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            // A new press under an id still tracked first closes the old one, so its targets get
            // their up and end-drag calls.
            if (it != pointers_.end()) {
                Release(it->second, true);
                pointers_.erase(it);
            }
            it = pointers_.emplace(touch.fingerId, Pointer{}).first;
        } else if (it == pointers_.end()) {
            continue;  // went down before this system saw it
        }
        Pointer& p = it->second;
        p.event.pointerId = touch.fingerId;
        p.event.position = touch.position;
        p.event.delta = touch.deltaPosition;

        // Handlers of an earlier pointer may have switched raycasters off or destroyed them.
        std::vector<Raycaster*> live;
        for (const auto& r : raycasterRefs) {
            if (Raycaster* raycaster = r.Get(); raycaster && raycaster->IsActiveAndEnabled())
                live.push_back(raycaster);
        }
        // Refreshed before the phase is handled: Press takes its targets from this hit, and
        // Release compares it with the click target.
        p.event.pointerCurrentRaycast = Raycast(live, touch.position);

        if (touch.phase == TouchPhase::Began) Press(p);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            Release(p, touch.phase == TouchPhase::Canceled);
            pointers_.erase(touch.fingerId);
        } else {
            // Also runs right after Press, where distance and delta are zero, so a positive
            // threshold starts no drag yet.
            Follow(p);
        }
    }
}

RaycastResult EventSystem::RaycastAt(World& world, Vec2 screenPoint) {
    return Raycast(SortedRaycasters(world), screenPoint);
}

std::vector<Raycaster*> EventSystem::SortedRaycasters(World& world) const {
    std::vector<Raycaster*> out;
    for (Raycaster* r : Raycaster::Enabled(world)) {
        if (r->IsActiveAndEnabled()) out.push_back(r);
    }
    // Interface raycasters come first whatever their priority: one with priority 0 beats another
    // kind with 10. Ties keep the order of the enabled list.
    std::stable_sort(out.begin(), out.end(), [](const Raycaster* a, const Raycaster* b) {
        if (a->IsInterface() != b->IsInterface()) return a->IsInterface();
        return a->SortPriority() > b->SortPriority();
    });
    return out;
}

RaycastResult EventSystem::Raycast(const std::vector<Raycaster*>& raycasters, Vec2 screenPoint) {
    for (Raycaster* raycaster : raycasters) {
        scratch_.clear();
        raycaster->Raycast(screenPoint, scratch_);
        // The first hit with an object wins, so a raycaster must report its frontmost hit first.
        for (RaycastResult& hit : scratch_) {
            if (!hit.object) continue;
            hit.screenPosition = screenPoint;
            if (!hit.module) hit.module = raycaster;
            return hit;
        }
    }
    RaycastResult none;
    none.screenPosition = screenPoint;
    return none;
}

void EventSystem::Press(Pointer& p) {
    PointerEvent& ev = p.event;
    ev.pressPosition = ev.position;
    // Keeps motion reported with the press from counting as a drag step.
    ev.delta = {};
    ev.dragging = false;
    ev.eligibleForClick = true;
    ev.pointerPressRaycast = ev.pointerCurrentRaycast;

    Object* hit = ev.HitObject();
    Object* down = FindHandler<PointerDownHandler>(hit);
    Object* up = FindHandler<PointerUpHandler>(hit);
    Object* click = FindHandler<PointerClickHandler>(hit);
    p.upTarget = RefOf(up);
    p.clickTarget = RefOf(click);
    ev.pointerDrag = RefOf(FindDragTarget(hit));
    // An object with a down handler is preferred, then click, then up.
    ev.pointerPress = RefOf(down ? down : click ? click : up);
    Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(ev); });
}

void EventSystem::Follow(Pointer& p) {
    PointerEvent& ev = p.event;
    Object* drag = ev.pointerDrag.Get();
    if (!drag) return;
    // Measured from the press point, not per frame: with a threshold of 10, a press at (100, 100)
    // starts dragging at (106, 108). An object that is both click and drag target stays eligible
    // for a click.
    if (!ev.dragging && (ev.position - ev.pressPosition).Length() >= pixelDragThreshold) {
        ev.dragging = true;
        // Another object taking the drag (a scroll area around a button) ends the press there.
        if (p.clickTarget.Get() != drag) ev.eligibleForClick = false;
        if (Object* up = p.upTarget.Get(); up && up != drag) {
            Execute<PointerUpHandler>(up, [&](PointerUpHandler& h) { h.OnPointerUp(ev); });
            // Cleared so that Release doesn't send a second up.
            p.upTarget = {};
        }
        Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(ev); });
    }
    if (ev.dragging && (ev.delta.x != 0 || ev.delta.y != 0)) {
        // Looked up again because OnBeginDrag may have destroyed the object. The frame that starts
        // the drag can send OnDrag too.
        if (Object* target = ev.pointerDrag.Get()) {
            Execute<DragHandler>(target, [&](DragHandler& h) { h.OnDrag(ev); });
        }
    }
}

// Sends up, then click, then end drag. Canceling suppresses just the click, so targets can still
// leave their pressed or dragging state.
void EventSystem::Release(Pointer& p, bool canceled) {
    PointerEvent& ev = p.event;
    Execute<PointerUpHandler>(p.upTarget.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(ev); });
    Object* click = p.clickTarget.Get();
    // The release must resolve to the same click handler as the press, not the same hit object:
    // pressing one child of a button and releasing over another still clicks.
    if (!canceled && ev.eligibleForClick && click &&
        FindHandler<PointerClickHandler>(ev.HitObject()) == click) {
        Execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(ev); });
    }
    if (ev.dragging) {
        Execute<EndDragHandler>(ev.pointerDrag.Get(), [&](EndDragHandler& h) { h.OnEndDrag(ev); });
    }
    ev.dragging = false;
    ev.eligibleForClick = false;
}

}  // namespace engine
