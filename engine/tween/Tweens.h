#pragma once
// Tweens and eases: the module's main header.
//
//   engine::Tweens::Move(ball.transform, hole.transform.Position(), 0.15f).SetEase(Ease::InOutSine);
//   engine::Tweens::RotateLocal(transform, -360, speed).SetEase(Ease::Linear).SetLoops(-1);
//   engine::Tweens::Kill(gameObject);  // every tween on the object, its transform and components
//
// Each function reaches the TweenSystem of the world given, or of the world the target's object is
// in. Without such a world or system, starting a tween logs an error and returns an empty handle;
// Kill and IsTweening do nothing.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

/// The tween module has no component types; kept so the app wires every module the same way.
void RegisterTweenTypes();

namespace Tweens {

/// The tween system of `world`, or nullptr when it has none.
TweenSystem* SystemOf(World& world);

/// World position to `to` over `duration` game seconds.
Tween Move(World& world, Transform& transform, Vec3 to, float duration);
Tween Move(Transform& transform, Vec3 to, float duration);
/// Local position to `to`.
Tween MoveLocal(World& world, Transform& transform, Vec3 to, float duration);
Tween MoveLocal(Transform& transform, Vec3 to, float duration);
/// Local x to `x`; y and z are left alone.
Tween MoveLocalX(World& world, Transform& transform, float x, float duration);
Tween MoveLocalX(Transform& transform, float x, float duration);
/// Local rotation about z to `degrees`, numerically, not the shortest way.
Tween RotateLocal(World& world, Transform& transform, float degrees, float duration);
Tween RotateLocal(Transform& transform, float degrees, float duration);
/// A colour through a getter and a setter, called only while `target` is alive.
Tween Color(World& world, const TweenTarget& target, std::function<engine::Color()> get,
            std::function<void(engine::Color)> set, engine::Color to, float duration);
Tween Color(const TweenTarget& target, std::function<engine::Color()> get,
            std::function<void(engine::Color)> set, engine::Color to, float duration);
/// Any float through a getter and a setter, called only while `target` is alive.
Tween Float(World& world, const TweenTarget& target, std::function<float()> get,
            std::function<void(float)> set, float to, float duration);
Tween Float(const TweenTarget& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);

/// Stops every tween on `target` (an object: also those on its transform and components); with
/// `complete`, each jumps to its end value and calls its on-complete first. Returns how many.
int Kill(World& world, const TweenTarget& target, bool complete = false);
int Kill(const TweenTarget& target, bool complete = false);
/// True while a tween on `target` is running or waiting out its delay.
bool IsTweening(World& world, const TweenTarget& target);
bool IsTweening(const TweenTarget& target);

}  // namespace Tweens
}  // namespace engine
