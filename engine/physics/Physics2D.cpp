/*
 * Mirrors the engine's rigid bodies, colliders and hinges into a Box2D world and carries the
 * results back. Much of the work is queued by registration and setters; Flush then applies it in a
 * fixed order: poses, shapes, masses, joints, new contacts. FixedStep flushes, steps Box2D, writes
 * poses to the transforms, gathers contacts and then dispatches events. Sync records hold the pose
 * last agreed on by both sides, so a difference means that code moved the object. Box2D makes no
 * contacts between two non-dynamic bodies, so those pairs are tracked here with a separate tree
 * and near_ lists.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Physics2DNative.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// The stand-in mass of a body whose position is frozen: contacts cannot move it.
constexpr float kFrozenMass = 1e9f;
// Values of PhysicsBody::list, naming the vector that its index refers to; -1 means the body is in
// neither.
constexpr std::int8_t kStaticList = 0;
constexpr std::int8_t kMovingList = 1;
// How many steps of its motion a moving non-dynamic fixture's bounds in the overlap tree reach
// ahead (Box2D's broad phase: 1, stretched by b2_aabbMultiplier): one moving steadily is moved
// in the tree, and looks for new neighbours, about every 16 steps instead of every 4.
constexpr float kTreeLookAhead = 4;

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_staticBody;
}

// True when b2DynamicTree::MoveProxy would leave a proxy with enlarged bounds `fat` where it is
// for `aabb` (they still hold it and are not much larger than it): the same test, without the call.
bool FitsFatBounds(const b2AABB& fat, const b2AABB& aabb, Vec2 displacement) {
    if (!fat.Contains(aabb)) return false;
    // MoveProxy enlarges bounds by one extension and tolerates four more, hence five. The
    // displacement stretches just the side it points to: a move to the left lowers lowerBound.x
    // and leaves upperBound.x alone.
    const b2Vec2 r(5 * b2_aabbExtension, 5 * b2_aabbExtension);
    b2AABB huge;
    huge.lowerBound = aabb.lowerBound - r;
    huge.upperBound = aabb.upperBound + r;
    const b2Vec2 d = b2_aabbMultiplier * b2Vec2(displacement.x, displacement.y);
    (d.x < 0 ? huge.lowerBound.x : huge.upperBound.x) += d.x;
    (d.y < 0 ? huge.lowerBound.y : huge.upperBound.y) += d.y;
    return huge.Contains(fat);
}

// The transform's world pose in 2D; roots read their local values directly (the common case).
void ReadPose(const Transform& t, Vec2& position, float& rotation, Vec2& scale) {
    if (!t.Parent()) {
        const Vec3 p = t.LocalPosition();
        const Vec3 s = t.LocalScale();
        position = {p.x, p.y};
        rotation = t.LocalRotation();
        scale = {s.x, s.y};
        return;
    }
    position = t.Position().XY();
    rotation = t.Rotation();
    const Vec3 s = t.LossyScale();
    scale = {s.x, s.y};
}

// Where `child` sits in the frame of `host` (position and rotation, no scale).
void RelativePose(const Transform& child, const Transform& host, Vec2& position, float& rotation) {
    // The world offset is turned back by the host's rotation: host at (1, 0) turned 90 degrees and
    // child at (1, 2) differ by (0, 2), which turned by -90 is (2, 0).
    const float hostRotation = host.Rotation();
    position = (child.Position().XY() - host.Position().XY()).Rotated(-hostRotation);
    rotation = child.Rotation() - hostRotation;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Visits every collider on `object` and below it.
template <class F>
void ForEachCollider(Object& object, F&& f) {
    for (const auto& c : object.Components()) {
        if (auto* col = dynamic_cast<Collider2D*>(c.get())) f(*col);
    }
    for (int i = 0; i < object.transform.ChildCount(); ++i) {
        ForEachCollider(object.transform.GetChild(i)->GetObject(), f);
    }
}

}  // namespace

// Returns the value unchanged when it is finite and within the limit. Infinities and larger
// numbers are clamped with their sign kept, and NaN, which clamp cannot order, becomes the
// fallback. Gravity scale passes 1 as its fallback, so NaN there means normal gravity.
float detail::ForBox2D(float value, const char* what, const Object& object, float fallback) {
    constexpr auto kLimit = static_cast<float>(kLargestFieldNumber);
    if (std::isfinite(value) && std::fabs(value) <= kLimit) return value;
    const float used = std::isnan(value) ? fallback : std::clamp(value, -kLimit, kLimit);
    Log::WarningOnce(
        "physics: the {} of \"{}\" is {}, which the physics engine cannot take; it gets {} "
        "(later values like it are not reported)",
        what, object.Path(), value, used);
    return used;
}

Vec2 detail::ForBox2D(Vec2 value, const char* what, const Object& object) {
    return {ForBox2D(value.x, what, object), ForBox2D(value.y, what, object)};
}

void detail::WarnNoPhysics(const Object& object) {
    Log::WarningOnce(
        "physics components on \"{}\" (and any others) have no effect: the world has no Physics2D system",
        object.Path());
}

// The ground is a static body without a transform or sync record; hinges without a connected body
// are pinned to it. Gravity starts at 9.81 downwards until SetGravity changes it.
Physics2D::Native::Native(Physics2D& o) : owner(o), world(b2Vec2(0.0f, -9.81f)) {
    world.SetDestructionListener(this);
    world.SetContactListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = world.CreateBody(&def);
}

Physics2D::Physics2D() : native_(std::make_unique<Native>(*this)) {}

Physics2D::~Physics2D() {
    // The world unloads its scenes before its systems, so nothing should be registered here any
    // more; if something is (a system torn down out of order), it must not point here afterwards.
    const auto releaseCollider = [](Collider2D& c) {
        c.physics_ = nullptr;
        c.fixture_ = nullptr;
        c.host_ = nullptr;
        c.dirty_ = false;
        c.proxy_ = -1;
        c.near_.clear();
        c.childSlot_ = -1;
        c.ownBody_.body = nullptr;
        c.ownBody_.list = -1;
    };
    for (auto* list : {&staticBodies_, &movingBodies_}) {
        for (const detail::SyncRecord& r : *list) {
            if (Rigidbody2D* rb = r.owner->rigidbody) {
                for (Collider2D* c : rb->colliders_) releaseCollider(*c);
                rb->colliders_.clear();
                rb->physics_ = nullptr;
                rb->body_.body = nullptr;
                rb->body_.list = -1;
                rb->frozenSlot_ = -1;
                rb->massDirty_ = false;
            } else if (r.owner->collider) {
                releaseCollider(*r.owner->collider);
            }
        }
    }
    // Colliders still waiting for their first build hang on no body and are found only here.
    // Releasing one twice does no harm, since it just resets fields.
    for (Collider2D* c : dirty_) releaseCollider(*c);
    for (b2Joint* j = native_->world.GetJointList(); j; j = j->GetNext()) {
        if (auto* hinge = reinterpret_cast<HingeJoint2D*>(j->GetUserData().pointer)) {
            hinge->physics_ = nullptr;
            hinge->joint_ = nullptr;
        }
    }
    for (HingeJoint2D* j : pendingJoints_) {
        j->physics_ = nullptr;
        j->pending_ = false;
    }
    native_->world.SetDestructionListener(nullptr);
    native_->world.SetContactListener(nullptr);
}

Vec2 Physics2D::Gravity() const {
    const b2Vec2 g = native_->world.GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vec2 gravity) {
    constexpr auto kLimit = static_cast<float>(kLargestFieldNumber);
    // A bad vector is refused whole instead of clamped as ForBox2D would do, so the last good
    // gravity stays in force.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || std::fabs(gravity.x) > kLimit ||
        std::fabs(gravity.y) > kLimit) {
        Log::WarningOnce("physics: gravity ({}, {}) is not a usable number; it stays as it was", gravity.x,
                         gravity.y);
        return;
    }
    native_->world.SetGravity({gravity.x, gravity.y});
}

// --- Registration ------------------------------------------------------------------------------

void Physics2D::AddCollider(Collider2D& c) {
    // Registers and queues; the fixture is made at the next Flush. The dirty flag is cleared
    // first, since MarkDirty would otherwise return without queueing.
    c.physics_ = this;
    c.id_ = nextId_++;
    c.dirty_ = false;
    MarkDirty(c);
}

void Physics2D::MarkDirty(Collider2D& c) {
    if (c.dirty_) return;
    c.dirty_ = true;
    dirty_.push_back(&c);
}

void Physics2D::RemoveCollider(Collider2D& c) {
    // Bookkeeping first, callbacks last: an Exit handler may touch physics again.
    if (c.dirty_) EraseValue(dirty_, &c);
    c.dirty_ = false;
    EraseValue(moved_, &c);
    // Without this, a collider enabled again in the same step would look already listed and
    // MarkMoved would skip it.
    c.scanStamp_ = 0;
    // The fixture must go before its body: a body destroyed with the fixture still on it would
    // lead to ForgetFixture, which queues the collider again.
    DestroyFixture(c);
    DestroyOwnBody(c);
    c.physics_ = nullptr;
    EndContactsOf(c);
}

void Physics2D::AddBody(Rigidbody2D& rb) {
    rb.physics_ = this;
    Transform& t = rb.GetTransform();
    detail::PhysicsBody& pb = rb.body_;
    Vec2 position, scale;
    float rotation;
    ReadPose(t, position, rotation, scale);
    const Object& object = rb.GetObject();
    position = detail::ForBox2D(position, "position", object);
    rotation = detail::ForBox2D(rotation, "rotation", object);
    const bool freezePosition = HasConstraint(rb.constraints_, RigidbodyConstraints2D::FreezePosition);

    b2BodyDef def;
    def.type = ToBox2D(rb.bodyType_);
    def.position.Set(position.x, position.y);
    def.angle = rotation * kDeg2Rad;
    // A frozen position gets no starting velocity here and no gravity below; otherwise FixFrozen
    // would have to undo a drift after each step.
    if (!freezePosition) {
        const Vec2 v = detail::ForBox2D(rb.velocity_, "velocity", object);
        def.linearVelocity.Set(v.x, v.y);
    }
    def.angularVelocity = detail::ForBox2D(rb.angularVelocity_, "angular velocity", object) * kDeg2Rad;
    def.linearDamping = std::max(detail::ForBox2D(rb.drag_, "drag", object), 0.0f);
    def.angularDamping = std::max(detail::ForBox2D(rb.angularDrag_, "angular drag", object), 0.0f);
    def.gravityScale = freezePosition ? 0.0f : detail::ForBox2D(rb.gravityScale_, "gravity scale", object, 1);
    def.fixedRotation = HasConstraint(rb.constraints_, RigidbodyConstraints2D::FreezeRotation);
    // A slowly turning kinematic body must not fall asleep and stop.
    def.allowSleep = rb.bodyType_ != RigidbodyType2D::Kinematic;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    pb.body = native_->world.CreateBody(&def);
    pb.transform = &t;
    pb.rigidbody = &rb;
    pb.collider = nullptr;
    Track(pb, position, rotation, scale);
    if (freezePosition) {
        rb.frozenPosition_ = position;
        // frozenSlot_ serves as a flag, 0 for listed in frozen_ and -1 for not; removal searches
        // the list.
        rb.frozenSlot_ = 0;
        frozen_.push_back(&rb);
    }
    rb.realMass_ = 0;
    ApplyMass(rb);
    // Colliders here and below now hang on this body.
    ForEachCollider(rb.GetObject(), [&](Collider2D& c) {
        // Colliders that are not registered here are skipped. Those of a nested rigid body are
        // queued as well, and BuildCollider gives them back to that nearer body.
        if (c.physics_ == this) MarkDirty(c);
    });
    native_->newContacts = true;
}

void Physics2D::RemoveBody(Rigidbody2D& rb) {
    b2Body* body = rb.body_.body;
    if (!body) {
        rb.physics_ = nullptr;
        return;
    }
    // The colliders move to another body (or one of their own) before the next step.
    const auto colliders = rb.colliders_;
    // Walks a copy, because DestroyFixture takes each collider out of rb.colliders_.
    for (Collider2D* c : colliders) {
        DestroyFixture(*c);
        MarkDirty(*c);
    }
    // Saved so that AddBody starts with this motion if the component is enabled again.
    const b2Vec2 v = body->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y};
    rb.angularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
    Untrack(rb.body_);
    if (rb.frozenSlot_ >= 0) EraseValue(frozen_, &rb);
    rb.frozenSlot_ = -1;
    // DestroyFixture above may have queued the body for new masses; the pointer must not stay in
    // that list.
    if (rb.massDirty_) EraseValue(massDirty_, &rb);
    rb.massDirty_ = false;
    native_->world.DestroyBody(body);  // joints on it say goodbye and wait to be rebuilt
    rb.body_.body = nullptr;
    rb.physics_ = nullptr;
}

void Physics2D::BodyTypeChanged(Rigidbody2D& rb) {
    b2Body* body = rb.body_.body;
    if (!body) return;
    // Copied before Untrack reuses the slot. Handing the old pose back to Track, and not the
    // transform's present one, keeps a move by code that has not been synced yet visible to
    // SyncPoses.
    const detail::SyncRecord record =
        rb.body_.list == kMovingList ? movingBodies_[rb.body_.index] : staticBodies_[rb.body_.index];
    Untrack(rb.body_);
    body->SetType(ToBox2D(rb.bodyType_));
    body->SetSleepingAllowed(rb.bodyType_ != RigidbodyType2D::Kinematic);
    // Track picks the list by the body's type, so this must follow SetType.
    Track(rb.body_, record.position, record.rotation, record.scale);
    // Trigger-tree membership and overlap bookkeeping depend on the type: rebuild the shapes.
    for (Collider2D* c : rb.colliders_) MarkDirty(*c);
    ApplyMass(rb);
    native_->newContacts = true;
}

void Physics2D::ConstraintsChanged(Rigidbody2D& rb) {
    b2Body* body = rb.body_.body;
    if (!body) return;
    const bool freezePosition = HasConstraint(rb.constraints_, RigidbodyConstraints2D::FreezePosition);
    // frozenSlot_ tells the state before the change, so a call that leaves the flag as it was
    // neither lists the body twice nor moves its frozen point.
    if (freezePosition && rb.frozenSlot_ < 0) {
        rb.frozenSlot_ = 0;
        frozen_.push_back(&rb);
        const b2Vec2 p = body->GetPosition();
        rb.frozenPosition_ = {p.x, p.y};
    } else if (!freezePosition && rb.frozenSlot_ >= 0) {
        EraseValue(frozen_, &rb);
        rb.frozenSlot_ = -1;
    }
    rb.ApplyMotionSettings();
    ApplyMass(rb);
    body->SetAwake(true);
}

// Sets mass and inertia anew from the fixtures. These have density 1, so their mass equals their
// area; a positive mass_ replaces it and scales the inertia alike: a 1 x 2 box weighs 2, and mass_
// 6 gives k = 3 and three times the inertia. A mass_ of zero or less keeps the mass from the
// shapes.
void Physics2D::ApplyMass(Rigidbody2D& rb) {
    b2Body* b = rb.body_.body;
    if (!b) return;
    b->SetFixedRotation(HasConstraint(rb.constraints_, RigidbodyConstraints2D::FreezeRotation));
    b->ResetMassData();  // from the fixtures, density 1
    if (b->GetType() != b2_dynamicBody) {
        rb.realMass_ = 0;
        return;
    }
    b2MassData md;
    b->GetMassData(&md);
    if (rb.mass_ > 0) {
        const float k = md.mass > 0 ? rb.mass_ / md.mass : 1.0f;
        md.mass = rb.mass_;
        md.I *= k;
    }
    rb.realMass_ = md.mass;
    if (HasConstraint(rb.constraints_, RigidbodyConstraints2D::FreezePosition)) {
        // Immovable by contacts; turning about the object's origin, with the real inertia there.
        md.center.SetZero();
        // md.I is the inertia about the body's origin, and SetMassData subtracts from it the mass
        // times the squared distance of the centre. With the centre left 0.1 off the origin that
        // would be 1e9 * 0.01 = 1e7, far more than an ordinary body's inertia.
        md.mass = kFrozenMass;
    } else if (rb.mass_ <= 0) {
        return;
    }
    b->SetMassData(&md);
}

void Physics2D::AddJoint(HingeJoint2D& j) {
    j.physics_ = this;
    MarkDirty(j);
}

void Physics2D::RemoveJoint(HingeJoint2D& j) {
    if (j.joint_) native_->world.DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    if (j.pending_) EraseValue(pendingJoints_, &j);
    j.pending_ = false;
    j.physics_ = nullptr;
}

void Physics2D::MarkDirty(HingeJoint2D& j) {
    // The old joint goes at once, so the bodies are unpinned until a later Flush builds the new
    // one.
    if (j.joint_) native_->world.DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    if (!j.pending_) {
        j.pending_ = true;
        pendingJoints_.push_back(&j);
    }
}

void Physics2D::ForgetJoint(b2Joint* joint) {
    auto* j = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    if (!j || j->joint_ != joint) return;
    j->joint_ = nullptr;
    // A hinge still registered waits for its bodies to come back; BuildJoint is tried again at
    // each Flush.
    if (j->physics_ && !j->pending_) {
        j->pending_ = true;
        pendingJoints_.push_back(j);
    }
}

void Physics2D::ForgetFixture(b2Fixture* fixture) {
    Collider2D* c = ColliderOf(fixture);
    if (!c || c->fixture_ != fixture) return;
    // Only reached when a body goes with fixtures still on it; the shape is rebuilt later.
    DropProxy(*c);
    if (c->childSlot_ >= 0) EraseValue(childColliders_, c);
    c->childSlot_ = -1;
    if (c->host_ && c->host_->rigidbody) EraseValue(c->host_->rigidbody->colliders_, c);
    c->fixture_ = nullptr;
    c->host_ = nullptr;
    if (c->physics_) MarkDirty(*c);
}

// --- Sync lists -------------------------------------------------------------------------------

void Physics2D::Track(detail::PhysicsBody& pb, Vec2 position, float rotation, Vec2 scale) {
    const bool moving = pb.body->GetType() != b2_staticBody;
    auto& list = moving ? movingBodies_ : staticBodies_;
    pb.list = moving ? kMovingList : kStaticList;
    pb.index = static_cast<std::uint32_t>(list.size());
    list.push_back({pb.transform, pb.body, &pb, position, rotation, scale});
}

void Physics2D::Untrack(detail::PhysicsBody& pb) {
    if (pb.list < 0) return;
    auto& list = pb.list == kMovingList ? movingBodies_ : staticBodies_;
    // Fills the gap with the last record and corrects that owner's index: removing 1 of 0..3 moves
    // record 3 to slot 1. For the last record itself this is a harmless self-assignment. The order
    // of the list is not kept.
    list[pb.index] = list.back();
    list[pb.index].owner->index = pb.index;
    list.pop_back();
    pb.list = -1;
}

// --- Building fixtures and joints ---------------------------------------------------------------

void Physics2D::SyncTransforms() const {
    // Queries such as Collider2D::OverlapPoint are const, yet need queued changes applied before
    // they look.
    const_cast<Physics2D*>(this)->Flush();
}

// Brings Box2D in step with the components. The order matters: SyncPoses queues colliders whose
// scale or relative pose changed, FlushShapes then builds them, joints need the bodies in their
// current place, and the contact search needs the finished fixtures.
void Physics2D::Flush() {
    if (flushing_) return;
    flushing_ = true;
    SyncPoses();
    FlushShapes();
    if (!pendingJoints_.empty()) {
        std::erase_if(pendingJoints_, [&](HingeJoint2D* j) {
            // Not buildable yet, for example because a body is not enabled: the joint stays queued
            // for the next Flush.
            if (!BuildJoint(*j)) return false;
            j->pending_ = false;
            return true;
        });
    }
    if (native_->newContacts) {
        // Moved and retyped bodies get their new contacts now, so this step already reports them.
        native_->newContacts = false;
        const_cast<b2ContactManager&>(native_->world.GetContactManager()).FindNewContacts();
    }
    flushing_ = false;
}

void Physics2D::FlushShapes() {
    // Index loop: building may not add to the list, but stay safe if it ever does.
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        Collider2D* c = dirty_[i];
        c->dirty_ = false;
        BuildCollider(*c);
    }
    dirty_.clear();
    // Box2D recomputes a body's mass from its shapes when one is added or removed, which discards
    // a set mass_. Waiting until the shapes are done settles it once per body: three rebuilt
    // colliders cost one ApplyMass.
    for (Rigidbody2D* rb : massDirty_) {
        rb->massDirty_ = false;
        ApplyMass(*rb);
    }
    massDirty_.clear();
}

void Physics2D::SyncPoses() {
    // Nothing has touched a transform since the last look: every pose is still in step.
    if (world_ && world_->TransformChangeCount() == syncedChanges_) return;
    for (auto* list : {&staticBodies_, &movingBodies_}) {
        for (detail::SyncRecord& r : *list) {
            Vec2 position, scale;
            float rotation;
            ReadPose(*r.transform, position, rotation, scale);
            if (scale != r.scale) {
                r.scale = scale;
                if (r.owner->rigidbody) {
                    for (Collider2D* c : r.owner->rigidbody->colliders_) MarkDirty(*c);
                } else if (r.owner->collider) {
                    MarkDirty(*r.owner->collider);
                }
            }
            if (position == r.position && rotation == r.rotation) continue;
            // Moved by code (a tween, a drag, a reset): teleport the body.
            const Object& object = r.transform->GetObject();
            position = detail::ForBox2D(position, "position", object);
            rotation = detail::ForBox2D(rotation, "rotation", object);
            r.position = position;
            r.rotation = rotation;
            b2Body* body = r.body;
            // Box2D's SetTransform leaves the velocity alone, so a moving body keeps its speed
            // after the teleport.
            body->SetTransform({position.x, position.y}, rotation * kDeg2Rad);
            native_->newContacts = true;
            if (body->GetType() == b2_dynamicBody) {
                body->SetAwake(true);
                Rigidbody2D* rb = r.owner->rigidbody;
                // The frozen point goes along; otherwise FixFrozen would pull the body back after
                // the next step.
                if (rb && rb->frozenSlot_ >= 0) rb->frozenPosition_ = position;
            } else {
                // Zero displacement: a teleport says nothing about where the body goes next, so
                // there is no look-ahead.
                MarkMoved(*body, {});
            }
        }
    }
    // Box2D shapes are fixed in their body's frame, so a child moved, turned or scaled relative to
    // its body needs a new fixture. The loop above cannot see this, as it reads just the body's
    // own transform.
    for (Collider2D* c : childColliders_) {
        if (c->dirty_ || !c->host_) continue;
        Vec2 position;
        float rotation;
        RelativePose(c->GetTransform(), *c->host_->transform, position, rotation);
        const Vec3 s = c->GetTransform().LossyScale();
        if (position != c->relPosition_ || rotation != c->relRotation_ || Vec2{s.x, s.y} != c->builtScale_) {
            MarkDirty(*c);
        }
    }
    if (world_) syncedChanges_ = world_->TransformChangeCount();
}

// Makes the fixture anew on the nearest rigid body in this system, or on a static body of the
// collider's own. The first build takes the same path as a rebuild, since DestroyFixture ignores a
// collider without a fixture.
void Physics2D::BuildCollider(Collider2D& c) {
    if (c.physics_ != this) return;
    // The nearest rigid body at or above the collider's object.
    Rigidbody2D* rb = nullptr;
    for (Transform* t = &c.GetTransform(); t && !rb; t = t->Parent()) {
        for (const auto& comp : t->GetObject().Components()) {
            auto* candidate = dynamic_cast<Rigidbody2D*>(comp.get());
            // A Rigidbody2D without a Box2D body, such as a disabled one, is passed over and the
            // search goes on upwards.
            if (candidate && candidate->physics_ == this && candidate->body_.body) {
                rb = candidate;
                break;
            }
        }
    }
    DestroyFixture(c);
    Transform& t = c.GetTransform();
    detail::PhysicsBody* host = nullptr;
    if (rb) {
        DestroyOwnBody(c);
        host = &rb->body_;
    } else {
        host = &c.ownBody_;
        // The own body outlives rebuilds; SyncPoses moves it afterwards, so just the first build
        // sets its pose.
        if (!host->body) {
            Vec2 position, scale;
            float rotation;
            ReadPose(t, position, rotation, scale);
            position = detail::ForBox2D(position, "position", c.GetObject());
            rotation = detail::ForBox2D(rotation, "rotation", c.GetObject());
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(position.x, position.y);
            def.angle = rotation * kDeg2Rad;
            host->body = native_->world.CreateBody(&def);
            host->transform = &t;
            host->rigidbody = nullptr;
            host->collider = &c;
            Track(*host, position, rotation, scale);
        }
    }

    Vec2 center{};
    float angle = 0;
    if (host->transform != &t) RelativePose(t, *host->transform, center, angle);
    center = detail::ForBox2D(center, "position", c.GetObject());
    angle = detail::ForBox2D(angle, "rotation", c.GetObject());
    const Vec3 s = t.LossyScale();
    const Vec2 scale = detail::ForBox2D(Vec2{s.x, s.y}, "scale", c.GetObject());

    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture_ = c.CreateFixture(*host->body, def, center, angle, scale);
    // Farthest reach from the body's origin, which bounds the shape at any angle: a circle at (3,
    // 4) with radius 0.5 gives 5.5, a centred box with half extents 3 and 4 gives 5 plus Box2D's
    // polygon skin.
    c.reach_ = 0;
    if (const b2Shape* shape = c.fixture_->GetShape(); shape->GetType() == b2Shape::e_circle) {
        c.reach_ = static_cast<const b2CircleShape*>(shape)->m_p.Length() + shape->m_radius;
    } else if (shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < polygon->m_count; ++i)
            c.reach_ = std::max(c.reach_, polygon->m_vertices[i].Length());
        c.reach_ += shape->m_radius;
    }
    c.host_ = host;
    c.relPosition_ = center;
    c.relRotation_ = angle;
    c.builtScale_ = scale;
    if (rb) {
        rb->colliders_.push_back(&c);
        if (!rb->massDirty_) {
            rb->massDirty_ = true;
            massDirty_.push_back(rb);
        }
        if (host->transform != &t) {
            c.childSlot_ = 0;
            childColliders_.push_back(&c);
        }
    }
    // The proxy comes first: MarkMoved passes over colliders with an empty near_, which
    // UpdateProxy fills through FindNear.
    UpdateProxy(c, {});
    MarkMoved(c);
}

void Physics2D::DestroyFixture(Collider2D& c) {
    if (!c.fixture_) return;
    DropProxy(c);
    if (c.childSlot_ >= 0) EraseValue(childColliders_, &c);
    c.childSlot_ = -1;
    if (Rigidbody2D* rb = c.host_ ? c.host_->rigidbody : nullptr) {
        EraseValue(rb->colliders_, &c);
        if (!rb->massDirty_) {
            rb->massDirty_ = true;
            massDirty_.push_back(rb);
        }
    }
    // The pointers are cleared first because Box2D ends the fixture's contacts inside
    // DestroyFixture and reports them to the contact listener; by then the collider is already
    // detached.
    b2Fixture* f = c.fixture_;
    c.fixture_ = nullptr;
    c.host_ = nullptr;
    f->GetBody()->DestroyFixture(f);
}

void Physics2D::DestroyOwnBody(Collider2D& c) {
    detail::PhysicsBody& pb = c.ownBody_;
    if (!pb.body) return;
    Untrack(pb);
    b2Body* body = pb.body;
    pb.body = nullptr;
    native_->world.DestroyBody(body);
}

// Returns true when the hinge needs no further attempt and false to keep it queued.
bool Physics2D::BuildJoint(HingeJoint2D& j) {
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    if (!own || own->physics_ != this || !own->body_.body) return false;
    Rigidbody2D* other = j.connectedBody_.Get();
    // An empty handle means the world; a handle that names a body not available now must wait, or
    // the hinge would be pinned to the ground instead.
    if (j.connectedBody_.RawTarget() && (!other || other->physics_ != this || !other->body_.body))
        return false;
    if (other == own) {
        Log::Warning("hinge joint on \"{}\" is connected to its own body: it has no effect",
                     j.GetObject().Path());
        return true;  // nothing to build, and nothing to retry
    }
    b2Body* bodyA = own->body_.body;
    b2Body* bodyB = other ? other->body_.body : native_->ground;
    const Vec2 anchorWorld = detail::ForBox2D(j.GetTransform().TransformPoint(Vec3(j.anchor_)).XY(),
                                              "hinge anchor", j.GetObject());
    // The result is stored, so ConnectedAnchor reports it. It is worked out again at each build
    // while the flag is set.
    if (j.autoConfigureConnectedAnchor_) {
        j.connectedAnchor_ =
            other ? other->GetTransform().InverseTransformPoint(Vec3(anchorWorld)).XY() : anchorWorld;
    }
    const Vec2 connectedWorld = detail::ForBox2D(
        other ? other->GetTransform().TransformPoint(Vec3(j.connectedAnchor_)).XY() : j.connectedAnchor_,
        "connected hinge anchor", j.GetObject());
    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    // The anchors go through world space because transforms carry scale and Box2D bodies do not:
    // anchor (1, 0) on an object with scale 2 is 2 units from the body's origin.
    def.localAnchorA = bodyA->GetLocalPoint({anchorWorld.x, anchorWorld.y});
    def.localAnchorB = bodyB->GetLocalPoint({connectedWorld.x, connectedWorld.y});
    def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&j);
    j.joint_ = native_->world.CreateJoint(&def);
    bodyA->SetAwake(true);
    return true;
}

void Physics2D::MarkMoved(Collider2D& c) {
    // Stamped even if the collider does not enter moved_. Dynamic fixtures are left out there
    // because Box2D finds their contacts itself.
    c.movedStamp_ = stamp_;
    // With nothing near (its proxy is up to date by now) there is nothing to test: a neighbour
    // found later in this step tests the pair from its own side, being in the list itself.
    if (c.scanStamp_ == stamp_ || c.near_.empty() || !c.fixture_ ||
        c.fixture_->GetBody()->GetType() == b2_dynamicBody)
        return;
    c.scanStamp_ = stamp_;
    moved_.push_back(&c);
}

void Physics2D::MarkMoved(b2Body& body, Vec2 displacement) {
    // A kinematic body turning on the spot leaves its fixtures' proxies as they are.
    const b2Vec2 p = body.GetPosition();
    const bool onTheSpot = body.GetType() == b2_kinematicBody && displacement == Vec2{};
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ColliderOf(f);
        if (!onTheSpot || c->proxy_ < 0 || c->reach_ <= 0 || p.x != c->proxyAt_.x || p.y != c->proxyAt_.y)
            UpdateProxy(*c, displacement);
        // Needed on the spot too: turning can change overlaps though the bounds stay.
        MarkMoved(*c);
    }
}

void Physics2D::UpdateProxy(Collider2D& c, Vec2 displacement) {
    // A collider whose body has become dynamic, or that has lost its fixture, leaves the tree
    // here.
    if (!c.fixture_ || c.fixture_->GetBody()->GetType() == b2_dynamicBody) {
        DropProxy(c);
        return;
    }
    // Box2D's own bounds of the fixture (swept over the last step), kept up to date by Box2D; the
    // tree enlarges them as Box2D's broad phase does, ahead in the direction of motion. A kinematic
    // body may turn: its fixtures' bounds hold them at any angle, so turning on the spot never
    // moves them in the tree.
    b2AABB aabb = c.fixture_->GetAABB(0);
    b2Body* body = c.fixture_->GetBody();
    if (body->GetType() == b2_kinematicBody && c.reach_ > 0) {
        const b2Vec2 p = body->GetPosition();
        // Turning on the spot: the bounds are what they were.
        if (c.proxy_ >= 0 && displacement == Vec2{} && p.x == c.proxyAt_.x && p.y == c.proxyAt_.y) return;
        c.proxyAt_ = {p.x, p.y};
        // With reach 2 at (10, 0) the bounds run from (8, -2) to (12, 2), whatever the angle.
        const b2Vec2 r(c.reach_, c.reach_);
        b2AABB round;
        round.lowerBound = p - r;
        round.upperBound = p + r;
        aabb.Combine(round);
    }
    b2DynamicTree& tree = native_->nonDynamicTree;
    if (c.proxy_ < 0) {
        c.proxy_ = tree.CreateProxy(aabb, &c);
        FindNear(c);
    } else if (!FitsFatBounds(tree.GetFatAABB(c.proxy_), aabb, displacement) &&
               tree.MoveProxy(c.proxy_, aabb, {displacement.x, displacement.y})) {
        // This collider's enlarged bounds changed, so its neighbours may have too; a proxy left in
        // place skips the search.
        FindNear(c);
    }
}

void Physics2D::Unlink(Collider2D& c, const Collider2D& gone) {
    auto it = std::find_if(c.near_.begin(), c.near_.end(),
                           [&](const detail::NearCollider& n) { return n.other == &gone; });
    if (it == c.near_.end()) return;
    *it = c.near_.back();
    c.near_.pop_back();
}

void Physics2D::DropProxy(Collider2D& c) {
    if (c.proxy_ < 0) return;
    // Neighbours let go before the proxy dies; FindNear would otherwise look up their entry with
    // proxy_ -1.
    for (const detail::NearCollider& n : c.near_) Unlink(*n.other, c);
    c.near_.clear();
    native_->nonDynamicTree.DestroyProxy(c.proxy_);
    c.proxy_ = -1;
}

void Physics2D::FindNear(Collider2D& c) {
    // The proxy was just added or moved: neighbours whose bounds no longer meet its new ones part,
    // and those that meet them now join (on both sides).
    b2DynamicTree& tree = native_->nonDynamicTree;
    const b2AABB& fat = tree.GetFatAABB(c.proxy_);
    std::erase_if(c.near_, [&](const detail::NearCollider& n) {
        if (b2TestOverlap(fat, tree.GetFatAABB(n.other->proxy_))) return false;
        Unlink(*n.other, c);
        return true;
    });
    struct Finder {
        b2DynamicTree* tree;
        Collider2D* self;
        bool QueryCallback(int32 proxyId) {
            auto* other = static_cast<Collider2D*>(tree->GetUserData(proxyId));
            // Two solid colliders on non-dynamic bodies have nothing to report, so at least one
            // must be a trigger. Returning true just goes on to the next proxy.
            if (other == self || (!self->isTrigger_ && !other->isTrigger_)) return true;
            if (other->fixture_->GetBody() == self->fixture_->GetBody()) return true;
            for (const detail::NearCollider& n : self->near_) {
                if (n.other == other) return true;
            }
            self->near_.push_back({other});
            other->near_.push_back({self});
            return true;
        }
    } finder{&tree, &c};
    tree.Query(&finder, fat);
}

// --- The step -----------------------------------------------------------------------------------

void Physics2D::FixedStep(World& world) {
    Flush();
    native_->impacts.clear();
    native_->world.Step(world.time.fixedDeltaTime, kVelocityIterations, kPositionIterations);
    // Before WriteBack, so the transforms do not receive the drift of a frozen body.
    FixFrozen();
    WriteBack(world.time.fixedDeltaTime);
    syncedChanges_ = world.TransformChangeCount();  // the write-back's own changes are no moves by code
    FindOwnOverlaps();
    ReadBox2DContacts();
    CollectEvents();
    // The list is emptied and the stamp raised before Dispatch, so what a handler moves counts for
    // the next step and is not lost.
    moved_.clear();
    ++stamp_;
    Dispatch(0);
    native_->events.clear();
}

// Puts position-frozen bodies back where they were and stops them; their angle and spin are kept,
// as turning has a constraint of its own.
void Physics2D::FixFrozen() {
    for (Rigidbody2D* rb : frozen_) {
        b2Body* b = rb->body_.body;
        const b2Vec2 p = b->GetPosition();
        if (p.x != rb->frozenPosition_.x || p.y != rb->frozenPosition_.y) {
            b->SetTransform({rb->frozenPosition_.x, rb->frozenPosition_.y}, b->GetAngle());
        }
        b->SetLinearVelocity({0, 0});
    }
}

void Physics2D::WriteBack(float dt) {
    for (detail::SyncRecord& r : movingBodies_) {
        b2Body* b = r.body;
        if (!b->IsAwake()) continue;
        const bool dynamic = b->GetType() == b2_dynamicBody;
        if (!dynamic) {
            const b2Vec2 v = b->GetLinearVelocity();
            // Kinematic bodies are not allowed to sleep, so resting ones are sorted out by
            // velocity; otherwise each step would write their unchanged transforms.
            if (v.x == 0 && v.y == 0 && b->GetAngularVelocity() == 0) continue;
        }
        const b2Vec2 p = b->GetPosition();
        const float degrees = b->GetAngle() * kRad2Deg;
        Transform& t = *r.transform;
        if (!t.Parent()) {
            t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
            t.SetLocalRotation(degrees);
            r.position = {p.x, p.y};
            r.rotation = degrees;
        } else {
            t.SetPosition({p.x, p.y, t.Position().z});
            t.SetRotation(degrees);
            // Keep what the transform reads back, so rounding is not taken for a move by code.
            r.position = t.Position().XY();
            r.rotation = t.Rotation();
        }
        if (!dynamic) {
            // At velocity 5 and dt 0.02 the body moves 0.1 a step, so the tree is told 0.4.
            const b2Vec2 v = b->GetLinearVelocity();
            MarkMoved(*b, {v.x * dt * kTreeLookAhead, v.y * dt * kTreeLookAhead});
        }
    }
}

// Makes the concrete component types known by name; the abstract Collider2D is not registered.
void RegisterPhysicsTypes() {
    auto& registry = TypeRegistry::Instance();
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<HingeJoint2D>("HingeJoint2D");
}

}  // namespace engine
