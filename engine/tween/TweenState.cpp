#include "engine/tween/detail/TweenState.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/World.h"

namespace engine::detail {

namespace {
// Frame times are sums of float deltas; this keeps a 0.5 s tween on 1/60 s frames ending on frame 30.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

TweenState::TweenState(World& w, TweenTarget t, float d)
    : world(w), target(std::move(t)), duration(std::max(d, 0.0f)), startTime_(w.time.time) {}

double TweenState::Clock() const {
    return playing ? world.time.time - startTime_ : pausedClock_;
}

void TweenState::Step() {
    if (killed || finished || !playing) return;
    if (!target.Alive()) {
        killed = true;  // the target is gone: stop without a word
        return;
    }
    const double position = Clock() - delay;
    if (position < -kTimeTolerance) return;
    if (!started) {
        CaptureStart();
        started = true;
    }
    if (loops >= 0 && position + kTimeTolerance >= static_cast<double>(duration) * loops) {
        Finish(false);
        return;
    }
    if (duration <= 0) {  // endless loops of nothing: hold the end value
        ApplyEnd();
        return;
    }
    const double loop = std::floor((position + kTimeTolerance) / duration);
    const double inLoop = std::clamp(position - loop * duration, 0.0, static_cast<double>(duration));
    Apply(Evaluate(ease, static_cast<float>(inLoop / duration)));
}

void TweenState::Finish(bool kill) {
    if (killed) return;
    if (finished || !target.Alive()) {
        killed = kill || !target.Alive();
        return;
    }
    // Flags first: the setter and the callback may reach this tween again (Kill on its own target).
    finished = true;
    killed = kill || autoKill;
    try {
        ApplyEnd();
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    if (!onComplete) return;
    const auto callback = onComplete;  // the callback may replace onComplete while it runs
    try {
        callback();
    } catch (const std::exception& e) {
        Fail((std::string("on-complete failed: ") + e.what()).c_str());
    }
}

void TweenState::Restart() {
    if (killed || !target.Alive()) return;
    finished = false;
    playing = true;
    startTime_ = world.time.time;
    if (!started) return;
    try {
        Apply(0);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TweenState::Rewind() {
    if (killed || !target.Alive()) return;
    finished = false;
    playing = false;
    pausedClock_ = 0;
    if (!started) return;
    try {
        Apply(0);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TweenState::Pause() {
    if (killed || !playing) return;
    pausedClock_ = Clock();
    playing = false;
}

void TweenState::Play() {
    if (killed || playing) return;
    startTime_ = world.time.time - pausedClock_;
    playing = true;
}

void TweenState::Fail(const char* what) {
    killed = true;
    world.ReportError("tween on " + target.Describe() + ": " + what);
}

}  // namespace engine::detail
