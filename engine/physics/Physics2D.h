#pragma once
// 2D physics over Box2D. Physics2D is the world system: it owns the Box2D world, steps it once per
// fixed step, keeps bodies and transforms in sync and reports contacts; it also answers point and
// ray casts. Add it before any scene: world.AddSystem<Physics2D>().
//
// Each fixed step: colliders and joints changed since the last step are rebuilt, bodies whose
// transforms were moved by code are moved to them, the world steps (velocity 8 / position 3
// iterations), dynamic and moving kinematic bodies write their pose back, then every contact of a
// collider pair is reported: OnTriggerEnter2D / Stay2D / Exit2D when one of the two is a trigger,
// OnCollisionEnter2D / Stay2D / Exit2D otherwise, to every live component of both objects. Stay is
// reported every step while the pair touches. Overlaps between two non-dynamic colliders (at least
// one a trigger) are found here too, as Box2D makes no contact between them. Disabling a collider,
// deactivating or destroying its object ends its contacts at once with Exit.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2Joint;

namespace engine {

class Collider2D;
class HingeJoint2D;
class Rigidbody2D;

class Physics2D final : public WorldSystem {
public:
    Physics2D();
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// World gravity in units per second squared (default (0, -9.81)).
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    /// Colliders containing `worldPoint` whose object's layer is in `layerMask`, front-most first
    /// (higher sorting layer, then higher sorting order, then smaller world z).
    std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint, std::uint32_t layerMask = 0xFFFFFFFF) const;
    /// The front-most collider containing the point, or nullptr.
    Collider2D* OverlapPoint(Vec2 worldPoint, std::uint32_t layerMask = 0xFFFFFFFF) const;
    /// Colliders along the ray from `origin`, nearest first; colliders containing the origin come
    /// first at distance 0. A zero direction asks for the colliders at the origin. Distances beyond
    /// kMaxRayDistance are cut there (pass infinity for an unlimited ray).
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kMaxRayDistance,
                                         std::uint32_t layerMask = 0xFFFFFFFF) const;
    /// The nearest hit of RaycastAll; reads false when nothing was hit.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kMaxRayDistance,
                         std::uint32_t layerMask = 0xFFFFFFFF) const;
    static constexpr float kMaxRayDistance = 10000.0f;

    /// Applies collider, joint and transform changes made since the last step. Steps and casts do
    /// this themselves; call it only to read bodies right after moving transforms.
    void SyncTransforms() const;

    void Attached(World& world) override { world_ = &world; }
    void FixedStep(World& world) override;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class HingeJoint2D;
    struct Native;
    struct Pair;
    struct Event;
    enum class Phase : std::uint8_t { Enter, Stay, Exit };

    // Registration, called by the components.
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void MarkDirty(Collider2D& c);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void BodyTypeChanged(Rigidbody2D& rb);
    void ConstraintsChanged(Rigidbody2D& rb);
    void AddJoint(HingeJoint2D& j);
    void RemoveJoint(HingeJoint2D& j);
    void MarkDirty(HingeJoint2D& j);

    // Keeping Box2D in step with the scene.
    void Flush();
    void FlushShapes();  // colliders and masses only: before forces, so a new shape has its inertia
    void SyncPoses();
    void BuildCollider(Collider2D& c);
    void DestroyFixture(Collider2D& c);
    void DestroyOwnBody(Collider2D& c);
    bool BuildJoint(HingeJoint2D& j);
    void ApplyMass(Rigidbody2D& rb);
    void WriteBack(float dt);
    void FixFrozen();
    void MarkMoved(b2Body& body, Vec2 displacement);
    void MarkMoved(Collider2D& c);
    void UpdateProxy(Collider2D& c, Vec2 displacement);
    void DropProxy(Collider2D& c);
    static void Unlink(Collider2D& c, const Collider2D& gone);
    void FindNear(Collider2D& c);
    void Track(detail::PhysicsBody& pb, Vec2 position, float rotation, Vec2 scale);
    void Untrack(detail::PhysicsBody& pb);
    void ForgetFixture(b2Fixture* fixture);
    void ForgetJoint(b2Joint* joint);

    // Contacts.
    void FindOwnOverlaps();
    void ReadBox2DContacts();
    Pair& PairFor(Collider2D& a, Collider2D& b);
    // PairFor, trying first the list slot where the pair was found last (`slot` is updated).
    Pair& PairAt(std::uint32_t& slot, Collider2D& a, Collider2D& b);
    void NoteImpact(b2Contact& contact);
    void CollectEvents();
    void EndContactsOf(Collider2D& c);
    void Dispatch(std::size_t from);
    void Deliver(std::size_t eventIndex, bool sideA);
    // True when a component of the collider's object declares the contact hook `hook`.
    static bool Listens(const Collider2D& c, unsigned hook);

    std::unique_ptr<Native> native_;
    std::uint32_t stamp_ = 1;  // number of the coming step; "moved" marks carry it
    World* world_ = nullptr;   // the world whose transforms the bodies follow
    std::uint64_t syncedChanges_ =
        ~std::uint64_t{0};  // the world's TransformChangeCount() when poses were last in step
    std::uint32_t nextId_ = 1;
    bool flushing_ = false;
    bool dispatching_ = false;
    std::size_t current_ = 0;   // the event being delivered while dispatching_
    bool callbackRan_ = false;  // a contact callback was called in the running dispatch

    std::vector<detail::SyncRecord> staticBodies_;  // sync lists: bodies that follow transforms
    std::vector<detail::SyncRecord> movingBodies_;  // dynamic and kinematic: also written back
    std::vector<Collider2D*> dirty_;
    std::vector<Collider2D*> childColliders_;  // colliders on a descendant of their body's object
    std::vector<Collider2D*> moved_;           // non-dynamic fixtures moved or rebuilt this step
    std::vector<Rigidbody2D*> massDirty_;
    std::vector<Rigidbody2D*> frozen_;
    std::vector<HingeJoint2D*> pendingJoints_;
};

/// Registers the physics components with the type registry (for scene files).
void RegisterPhysicsTypes();

}  // namespace engine
