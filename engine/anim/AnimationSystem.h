#pragma once
// The world system that runs every Animator of a world in the frame's animation phase (after routines
// and tweens, before LateUpdate), in the order the animators were bound.
#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace engine {

class Animator;
class AnimatorLibrary;

class AnimationSystem final : public WorldSystem {
public:
    /// Add once per world at set-up: world.AddSystem<AnimationSystem>(&library). Without a library the
    /// animators load from the world's AnimatorLibrary service. The library must outlive the world.
    explicit AnimationSystem(AnimatorLibrary* library = nullptr) : library_(library) {}

    /// Where this world's animators read their controllers; may be nullptr.
    AnimatorLibrary* Library() const;
    /// Animators bound to this system and not destroyed yet.
    std::size_t Count() const;

    void Attached(World& world) override { world_ = &world; }
    void Animate(World& world) override;

private:
    friend class Animator;
    void Add(Animator& animator);

    AnimatorLibrary* library_;
    World* world_ = nullptr;
    std::vector<Handle<Animator>> animators_;
};

}  // namespace engine
