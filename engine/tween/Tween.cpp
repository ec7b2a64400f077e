/*
 * Forwards calls on a tween handle to the shared state that the tween system owns. Locking the
 * weak pointer holds the state for the length of the call; once the state is gone, setters and
 * controls do nothing. Setters return a copy of the handle, so a whole chain works on one state.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/detail/TweenState.h"

namespace engine {

Tween Tween::SetEase(Ease ease) const {
    if (auto s = Lock()) s->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (auto s = Lock()) s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetLoops(int loops) const {
    if (auto s = Lock()) s->loops = loops == -1 || loops >= 1 ? loops : 1;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (auto s = Lock()) s->autoKill = autoKill;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (auto s = Lock()) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    auto s = Lock();
    if (!s) return;
    // On a tween that has already finished this only marks it killed, so on-complete does not run
    // a second time.
    if (complete) s->Finish(true);
    s->killed = true;
}

void Tween::Complete() const {
    if (auto s = Lock()) s->Finish(false);
}

void Tween::Restart() const {
    if (auto s = Lock()) s->Restart();
}

void Tween::Rewind() const {
    if (auto s = Lock()) s->Rewind();
}

void Tween::Pause() const {
    if (auto s = Lock()) s->Pause();
}

void Tween::Play() const {
    if (auto s = Lock()) s->Play();
}

bool Tween::IsActive() const {
    auto s = Lock();
    return s && !s->killed && s->target.Alive();
}

bool Tween::IsPlaying() const {
    auto s = Lock();
    return s && s->Running() && s->playing;
}

bool Tween::IsComplete() const {
    auto s = Lock();
    return s && !s->killed && s->finished && s->target.Alive();
}

Until Tween::Finished() const {
    // Captures the weak pointer, so a waiting routine does not keep the tween alive; a state that
    // is gone ends the wait.
    return Until([state = state_] {
        auto s = state.lock();
        return !s || !s->Running();
    });
}

}  // namespace engine
