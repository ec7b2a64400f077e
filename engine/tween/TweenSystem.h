#pragma once
// The world system that owns and plays the tweens of a world, in the frame's tween phase (after
// routines, before animators), on game time: at time scale 0 nothing moves.
//
// Timing: a tween's clock is the world's game time from the moment it is created, like a routine's
// Wait. A 0.5 s tween made in some frame's Update reaches its end value 30 frames of 1/60 s later;
// the start value is read in the first tween phase after the delay has run out.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

namespace detail {
class TweenState;
}

class TweenSystem final : public WorldSystem {
public:
    /// Add once per world at set-up: world.AddSystem<TweenSystem>(world).
    explicit TweenSystem(World& world) : world_(world) {}
    ~TweenSystem() override;

    /// The world position of `transform` to `to` over `duration` game seconds.
    Tween Move(Transform& transform, Vec3 to, float duration);
    /// The local position (relative to the parent).
    Tween MoveLocal(Transform& transform, Vec3 to, float duration);
    /// The local x only; y and z stay free for anything else to change meanwhile.
    Tween MoveLocalX(Transform& transform, float x, float duration);
    /// The local rotation about z in degrees, numerically (0 to -360 is one full clockwise turn).
    Tween RotateLocal(Transform& transform, float degrees, float duration);
    /// A colour reached through `get` / `set` (a sprite's colour, a graphic's, a material's); they are
    /// called only while `target` is alive, so they may hold it by reference. Empty accessors: an
    /// error is logged and an empty handle returned.
    Tween Color(const TweenTarget& target, std::function<engine::Color()> get,
                std::function<void(engine::Color)> set, engine::Color to, float duration);
    /// Any float reached through `get` / `set`, on the same terms as Color.
    Tween Float(const TweenTarget& target, std::function<float()> get, std::function<void(float)> set,
                float to, float duration);

    /// Stops every tween on `target` (see TweenTarget::Matches); with `complete`, each first jumps to
    /// its end value and calls its on-complete. Tweens started by those callbacks are left running.
    /// Returns how many tweens were stopped.
    int Kill(const TweenTarget& target, bool complete = false);
    /// True while a tween on `target` is running (waiting out its delay and paused count; finished
    /// and killed ones do not).
    bool IsTweening(const TweenTarget& target) const;
    /// Tweens held now, including finished ones kept by SetAutoKill(false).
    std::size_t Count() const;

    void AfterRoutines(World& world) override;

private:
    Tween Add(std::shared_ptr<detail::TweenState> state);
    int KillMatching(const std::function<bool(const detail::TweenState&)>& match, bool complete);

    World& world_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace engine
