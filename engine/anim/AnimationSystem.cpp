#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"

namespace engine {

AnimatorLibrary* AnimationSystem::Library() const {
    if (library_) return library_;
    return world_ ? world_->Service<AnimatorLibrary>() : nullptr;
}

std::size_t AnimationSystem::Count() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](const Handle<Animator>& a) { return a.Get(); }));
}

void AnimationSystem::Add(Animator& animator) {
    animators_.push_back(animator.Ref<Animator>());
}

void AnimationSystem::Animate(World& world) {
    const double scaled = world.time.deltaTime;
    // Real time, but a stall (the app in the background, a debugger) counts as one long frame at most.
    const double unscaled = std::min(world.time.unscaledDeltaTime, world.time.maximumDeltaTime);
    // Index loop: events may bind new animators (appended; they play from the next frame).
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].Get();
        if (!a || !a->IsActiveAndEnabled() || !a->Controller()) continue;
        const double dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled;
        if (dt <= 0) continue;  // paused: nothing moves, nothing fires, triggers wait
        a->Step(dt);
    }
    std::erase_if(animators_, [](const Handle<Animator>& a) { return !a.Get(); });
}

}  // namespace engine
