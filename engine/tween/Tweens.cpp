/*
 * Free functions that find the right TweenSystem and pass the call on to it. The overloads without
 * a world take it from the target's object; the others use the world given. Starting a tween goes
 * through Starting, which logs why no system was found, and the caller then gets an empty handle
 * that is harmless to chain on. Kill and IsTweening look the system up quietly, since having
 * nothing to stop or find is a normal answer.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"

namespace engine {

void RegisterTweenTypes() {}

namespace Tweens {

namespace {

// The world a target belongs to: that of its object (none for shared resources and for objects
// outside every world).
World* WorldOf(const TweenTarget& target) {
    // Alive is asked first because the object pointer must not be followed once the object is
    // destroyed.
    const Object* object = target.Alive() ? target.GetObject() : nullptr;
    return object ? object->GetWorld() : nullptr;
}

// The system a new tween goes to; logs why there is none.
TweenSystem* Starting(World* world) {
    if (!world) {
        Log::Error("tween not started: its target is in no world");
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

// The tween is stored in the given world and runs on its clock. A later Kill or IsTweening without
// a world finds it only if the transform's object is in that same world.
Tween Move(World& world, Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(&world);
    return s ? s->Move(transform, to, duration) : Tween{};
}
Tween Move(Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(transform.GetObject().GetWorld());
    return s ? s->Move(transform, to, duration) : Tween{};
}

Tween MoveLocal(World& world, Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(&world);
    return s ? s->MoveLocal(transform, to, duration) : Tween{};
}
Tween MoveLocal(Transform& transform, Vec3 to, float duration) {
    auto* s = Starting(transform.GetObject().GetWorld());
    return s ? s->MoveLocal(transform, to, duration) : Tween{};
}

Tween MoveLocalX(World& world, Transform& transform, float x, float duration) {
    auto* s = Starting(&world);
    return s ? s->MoveLocalX(transform, x, duration) : Tween{};
}
Tween MoveLocalX(Transform& transform, float x, float duration) {
    auto* s = Starting(transform.GetObject().GetWorld());
    return s ? s->MoveLocalX(transform, x, duration) : Tween{};
}

Tween RotateLocal(World& world, Transform& transform, float degrees, float duration) {
    auto* s = Starting(&world);
    return s ? s->RotateLocal(transform, degrees, duration) : Tween{};
}
Tween RotateLocal(Transform& transform, float degrees, float duration) {
    auto* s = Starting(transform.GetObject().GetWorld());
    return s ? s->RotateLocal(transform, degrees, duration) : Tween{};
}

// This overload is the one for shared resources such as a material: they belong to no object, so
// no world can be derived from them.
Tween Color(World& world, const TweenTarget& target, std::function<engine::Color()> get,
            std::function<void(engine::Color)> set, engine::Color to, float duration) {
    auto* s = Starting(&world);
    return s ? s->Color(target, std::move(get), std::move(set), to, duration) : Tween{};
}
Tween Color(const TweenTarget& target, std::function<engine::Color()> get,
            std::function<void(engine::Color)> set, engine::Color to, float duration) {
    // A shared or already destroyed target yields no world here, so an error is logged and the
    // handle is empty.
    auto* s = Starting(WorldOf(target));
    return s ? s->Color(target, std::move(get), std::move(set), to, duration) : Tween{};
}

Tween Float(World& world, const TweenTarget& target, std::function<float()> get,
            std::function<void(float)> set, float to, float duration) {
    auto* s = Starting(&world);
    return s ? s->Float(target, std::move(get), std::move(set), to, duration) : Tween{};
}
Tween Float(const TweenTarget& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
    auto* s = Starting(WorldOf(target));
    return s ? s->Float(target, std::move(get), std::move(set), to, duration) : Tween{};
}

int Kill(World& world, const TweenTarget& target, bool complete) {
    auto* s = SystemOf(world);
    return s ? s->Kill(target, complete) : 0;
}
int Kill(const TweenTarget& target, bool complete) {
    World* world = WorldOf(target);
    // For a shared resource this returns 0 even while a tween runs on it; pass the world to reach
    // that tween.
    return world ? Kill(*world, target, complete) : 0;
}

bool IsTweening(World& world, const TweenTarget& target) {
    auto* s = SystemOf(world);
    return s && s->IsTweening(target);
}
bool IsTweening(const TweenTarget& target) {
    World* world = WorldOf(target);
    // As with Kill, a shared resource has no world of its own, so the answer is false unless the
    // caller names the world.
    return world && IsTweening(*world, target);
}

}  // namespace Tweens
}  // namespace engine
