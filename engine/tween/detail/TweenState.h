#pragma once
// Inside the tween module: the state of one running tween, shared by the system that owns it and
// the weak handles given out. Values are reached through an accessor per kind (ValueTween below).
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

namespace engine {
class World;
}

namespace engine::detail {

class TweenState {
public:
    TweenState(World& world, TweenTarget target, float duration);
    virtual ~TweenState() = default;
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;

    World& world;
    TweenTarget target;
    float duration;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1 = for ever
    bool autoKill = true;
    std::function<void()> onComplete;

    bool started = false;   // start value captured (the delay is over)
    bool finished = false;  // every loop played, or completed by hand
    bool killed = false;    // removed at the next tween phase; final
    bool playing = true;

    /// Advances to the world's current game time; completes the tween when its time is up.
    void Step();
    /// Jumps to the end value, marks finished (killed as well with auto-kill or `kill`) and calls
    /// on-complete. Does nothing on a finished, killed or orphaned tween.
    void Finish(bool kill);
    void Restart();
    void Rewind();
    void Pause();
    void Play();
    /// Not killed, not finished, target alive.
    bool Running() const { return !killed && !finished && target.Alive(); }
    /// Reports a failure of a getter, setter or callback to the world and kills the tween.
    void Fail(const char* what);

protected:
    virtual void CaptureStart() = 0;
    /// Sets the value at eased progress `e` (0 = start value exactly, 1 = end value).
    virtual void Apply(float e) = 0;
    virtual void ApplyEnd() = 0;

private:
    double Clock() const;  // game seconds since the (re)start, delay included
    double startTime_ = 0;
    double pausedClock_ = 0;
};

/// A tween of one value of type V reached through `Access` (Get() / Set(V)).
template <class V, class Access>
class ValueTween final : public TweenState {
public:
    ValueTween(World& world, TweenTarget target, Access access, V to, float duration)
        : TweenState(world, std::move(target), duration), access_(std::move(access)), to_(to) {}

protected:
    void CaptureStart() override { from_ = access_.Get(); }
    void Apply(float e) override { access_.Set(math::Lerp(from_, to_, e)); }
    void ApplyEnd() override { access_.Set(to_); }

private:
    Access access_;
    V from_{};
    V to_;
};

}  // namespace engine::detail
