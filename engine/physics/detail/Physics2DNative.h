#pragma once
// Internal to the physics module: the Box2D side of Physics2D and its contact bookkeeping.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace engine {

/// A pair of colliders that touched in the last step (a has the lower id).
struct Physics2D::Pair {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    std::uint64_t key = 0;
    std::uint32_t seen = 0;  // the step in which it was last found touching
    bool reported = false;   // Enter has been sent
    bool trigger = false;    // the kind reported so far
    bool own = false;        // found by the overlap scan of non-dynamic colliders
    // Collision data of the last step, from a's side of the contact.
    std::uint8_t count = 0;
    std::array<Vec2, 2> points{};
    Vec2 normal;    // from a towards b
    Vec2 relative;  // b's velocity minus a's
};

/// A callback to send; collected after the step, then delivered. The colliders are named with
/// their lifelines (kept by Physics2D while a dispatch runs), so one destroyed by a callback reads
/// as gone without a handle made for every event.
struct Physics2D::Event {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    const detail::Lifeline* lifeA = nullptr;
    const detail::Lifeline* lifeB = nullptr;
    std::uint64_t key = 0;
    Phase phase = Phase::Stay;
    bool trigger = false;
    bool cancelled = false;  // one of the colliders was disabled meanwhile and got its Exit
    // No component of that side's object declared this event's hook when it was queued: unless a
    // callback has run since (it may add components), that side has nobody to tell.
    bool quietA = false, quietB = false;
    std::uint8_t count = 0;
    std::array<Vec2, 2> points{};
    Vec2 normal;
    Vec2 relative;
};

struct Physics2D::Native final : b2DestructionListener, b2ContactListener {
    explicit Native(Physics2D& owner);

    void SayGoodbye(b2Joint* joint) override { owner.ForgetJoint(joint); }
    void SayGoodbye(b2Fixture* fixture) override { owner.ForgetFixture(fixture); }
    void BeginContact(b2Contact* contact) override { owner.NoteImpact(*contact); }

    struct Impact {
        std::uint64_t key;
        Vec2 relative;  // velocity of the higher-id collider's body minus the lower one's
    };

    Physics2D& owner;
    b2World world;
    b2Body* ground = nullptr;  // static, at the origin: the world end of hinges without a body
    // Every fixture on a static or kinematic body, with Box2D's enlarged bounds: a proxy is moved
    // in it only when its fixture leaves them, and only then are its near_ lists looked at again.
    b2DynamicTree nonDynamicTree;
    bool newContacts = false;  // bodies were moved or retyped: let Box2D look for contacts now
    std::vector<Pair> pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> pairIndex;
    std::vector<Event> events;
    std::vector<Impact> impacts;
    std::vector<std::uint64_t> unannounced;  // scratch of EndContactsOf
    // Lifelines of colliders that went away while events naming them were queued: the events
    // read them until the dispatch is over.
    std::vector<std::shared_ptr<detail::Lifeline>> keptLives;
};

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

/// The contact hook bit (TypeInfo::contactHooks) of a trigger or collision event in `phase`.
inline unsigned HookBit(bool trigger, std::uint8_t phase) {
    return 1u << ((trigger ? 0u : 3u) + phase);
}

inline std::uint64_t PairKey(std::uint32_t idA, std::uint32_t idB) {
    return idA < idB ? (std::uint64_t{idA} << 32) | idB : (std::uint64_t{idB} << 32) | idA;
}

}  // namespace engine
