#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

bool Routine::await_suspend(HandleType parent) {
    auto& child = handle_.promise();
    child.parent = parent;
    child.world = parent.promise().world;
    handle_.resume();                  // the nested routine runs at once up to its first wait
    if (handle_.done()) return false;  // finished without waiting: the parent goes straight on
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = Release();
    awaitingParent_ = parent;
    return true;
}

void Routine::await_resume() {
    // The nested routine either finished at once (still owned here) or was parked in the parent's
    // promise while it waited and has finished since.
    HandleType finished = handle_ ? std::exchange(handle_, {}) : HandleType{};
    if (!finished && awaitingParent_) finished = std::exchange(awaitingParent_.promise().child, {});
    awaitingParent_ = {};
    if (!finished) return;
    auto error = finished.promise().error;
    finished.destroy();
    if (error) std::rethrow_exception(error);
}

void Wait::await_suspend(Routine::HandleType h) const {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::GameTime;
    p.until = (p.world ? p.world->time.time : 0.0) + seconds;
}

void WaitRealtime::await_suspend(Routine::HandleType h) const {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::RealTime;
    p.until = (p.world ? p.world->time.unscaledTime : 0.0) + seconds;
}

void NextFrame::await_suspend(Routine::HandleType h) const {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Frame;
    p.frame = p.world ? p.world->time.frameCount : 0;
}

void Until::await_suspend(Routine::HandleType h) {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Condition;
    p.condition = std::move(condition);
}

}  // namespace engine
