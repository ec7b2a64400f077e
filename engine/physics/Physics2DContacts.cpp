// Contact bookkeeping of Physics2D: pairs of colliders found touching after each step (Box2D's
// contacts plus our own overlap scan of non-dynamic colliders), turned into Enter / Stay / Exit
// events and delivered once the step is over.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/Physics2DNative.h"

namespace engine {

Physics2D::Pair& Physics2D::PairFor(Collider2D& x, Collider2D& y) {
    Collider2D* a = x.id_ < y.id_ ? &x : &y;
    Collider2D* b = a == &x ? &y : &x;
    const std::uint64_t key = PairKey(a->id_, b->id_);
    auto& pairs = native_->pairs;
    auto [it, added] = native_->pairIndex.try_emplace(key, static_cast<std::uint32_t>(pairs.size()));
    if (!added) return pairs[it->second];
    Pair& p = pairs.emplace_back();
    p.a = a;
    p.b = b;
    p.key = key;
    return p;
}

namespace {
// How far the cached neighbourhood of a moving solid fixture reaches beyond its bounds.
constexpr float kNearMargin = 0.5f;
}  // namespace

void Physics2D::FindOwnOverlaps() {
    if (moved_.empty()) return;
    // Box2D makes no contact between two non-dynamic bodies: test the fixtures that moved or
    // changed this step against the non-dynamic fixtures around them.
    struct Finder final : b2QueryCallback {
        Physics2D* self = nullptr;
        Collider2D* collider = nullptr;
        b2Fixture* fixture = nullptr;
        b2Body* body = nullptr;
        const b2DynamicTree* tree = nullptr;

        bool ReportFixture(b2Fixture* other) override {
            Test(other);
            return true;
        }
        bool QueryCallback(int32 proxyId) {  // gathers the triggers near a solid fixture
            auto* near = static_cast<Collider2D*>(tree->GetUserData(proxyId));
            if (near->fixture_->GetBody() != body) collider->nearTriggers_.push_back(near);
            return true;
        }
        void Test(b2Fixture* other) {
            b2Body* otherBody = other->GetBody();
            if (otherBody == body || otherBody->GetType() == b2_dynamicBody) return;
            if (!fixture->IsSensor() && !other->IsSensor()) return;
            if (!b2TestOverlap(fixture->GetShape(), 0, other->GetShape(), 0, body->GetTransform(),
                               otherBody->GetTransform())) {
                return;
            }
            Pair& p = self->PairFor(*collider, *ColliderOf(other));
            p.seen = self->stamp_;
            p.own = true;
            p.count = 0;
        }
    } finder;
    finder.self = this;
    finder.tree = &native_->triggerTree;
    const std::uint32_t generation = native_->treeGeneration;
    for (Collider2D* c : moved_) {
        b2Fixture* f = c->fixture_;
        if (!f || f->GetBody()->GetType() == b2_dynamicBody) continue;
        finder.collider = c;
        finder.fixture = f;
        finder.body = f->GetBody();
        const b2AABB& box = f->GetAABB(0);
        if (f->IsSensor()) {
            // A trigger can overlap any non-dynamic collider.
            native_->world.QueryAABB(&finder, box);
            continue;
        }
        // A solid one only the triggers; a turning bar keeps the same few neighbours for many
        // steps, so they are looked up again only when it leaves its box or a trigger moved.
        float* nb = c->nearBox_;
        const bool inside = box.lowerBound.x >= nb[0] && box.lowerBound.y >= nb[1] &&
                            box.upperBound.x <= nb[2] && box.upperBound.y <= nb[3];
        if (c->nearGeneration_ != generation || !inside) {
            b2AABB wide;
            wide.lowerBound = box.lowerBound - b2Vec2(kNearMargin, kNearMargin);
            wide.upperBound = box.upperBound + b2Vec2(kNearMargin, kNearMargin);
            c->nearTriggers_.clear();
            native_->triggerTree.Query(&finder, wide);
            nb[0] = wide.lowerBound.x;
            nb[1] = wide.lowerBound.y;
            nb[2] = wide.upperBound.x;
            nb[3] = wide.upperBound.y;
            c->nearGeneration_ = generation;
        }
        for (Collider2D* near : c->nearTriggers_) finder.Test(near->fixture_);
    }
}

void Physics2D::NoteImpact(b2Contact& contact) {
    b2Fixture* fa = contact.GetFixtureA();
    b2Fixture* fb = contact.GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) return;
    const Collider2D* ca = ColliderOf(fa);
    const Collider2D* cb = ColliderOf(fb);
    b2Vec2 v = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
    if (cb->id_ < ca->id_) v = -v;
    native_->impacts.push_back({PairKey(ca->id_, cb->id_), {v.x, v.y}});
}

void Physics2D::ReadBox2DContacts() {
    for (b2Contact* ct = native_->world.GetContactList(); ct; ct = ct->GetNext()) {
        if (!ct->IsTouching()) continue;
        b2Fixture* fa = ct->GetFixtureA();
        b2Fixture* fb = ct->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Pair& p = PairFor(*ca, *ColliderOf(fb));
        p.seen = stamp_;
        p.own = false;
        if (fa->IsSensor() || fb->IsSensor()) {
            p.count = 0;
            continue;
        }
        b2WorldManifold wm;
        ct->GetWorldManifold(&wm);
        const bool flip = ca != p.a;  // Box2D's normal points from its fixture A to B
        p.count = static_cast<std::uint8_t>(ct->GetManifold()->pointCount);
        for (int i = 0; i < p.count; ++i) p.points[i] = {wm.points[i].x, wm.points[i].y};
        p.normal = flip ? Vec2{-wm.normal.x, -wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
        bool found = false;
        if (!p.reported) {
            // On first touch, the velocities before the solver pushed the bodies apart.
            for (const auto& impact : native_->impacts) {
                if (impact.key == p.key) {
                    p.relative = impact.relative;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            const b2Vec2 v =
                p.b->fixture_->GetBody()->GetLinearVelocity() - p.a->fixture_->GetBody()->GetLinearVelocity();
            p.relative = {v.x, v.y};
        }
    }
}

void Physics2D::CollectEvents() {
    auto& pairs = native_->pairs;
    auto& events = native_->events;
    const auto emit = [&](const Pair& p, Phase phase, bool trigger) {
        Event& e = events.emplace_back();
        e.a = p.a->Ref<Collider2D>();
        e.b = p.b->Ref<Collider2D>();
        e.key = p.key;
        e.phase = phase;
        e.trigger = trigger;
        if (!trigger && phase != Phase::Exit) {
            e.count = p.count;
            e.points = p.points;
            e.normal = p.normal;
            e.relative = p.relative;
        }
    };
    const auto nonDynamic = [](const Collider2D* c) {
        return c->fixture_ && c->fixture_->GetBody()->GetType() != b2_dynamicBody;
    };
    std::size_t write = 0;
    for (std::size_t read = 0; read < pairs.size(); ++read) {
        Pair& p = pairs[read];
        bool touching = p.seen == stamp_;
        // A non-dynamic pair that nothing moved or changed still overlaps as it did.
        if (!touching && p.own && p.a->movedStamp_ != stamp_ && p.b->movedStamp_ != stamp_ &&
            nonDynamic(p.a) && nonDynamic(p.b)) {
            touching = true;
            p.seen = stamp_;
        }
        if (!touching) {
            if (p.reported) emit(p, Phase::Exit, p.trigger);
            native_->pairIndex.erase(p.key);
            continue;
        }
        const bool trigger = p.a->isTrigger_ || p.b->isTrigger_;
        if (p.reported && trigger != p.trigger) {
            // A collider turned into a trigger (or back): the old kind of contact ends.
            emit(p, Phase::Exit, p.trigger);
            p.reported = false;
        }
        p.trigger = trigger;
        emit(p, p.reported ? Phase::Stay : Phase::Enter, trigger);
        p.reported = true;
        if (write != read) {
            pairs[write] = p;
            native_->pairIndex[p.key] = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    pairs.resize(write);
}

void Physics2D::EndContactsOf(Collider2D& c) {
    // Exit goes out for every pair of `c` whose Enter was (or is being) delivered. During a
    // dispatch, the Exits queue behind the events already collected, and events of `c` that have
    // not started are dropped: a pair whose Enter never went out gets no Exit either.
    auto& events = native_->events;
    const std::size_t firstPending = dispatching_ ? current_ + 1 : events.size();
    std::vector<std::uint64_t>& unannounced = native_->unannounced;
    unannounced.clear();
    for (std::size_t i = firstPending; i < events.size(); ++i) {
        Event& e = events[i];
        if (e.cancelled || (e.a.RawTarget() != &c && e.b.RawTarget() != &c)) continue;
        e.cancelled = true;
        if (e.phase == Phase::Enter) unannounced.push_back(e.key);
    }
    const std::size_t start = events.size();
    auto& pairs = native_->pairs;
    std::size_t write = 0;
    for (std::size_t read = 0; read < pairs.size(); ++read) {
        Pair& p = pairs[read];
        if (p.a == &c || p.b == &c) {
            if (p.reported && std::find(unannounced.begin(), unannounced.end(), p.key) == unannounced.end()) {
                Event& e = events.emplace_back();
                e.a = p.a->Ref<Collider2D>();
                e.b = p.b->Ref<Collider2D>();
                e.key = p.key;
                e.phase = Phase::Exit;
                e.trigger = p.trigger;
            }
            native_->pairIndex.erase(p.key);
            continue;
        }
        if (write != read) {
            pairs[write] = p;
            native_->pairIndex[p.key] = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    pairs.resize(write);
    if (dispatching_) return;  // the running dispatch reaches the queued Exits
    Dispatch(start);
    events.resize(start);
}

void Physics2D::Dispatch(std::size_t from) {
    const bool outer = dispatching_;
    const std::size_t outerCurrent = current_;
    dispatching_ = true;
    // The list may grow while it is delivered (Exits of colliders disabled by a callback).
    for (std::size_t i = from; i < native_->events.size(); ++i) {
        current_ = i;
        Deliver(i, true);
        Deliver(i, false);
    }
    dispatching_ = outer;
    current_ = outerCurrent;
}

void Physics2D::Deliver(std::size_t index, bool sideA) {
    // Callbacks may disable, destroy or create colliders and objects: the event list can grow (so
    // it is read by index) and either collider can go; both are checked before every call.
    const auto live = [&](Collider2D*& self, Collider2D*& other) {
        const Event& e = native_->events[index];
        if (e.cancelled) return false;
        self = sideA ? e.a.Get() : e.b.Get();
        other = sideA ? e.b.Get() : e.a.Get();
        return self && other;
    };
    Collider2D* self = nullptr;
    Collider2D* other = nullptr;
    if (!live(self, other)) return;
    Object& object = self->GetObject();
    // An object being hidden or destroyed hears nothing, even from its own colliders' Exit.
    if (object.IsDestroying() || !object.ActiveInHierarchy()) return;
    const Event& e = native_->events[index];
    const Phase phase = e.phase;
    const bool trigger = e.trigger;
    Collision2D collision;
    if (!trigger) {
        collision.collider = other;
        collision.rigidbody = other->AttachedRigidbody();
        collision.ownCollider = self;
        collision.normal = sideA ? -e.normal : e.normal;
        collision.relativeVelocity = sideA ? e.relative : -e.relative;
        collision.count_ = e.count;
        for (std::size_t i = 0; i < e.count; ++i) collision.points_[i] = {e.points[i], collision.normal};
    }
    for (std::size_t k = 0;; ++k) {
        if (k > 0 && !live(self, other)) return;
        const auto components = object.Components();
        if (k >= components.size()) return;
        Component& c = *components[k];
        if (!c.IsActiveAndEnabled()) continue;
        if (trigger) {
            switch (phase) {
                case Phase::Enter:
                    c.OnTriggerEnter2D(*other);
                    break;
                case Phase::Stay:
                    c.OnTriggerStay2D(*other);
                    break;
                case Phase::Exit:
                    c.OnTriggerExit2D(*other);
                    break;
            }
        } else {
            switch (phase) {
                case Phase::Enter:
                    c.OnCollisionEnter2D(collision);
                    break;
                case Phase::Stay:
                    c.OnCollisionStay2D(collision);
                    break;
                case Phase::Exit:
                    c.OnCollisionExit2D(collision);
                    break;
            }
        }
    }
}

}  // namespace engine
