/*
 * Builds tweens, keeps them in one list and steps them once per AfterRoutines call. A starting
 * method pairs a target with an accessor that reads and writes one value, wraps both in a state
 * and returns a weak handle to it, while tweens_ holds the owning pointer. Killing only sets a
 * flag on the state; the sweep at the end of AfterRoutines takes it off the list.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/tween/detail/TweenState.h"

namespace engine {

namespace {

// Accessors of the values a tween can move. They hold the transform by pointer: the tween reaches
// them only while the transform's object is alive.
struct WorldPosition {
    Transform* t;
    Vec3 Get() const { return t->Position(); }
    void Set(Vec3 v) const { t->SetPosition(v); }
};
struct LocalPosition {
    Transform* t;
    Vec3 Get() const { return t->LocalPosition(); }
    void Set(Vec3 v) const { t->SetLocalPosition(v); }
};
struct LocalX {
    Transform* t;
    float Get() const { return t->LocalPosition().x; }
    // Reads the position afresh on each call, so y and z written by others since the last frame
    // survive: at (3, 5, 0), Set(10) gives (10, 5, 0).
    void Set(float x) const {
        Vec3 p = t->LocalPosition();
        p.x = x;
        t->SetLocalPosition(p);
    }
};
struct LocalRotation {
    Transform* t;
    float Get() const { return t->LocalRotation(); }
    void Set(float degrees) const { t->SetLocalRotation(degrees); }
};
// Gives a pair of std::functions the same Get/Set shape as the transform accessors, so Make
// handles both kinds alike.
template <class V>
struct Accessors {
    std::function<V()> get;
    std::function<void(V)> set;
    V Get() const { return get(); }
    void Set(V v) const { set(v); }
};

// V is deduced from `to`, and Access must read and write that type. A Transform passed as `target`
// converts to a target for that transform, so killing by the transform or by its whole object
// finds the tween.
template <class V, class Access>
std::shared_ptr<detail::TweenState> Make(World& world, TweenTarget target, Access access, V to,
                                         float duration) {
    return std::make_shared<detail::ValueTween<V, Access>>(world, std::move(target), std::move(access), to,
                                                           duration);
}

}  // namespace

TweenSystem::~TweenSystem() = default;

Tween TweenSystem::Add(std::shared_ptr<detail::TweenState> state) {
    Tween handle(state);
    tweens_.push_back(std::move(state));
    return handle;
}

Tween TweenSystem::Move(Transform& transform, Vec3 to, float duration) {
    return Add(Make(world_, transform, WorldPosition{&transform}, to, duration));
}

Tween TweenSystem::MoveLocal(Transform& transform, Vec3 to, float duration) {
    return Add(Make(world_, transform, LocalPosition{&transform}, to, duration));
}

Tween TweenSystem::MoveLocalX(Transform& transform, float x, float duration) {
    return Add(Make(world_, transform, LocalX{&transform}, x, duration));
}

Tween TweenSystem::RotateLocal(Transform& transform, float degrees, float duration) {
    return Add(Make(world_, transform, LocalRotation{&transform}, degrees, duration));
}

Tween TweenSystem::Color(const TweenTarget& target, std::function<engine::Color()> get,
                         std::function<void(engine::Color)> set, engine::Color to, float duration) {
    // Checked here because calling an empty std::function throws std::bad_function_call, which
    // would otherwise surface only when the tween is stepped.
    if (!get || !set) {
        Log::Error("colour tween on {} not started: it needs both a getter and a setter", target.Describe());
        return {};
    }
    return Add(Make(world_, target, Accessors<engine::Color>{std::move(get), std::move(set)}, to, duration));
}

Tween TweenSystem::Float(const TweenTarget& target, std::function<float()> get,
                         std::function<void(float)> set, float to, float duration) {
    if (!get || !set) {
        Log::Error("float tween on {} not started: it needs both a getter and a setter", target.Describe());
        return {};
    }
    return Add(Make(world_, target, Accessors<float>{std::move(get), std::move(set)}, to, duration));
}

int TweenSystem::KillMatching(const std::function<bool(const detail::TweenState&)>& match, bool complete) {
    // Collect first: completion callbacks may add tweens (left alone) or kill some of these.
    std::vector<std::shared_ptr<detail::TweenState>> doomed;
    for (const auto& s : tweens_) {
        if (!s->killed && s->target.Alive() && match(*s)) doomed.push_back(s);
    }
    int stopped = 0;
    for (const auto& s : doomed) {
        // The callback of an earlier tween in this list may have killed this one; it is then not
        // counted here.
        if (s->killed) continue;
        // If an earlier callback destroyed the target, Finish writes no value and calls nothing,
        // but the tween still counts as stopped.
        if (complete) s->Finish(true);
        s->killed = true;
        ++stopped;
    }
    return stopped;
}

int TweenSystem::Kill(const TweenTarget& target, bool complete) {
    // The argument is the query, so the order matters: a whole-object query finds tweens on its
    // transform, but a transform query does not find tweens on the whole object.
    return KillMatching([&](const detail::TweenState& s) { return s.target.Matches(target); }, complete);
}

bool TweenSystem::IsTweening(const TweenTarget& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& s) { return s->Running() && s->target.Matches(target); });
}

std::size_t TweenSystem::Count() const {
    // Killed tweens stay in tweens_ until the next sweep, so its size would count too many.
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->killed && s->target.Alive(); }));
}

void TweenSystem::AfterRoutines(World&) {
    // Index loop over the tweens present now: callbacks may add tweens (played from the next frame)
    // and kill any; killed ones are swept afterwards.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<detail::TweenState> s = tweens_[i];  // keeps it alive through callbacks
        try {
            s->Step();
        } catch (const std::exception& e) {
            // Marks only this tween as killed and reports the error; the loop goes on with the
            // others.
            s->Fail(e.what());
        }
    }
    // Nothing else shrinks tweens_, which keeps every index below `count` valid during the loop
    // even when callbacks kill tweens.
    std::erase_if(tweens_, [](const auto& s) { return s->killed || !s->target.Alive(); });
}

}  // namespace engine
