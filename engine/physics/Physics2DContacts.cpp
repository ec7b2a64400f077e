// Contact bookkeeping of Physics2D: pairs of colliders found touching after each step (Box2D's
// contacts plus our own overlap scan of non-dynamic colliders), turned into Enter / Stay / Exit
// events and delivered once the step is over.
#include <box2d/b2_distance.h>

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
// Box2D takes shapes closer than this for overlapping (b2TestOverlap); the bounds check before
// the exact test allows for it.
constexpr float kOverlapSlack = 10 * b2_epsilon;

bool BoundsMeet(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.x <= b.upperBound.x + kOverlapSlack &&
           b.lowerBound.x <= a.upperBound.x + kOverlapSlack &&
           a.lowerBound.y <= b.upperBound.y + kOverlapSlack &&
           b.lowerBound.y <= a.upperBound.y + kOverlapSlack;
}

// b2TestOverlap, with the search state of the pair's last test to start from: a pair that goes on
// overlapping (or not) is settled in a step or two instead of a full search from nothing.
bool ShapesOverlap(b2Fixture& a, b2Fixture& b, detail::NearCollider& state) {
    b2DistanceInput input;
    input.proxyA.Set(a.GetShape(), 0);
    input.proxyB.Set(b.GetShape(), 0);
    input.transformA = a.GetBody()->GetTransform();
    input.transformB = b.GetBody()->GetTransform();
    input.useRadii = true;
    b2SimplexCache cache;
    cache.metric = state.metric;
    cache.count = state.count;
    std::copy_n(state.indexA, 3, cache.indexA);
    std::copy_n(state.indexB, 3, cache.indexB);
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    state.metric = cache.metric;
    state.count = cache.count;
    std::copy_n(cache.indexA, 3, state.indexA);
    std::copy_n(cache.indexB, 3, state.indexB);
    return output.distance < kOverlapSlack;
}
}  // namespace

void Physics2D::FindOwnOverlaps() {
    // Box2D makes no contact between two non-dynamic bodies: the fixtures that moved or changed
    // this step are tested against their near_ colliders (those whose enlarged bounds meet theirs,
    // one of the two a trigger). A pair where both moved is tested once, from the lower id.
    for (Collider2D* c : moved_) {
        b2Fixture* f = c->fixture_;
        if (!f || c->proxy_ < 0) continue;
        const b2AABB& box = f->GetAABB(0);
        for (detail::NearCollider& n : c->near_) {
            Collider2D* other = n.other;
            if (other->scanStamp_ == stamp_ && other->id_ < c->id_) continue;
            b2Fixture* of = other->fixture_;
            if (!BoundsMeet(box, of->GetAABB(0))) continue;
            // The search state lives on the lower id's side, which is also Box2D's shape A.
            bool overlap = false;
            if (c->id_ < other->id_) {
                overlap = ShapesOverlap(*f, *of, n);
            } else {
                auto mine = std::find_if(other->near_.begin(), other->near_.end(),
                                         [&](const detail::NearCollider& m) { return m.other == c; });
                overlap = ShapesOverlap(*of, *f, *mine);
            }
            if (!overlap) continue;
            Pair& p = PairFor(*c, *other);
            p.seen = stamp_;
            p.own = true;
            p.count = 0;
        }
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
    // Components whose type declares no hook for this event are passed over.
    const Event& first = native_->events[index];
    const unsigned hook = 1u << ((first.trigger ? 0 : 3) + static_cast<unsigned>(first.phase));
    const auto listens = [&](const std::unique_ptr<Component>& c) { return (c->contactHooks_ & hook) != 0; };
    if (std::none_of(object.Components().begin(), object.Components().end(), listens)) return;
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
        if (!(c.contactHooks_ & hook) || !c.IsActiveAndEnabled()) continue;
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
