#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"

namespace engine {

void RegisterTweenTypes() {}

namespace Tweens {

namespace {

// The system a new tween goes to; logs why there is none.
TweenSystem* Starting(World* world) {
    if (!world) {
        Log::Error("tween not started: no world is running");
        return nullptr;
    }
    TweenSystem* system = SystemOf(*world);
    if (!system) Log::Error("tween not started: the world has no TweenSystem");
    return system;
}

}  // namespace

TweenSystem* SystemOf(World& world) {
    return world.GetSystem<TweenSystem>();
}

Tween Move(World& world, Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(&world);
    return s ? s->Move(transform, to, duration) : Tween{};
}
Tween Move(Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(World::Current());
    return s ? s->Move(transform, to, duration) : Tween{};
}

Tween MoveLocal(World& world, Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(&world);
    return s ? s->MoveLocal(transform, to, duration) : Tween{};
}
Tween MoveLocal(Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(World::Current());
    return s ? s->MoveLocal(transform, to, duration) : Tween{};
}

Tween MoveLocalX(World& world, Transform& transform, float x, float duration) {
    auto* s = Starting(&world);
    return s ? s->MoveLocalX(transform, x, duration) : Tween{};
}
Tween MoveLocalX(Transform& transform, float x, float duration) {
    auto* s = Starting(World::Current());
    return s ? s->MoveLocalX(transform, x, duration) : Tween{};
}

Tween RotateLocal(World& world, Transform& transform, float degrees, float duration) {
    auto* s = Starting(&world);
    return s ? s->RotateLocal(transform, degrees, duration) : Tween{};
}
Tween RotateLocal(Transform& transform, float degrees, float duration) {
    auto* s = Starting(World::Current());
    return s ? s->RotateLocal(transform, degrees, duration) : Tween{};
}

Tween Color(World& world, const TweenTarget& target, std::function<engine::Color()> get,
            std::function<void(engine::Color)> set, engine::Color to, float duration) {
    auto* s = Starting(&world);
    return s ? s->Color(target, std::move(get), std::move(set), to, duration) : Tween{};
}
Tween Color(const TweenTarget& target, std::function<engine::Color()> get,
            std::function<void(engine::Color)> set, engine::Color to, float duration) {
    auto* s = Starting(World::Current());
    return s ? s->Color(target, std::move(get), std::move(set), to, duration) : Tween{};
}

Tween Float(World& world, const TweenTarget& target, std::function<float()> get,
            std::function<void(float)> set, float to, float duration) {
    auto* s = Starting(&world);
    return s ? s->Float(target, std::move(get), std::move(set), to, duration) : Tween{};
}
Tween Float(const TweenTarget& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
    auto* s = Starting(World::Current());
    return s ? s->Float(target, std::move(get), std::move(set), to, duration) : Tween{};
}

int Kill(World& world, const TweenTarget& target, bool complete) {
    auto* s = SystemOf(world);
    return s ? s->Kill(target, complete) : 0;
}
int Kill(const TweenTarget& target, bool complete) {
    World* world = World::Current();
    return world ? Kill(*world, target, complete) : 0;
}

bool IsTweening(World& world, const TweenTarget& target) {
    auto* s = SystemOf(world);
    return s && s->IsTweening(target);
}
bool IsTweening(const TweenTarget& target) {
    World* world = World::Current();
    return world && IsTweening(*world, target);
}

}  // namespace Tweens
}  // namespace engine
