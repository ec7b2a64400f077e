#pragma once
// Turns the physics contacts of its object into configured events, filtered by the other object's
// tag: for each kind of contact, every entry i whose tag matches records the other object in
// CellLib::tmpProps and fires event i, in index order.
//
//   { "type": "ListenerCollider2D", "tagTrigger2D": ["道具 風"],
//     "triggerEnterEvents": [ [ { "target": ".", "method": "GetScripts.CollisionProps", "arg": "道具 風" } ]
//     ] }
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class ListenerCollider2D final : public engine::Component {
public:
    std::vector<std::string> tagCollision2D;  // entry i belongs to entry i of each collision event array
    std::vector<engine::Event> collisionEnterEvents;
    std::vector<engine::Event> collisionStayEvents;
    std::vector<engine::Event> collisionExitEvents;
    std::vector<std::string> tagTrigger2D;  // entry i belongs to entry i of each trigger event array
    std::vector<engine::Event> triggerEnterEvents;
    std::vector<engine::Event> triggerStayEvents;
    std::vector<engine::Event> triggerExitEvents;
    static void Reflect(engine::Reflector<ListenerCollider2D>& r) {
        r.Field("tagCollision2D", &ListenerCollider2D::tagCollision2D)
            .Field("collisionEnterEvents", &ListenerCollider2D::collisionEnterEvents)
            .Field("collisionStayEvents", &ListenerCollider2D::collisionStayEvents)
            .Field("collisionExitEvents", &ListenerCollider2D::collisionExitEvents)
            .Field("tagTrigger2D", &ListenerCollider2D::tagTrigger2D)
            .Field("triggerEnterEvents", &ListenerCollider2D::triggerEnterEvents)
            .Field("triggerStayEvents", &ListenerCollider2D::triggerStayEvents)
            .Field("triggerExitEvents", &ListenerCollider2D::triggerExitEvents);
    }

    void OnCollisionEnter2D(engine::Collision2D& collision) override;
    void OnCollisionStay2D(engine::Collision2D& collision) override;
    void OnCollisionExit2D(engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    static void Dispatch(const std::vector<std::string>& tags, const std::vector<engine::Event>& events,
                         engine::Object& other);
};

}  // namespace game
