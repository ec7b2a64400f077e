#pragma once
// A handle to one tween: set it up by chaining, control it later. The handle is weak: it may be
// kept after the tween has ended (or its world is gone); every call then does nothing and every
// question answers false.
//
//   Tweens::MoveLocalX(slider, -2000, 0.5f).SetEase(Ease::OutQuart).OnComplete([this] { Settle(); });
#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
class TweenState;
}

class Tween {
public:
    /// An empty handle (what a tween that could not be started returns).
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    // --- Set-up (chainable; each returns a copy of this handle) ---------------------------------
    /// The easing curve; OutQuad unless set.
    Tween SetEase(Ease ease) const;
    /// Game seconds to wait before the tween starts and captures its start value (negative = 0).
    /// Played once, before the first loop.
    Tween SetDelay(float seconds) const;
    /// How many times it plays: 1 (default), n, or -1 for ever. Each loop restarts from the start
    /// value. 0 and other negative counts play once.
    Tween SetLoops(int loops) const;
    /// On (default): the tween is removed when it completes. Off: it stays, finished, and can be
    /// restarted or rewound until it is killed.
    Tween SetAutoKill(bool autoKill) const;
    /// Called once when the last loop ends, or on Complete / Kill(true). Not called when the tween is
    /// killed without completing or when its target is destroyed. May start and kill tweens and
    /// destroy objects.
    Tween OnComplete(std::function<void()> callback) const;

    // --- Control ------------------------------------------------------------------------------
    /// Stops the tween where it is; with `complete`, first jumps to the end value and calls on-complete.
    void Kill(bool complete = false) const;
    /// Jumps to the end value and calls on-complete (kept afterwards if auto-kill is off).
    void Complete() const;
    /// Plays again from the beginning (delay included) from the captured start value.
    void Restart() const;
    /// Puts the target back to the captured start value and pauses at the beginning.
    void Rewind() const;
    void Pause() const;
    void Play() const;

    // --- Questions ----------------------------------------------------------------------------
    /// Not killed and its target still alive (a finished tween kept by SetAutoKill(false) counts).
    bool IsActive() const;
    /// Active, not finished and not paused (waiting out its delay counts as playing).
    bool IsPlaying() const;
    /// Finished all its loops (or completed by hand) and not killed.
    bool IsComplete() const;
    /// For routines: `co_await tween.Finished();` resumes once the tween has completed or stopped.
    Until Finished() const;

private:
    std::shared_ptr<detail::TweenState> Lock() const { return state_.lock(); }
    std::weak_ptr<detail::TweenState> state_;
};

}  // namespace engine
