// Contact bookkeeping of Physics2D: pairs of colliders found touching after each step (Box2D's
// contacts plus our own overlap scan of non-dynamic colliders), turned into Enter / Stay / Exit
// events and delivered once the step is over.
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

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

Physics2D::Pair& Physics2D::PairAt(std::uint32_t& slot, Collider2D& x, Collider2D& y) {
    auto& pairs = native_->pairs;
    if (slot < pairs.size() && pairs[slot].key == PairKey(x.id_, y.id_)) return pairs[slot];
    Pair& p = PairFor(x, y);
    slot = static_cast<std::uint32_t>(&p - pairs.data());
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

// How far apart two bounds are (the larger of the gaps along x and y); the shapes inside them are
// at least this far apart.
float BoundsGap(const b2AABB& a, const b2AABB& b) {
    return std::max(std::max(b.lowerBound.x - a.upperBound.x, a.lowerBound.x - b.upperBound.x),
                    std::max(b.lowerBound.y - a.upperBound.y, a.lowerBound.y - b.upperBound.y));
}

// How deep the points `points` (world) reach behind every edge of `polygon`: the least of the
// depths, negative when some edge has all of them in front of it.
float DepthBehindEdges(const b2PolygonShape& polygon, const b2Transform& xf, const b2Vec2* points,
                       int count) {
    float depth = FLT_MAX;
    for (int i = 0; i < polygon.m_count; ++i) {
        const b2Vec2 n = b2Mul(xf.q, polygon.m_normals[i]);
        const b2Vec2 v = b2Mul(xf, polygon.m_vertices[i]);
        float front = FLT_MAX;
        for (int j = 0; j < count; ++j) front = std::min(front, b2Dot(n, points[j] - v));
        depth = std::min(depth, -front);
    }
    return depth;
}

// The world points of a shape's core (a polygon's corners, a circle's centre); returns their count.
int CorePoints(const b2Shape& shape, const b2Transform& xf, b2Vec2 (&points)[b2_maxPolygonVertices]) {
    if (shape.GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        for (int i = 0; i < polygon.m_count; ++i) points[i] = b2Mul(xf, polygon.m_vertices[i]);
        return polygon.m_count;
    }
    points[0] = b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
    return 1;
}

// How far the cores of two convex shapes (polygons, or circles' centres) overlap: the shortest
// move that parts them (for convex polygons it lies along one of their edge normals); 0 or less
// when they do not overlap, or when neither is a polygon.
float CoreDepth(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB) {
    b2Vec2 pointsA[b2_maxPolygonVertices], pointsB[b2_maxPolygonVertices];
    const int countA = CorePoints(a, xfA, pointsA);
    const int countB = CorePoints(b, xfB, pointsB);
    float depth = FLT_MAX;
    if (a.GetType() == b2Shape::e_polygon)
        depth = DepthBehindEdges(static_cast<const b2PolygonShape&>(a), xfA, pointsB, countB);
    if (b.GetType() == b2Shape::e_polygon)
        depth =
            std::min(depth, DepthBehindEdges(static_cast<const b2PolygonShape&>(b), xfB, pointsA, countA));
    return depth == FLT_MAX ? 0 : depth;
}

// Room left for rounding in the distance search before a result kept for a pair is trusted: a
// pair is tested again once its shapes have moved to within this of the margin.
constexpr float kMarginSafety = 1e-3f;

// b2TestOverlap, settled first by the separating axes of the cores where they leave no doubt
// (the cores overlap, or an axis parts them by more than the radii and then some); otherwise by
// Box2D's distance search itself, started from the pair's last search state (a pair that goes on
// touching, or not, is settled in a step or two instead of a search from nothing). Also says how
// far the shapes may move before the answer can change: the gap between them when apart; when
// they overlap, how deep (radii included) they do.
bool ShapesOverlap(b2Fixture& a, b2Fixture& b, detail::NearCollider& state) {
    const b2Shape& shapeA = *a.GetShape();
    const b2Shape& shapeB = *b.GetShape();
    const b2Transform& xfA = a.GetBody()->GetTransform();
    const b2Transform& xfB = b.GetBody()->GetTransform();
    const float radii = shapeA.m_radius + shapeB.m_radius;
    const b2Vec2 pA = xfA.p, pB = xfB.p;
    // Rounding room for positions far from the origin, on top of kMarginSafety.
    const float safety =
        kMarginSafety + 1e-6f * (std::fabs(pA.x) + std::fabs(pA.y) + std::fabs(pB.x) + std::fabs(pB.y));
    const bool polygons = shapeA.GetType() == b2Shape::e_polygon || shapeB.GetType() == b2Shape::e_polygon;
    const float depth = polygons ? CoreDepth(shapeA, xfA, shapeB, xfB) : 0;
    if (polygons && depth > safety) {
        state.overlap = true;
        state.margin = radii + depth;
    } else if (polygons && -depth > radii + kOverlapSlack + safety) {
        state.overlap = false;
        state.margin = -depth - radii - kOverlapSlack;
    } else {
        b2DistanceInput input;
        input.proxyA.Set(&shapeA, 0);
        input.proxyB.Set(&shapeB, 0);
        input.transformA = xfA;
        input.transformB = xfB;
        // The distance of the cores; the radii are taken off below exactly as b2Distance does it.
        input.useRadii = false;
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
        const float core = output.distance;
        const float distance = core > radii && core > b2_epsilon ? core - radii : 0.0f;
        state.overlap = distance < kOverlapSlack;
        if (!state.overlap) {
            state.margin = distance - kOverlapSlack;
        } else {
            // Overlapping while the cores stay within the radii of each other.
            state.margin = depth > 0 ? radii + depth : radii - core;
        }
    }
    state.margin -= safety;
    state.atA = {pA.x, pA.y};
    state.atB = {pB.x, pB.y};
    state.angleA = a.GetBody()->GetAngle();
    state.angleB = b.GetBody()->GetAngle();
    return state.overlap;
}

// The answer of the pair's last exact test if it still holds (1 overlap, 0 apart), else -1.
int KnownOverlap(b2Fixture& a, float reachA, b2Fixture& b, float reachB, const detail::NearCollider& state) {
    if (state.margin <= 0) return -1;
    b2Body& bodyA = *a.GetBody();
    b2Body& bodyB = *b.GetBody();
    const b2Vec2 pA = bodyA.GetPosition(), pB = bodyB.GetPosition();
    const b2Vec2 dA(pA.x - state.atA.x, pA.y - state.atA.y), dB(pB.x - state.atB.x, pB.y - state.atB.y);
    const float moved =
        std::sqrt(dA.x * dA.x + dA.y * dA.y) + std::fabs(bodyA.GetAngle() - state.angleA) * reachA +
        std::sqrt(dB.x * dB.x + dB.y * dB.y) + std::fabs(bodyB.GetAngle() - state.angleB) * reachB;
    if (!(moved < state.margin)) return -1;
    return state.overlap ? 1 : 0;
}
}  // namespace

void Physics2D::FindOwnOverlaps() {
    // Box2D makes no contact between two non-dynamic bodies: the fixtures that moved or changed
    // this step are tested against their near_ colliders (those whose enlarged bounds meet theirs,
    // one of the two a trigger). A pair where both moved is tested once, from the lower id. A pair
    // whose shapes have moved less, since its last exact test, than the gap or the depth that test
    // found keeps its answer; the others get a bounds check, then the exact test.
    for (Collider2D* c : moved_) {
        b2Fixture* f = c->fixture_;
        if (!f || c->proxy_ < 0) continue;
        const b2AABB& box = f->GetAABB(0);
        for (detail::NearCollider& n : c->near_) {
            Collider2D* other = n.other;
            if (other->scanStamp_ == stamp_ && other->id_ < c->id_) continue;
            b2Fixture* of = other->fixture_;
            // Each side keeps what its own last test of the pair found (a result stays good for as
            // long as the poses it was found at allow, whoever tested since); Box2D's shape A is
            // the lower id's, so both sides' search states are the same kind.
            detail::NearCollider* state = &n;
            const bool mineFirst = c->id_ < other->id_;
            Collider2D& first = mineFirst ? *c : *other;
            Collider2D& second = mineFirst ? *other : *c;
            int known = KnownOverlap(*first.fixture_, first.reach_, *second.fixture_, second.reach_, *state);
            if (known < 0) {
                const b2AABB& otherBox = of->GetAABB(0);
                if (!BoundsMeet(box, otherBox)) {
                    // Apart by at least the gap between the bounds.
                    state->overlap = false;
                    state->margin = BoundsGap(box, otherBox) - kOverlapSlack - kMarginSafety;
                    const b2Vec2 pA = first.fixture_->GetBody()->GetPosition();
                    const b2Vec2 pB = second.fixture_->GetBody()->GetPosition();
                    state->atA = {pA.x, pA.y};
                    state->atB = {pB.x, pB.y};
                    state->angleA = first.fixture_->GetBody()->GetAngle();
                    state->angleB = second.fixture_->GetBody()->GetAngle();
                    known = 0;
                } else {
                    known = ShapesOverlap(*first.fixture_, *second.fixture_, *state) ? 1 : 0;
                }
            }
            if (!known) continue;
            Pair& p = PairAt(n.pair, *c, *other);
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
        e.a = p.a;
        e.b = p.b;
        e.lifeA = p.a->life_.get();
        e.lifeB = p.b->life_.get();
        e.key = p.key;
        e.phase = phase;
        e.trigger = trigger;
        const unsigned hook = HookBit(trigger, static_cast<std::uint8_t>(phase));
        e.quietA = !Listens(*p.a, hook);
        e.quietB = !Listens(*p.b, hook);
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
    // Queued events may name `c` after it is gone (a callback may destroy it): its lifeline stays
    // readable until the dispatch ends.
    native_->keptLives.push_back(c.life_);
    const std::size_t firstPending = dispatching_ ? current_ + 1 : events.size();
    std::vector<std::uint64_t>& unannounced = native_->unannounced;
    unannounced.clear();
    for (std::size_t i = firstPending; i < events.size(); ++i) {
        Event& e = events[i];
        if (e.cancelled || (e.a != &c && e.b != &c)) continue;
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
                e.a = p.a;
                e.b = p.b;
                e.lifeA = p.a->life_.get();
                e.lifeB = p.b->life_.get();
                e.key = p.key;
                e.phase = Phase::Exit;
                e.trigger = p.trigger;
                const unsigned hook = HookBit(p.trigger, static_cast<std::uint8_t>(Phase::Exit));
                e.quietA = !Listens(*p.a, hook);
                e.quietB = !Listens(*p.b, hook);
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

bool Physics2D::Listens(const Collider2D& c, unsigned hook) {
    for (const auto& component : c.GetObject().Components()) {
        if (component->contactHooks_ & hook) return true;
    }
    return false;
}

void Physics2D::Dispatch(std::size_t from) {
    const bool outer = dispatching_;
    const std::size_t outerCurrent = current_;
    dispatching_ = true;
    if (!outer) callbackRan_ = false;
    // The list may grow while it is delivered (Exits of colliders disabled by a callback).
    for (std::size_t i = from; i < native_->events.size(); ++i) {
        const Event& e = native_->events[i];
        if (!callbackRan_ && e.quietA && e.quietB) continue;  // nobody to tell on either side
        current_ = i;
        Deliver(i, true);
        Deliver(i, false);
    }
    dispatching_ = outer;
    current_ = outerCurrent;
    if (!outer) native_->keptLives.clear();
}

void Physics2D::Deliver(std::size_t index, bool sideA) {
    // Callbacks may disable, destroy or create colliders and objects: the event list can grow (so
    // it is read by index) and either collider can go; both are checked before every call.
    const auto live = [&](Collider2D*& self, Collider2D*& other) {
        const Event& e = native_->events[index];
        if (e.cancelled) return false;
        Collider2D* a = e.lifeA->alive ? e.a : nullptr;
        Collider2D* b = e.lifeB->alive ? e.b : nullptr;
        self = sideA ? a : b;
        other = sideA ? b : a;
        return self && other;
    };
    // Nobody on that side listened when the event was queued, and no callback has run since.
    if (!callbackRan_ && (sideA ? native_->events[index].quietA : native_->events[index].quietB)) return;
    Collider2D* self = nullptr;
    Collider2D* other = nullptr;
    if (!live(self, other)) return;
    Object& object = self->GetObject();
    // Components whose type declares no hook for this event are passed over.
    const Event& first = native_->events[index];
    const unsigned hook = HookBit(first.trigger, static_cast<std::uint8_t>(first.phase));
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
        callbackRan_ = true;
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
