/*
 * Routes six kinds of physics contact through one dispatcher. Each hook pairs its tag list with
 * its own event array: the three collision hooks share one tag list and the three trigger hooks
 * the other. Handlers learn which object was touched from the shared record in CellLib, not from
 * an argument.
 */
#include "game/props/ListenerCollider2D.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/state/CellLib.h"

namespace game {

void ListenerCollider2D::Dispatch(const std::vector<std::string>& tags,
                                  const std::vector<engine::Event>& events, engine::Object& other) {
    const engine::Handle<engine::Object> otherRef = other.Ref();
    // The shorter list sets the limit: with three tags and two events, the third tag is ignored.
    const std::size_t count = std::min(tags.size(), events.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A handler may destroy the other object or change its tag: read it anew for each entry.
        engine::Object* target = otherRef.Get();
        if (!target) return;
        // The loop goes on after a match, so a tag listed twice fires both of its events.
        if (target->tag != tags[i]) continue;
        // Must come before Invoke, since handlers such as GetScripts::CollisionProps work on this
        // record. It is not cleared afterwards.
        CellLib::tmpProps = otherRef;
        events[i].Invoke();
    }
}

void ListenerCollider2D::OnCollisionEnter2D(engine::Collision2D& collision) {
    Dispatch(tagCollision2D, collisionEnterEvents, collision.GetObject());
}
void ListenerCollider2D::OnCollisionStay2D(engine::Collision2D& collision) {
    Dispatch(tagCollision2D, collisionStayEvents, collision.GetObject());
}
void ListenerCollider2D::OnCollisionExit2D(engine::Collision2D& collision) {
    Dispatch(tagCollision2D, collisionExitEvents, collision.GetObject());
}
void ListenerCollider2D::OnTriggerEnter2D(engine::Collider2D& other) {
    Dispatch(tagTrigger2D, triggerEnterEvents, other.GetObject());
}
void ListenerCollider2D::OnTriggerStay2D(engine::Collider2D& other) {
    Dispatch(tagTrigger2D, triggerStayEvents, other.GetObject());
}
void ListenerCollider2D::OnTriggerExit2D(engine::Collider2D& other) {
    Dispatch(tagTrigger2D, triggerExitEvents, other.GetObject());
}

}  // namespace game
