#pragma once
// Animation state machines, clips and animation events: the module's main header.
//
//   { "type": "Animator", "controller": "tengu" }            // assets/animators/tengu.json
//
//   animator->SetTrigger("Tengu_Turned");
//   animator->SetBool("Turned", true);
//   if (status->IsInState("BallStatus_Water")) ...
//
// The machine runs in the frame's animation phase (AnimationSystem, after routines and tweens, before
// LateUpdate). Transitions are looked for at the start of that step and wherever an exit time falls
// within it: a trigger set in Update is taken in the same frame, so LateUpdate already sees the new
// state; two triggers set together take two frames. A trigger stays set until a transition uses it.
// A transition with a duration keeps its source as the current state until the duration is over
// (both states play and fire their events meanwhile), then switches; nothing is blended.
// Events of the clips call methods by name on the components of the animator's own object
// (Object::SendMessage); an event's exception is reported to World::Errors and play goes on.
//
// Time: game time (time scale 0 freezes the machine: no transitions, no events), or real time with
// updateMode UnscaledTime, for what must play while the game is paused. Disabling the component
// pauses it where it is; deactivating its object resets it: parameters back to their defaults and,
// once active again, a fresh start in the default state.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorBinding.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

/// Registers Animator and the animatable properties of the object itself (transform, active).
void RegisterAnimTypes();

/// The name of a controller in the animators folder ("tengu" for tengu.json). In a scene file it is
/// checked while the file loads, against the reader's AnimatorLibrary service when it has one: the controller
/// must load and its curves' paths, components and events' methods must exist on the object.
struct AnimatorControllerName {
    std::string name;

    AnimatorControllerName() = default;
    AnimatorControllerName(std::string n) : name(std::move(n)) {}  // NOLINT: reads like a string
    AnimatorControllerName(const char* n) : name(n) {}             // NOLINT
    bool operator==(const AnimatorControllerName&) const = default;
};

template <>
struct FieldCodec<AnimatorControllerName> {
    static void Read(const JsonValue& j, AnimatorControllerName& v, const ReadScope& s);
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::array<std::pair<AnimatorUpdateMode, const char*>, 2> values{{
        {AnimatorUpdateMode::Normal, "Normal"},
        {AnimatorUpdateMode::UnscaledTime, "UnscaledTime"},
    }};
};

class Animator final : public Component {
public:
    AnimatorControllerName controller;  ///< read once, when the animator binds (its first Awake)
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    static void Reflect(Reflector<Animator>& r);

    /// Binds: loads the controller, resolves its clips against this object (problems go to
    /// World::ReportError with the file and JSON path; what failed is left out) and joins the world's
    /// AnimationSystem.
    void Awake() override;
    void OnDisable() override;

    /// Sets a trigger; it stays set until a transition uses it. An unknown name is reported once.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    /// The bool's value; false for an unknown name (reported once).
    bool GetBool(std::string_view name) const;

    /// The current state of layer 0: during a transition with a duration, still its source.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view name) const { return GetCurrentStateName() == name; }
    /// True while a transition with a duration runs; the target is then GetNextStateName().
    bool IsInTransition() const { return inTransition_; }
    const std::string& GetNextStateName() const;
    /// Time in the current state in lengths of its clip: 0.5 half way, 2.25 in its third loop.
    float GetNormalizedTime() const;
    /// The bound controller, or nullptr (none named, failed to load, or not bound yet).
    const AnimatorController* Controller() const { return controller_; }

private:
    friend class AnimationSystem;

    struct Playing {
        int state = -1;
        double time = 0;  ///< clip seconds since the state began
    };

    void EnsureBound() const;
    void Bind();
    void ReportOnce(std::string_view name, const char* problem) const;
    int Parameter(std::string_view name, AnimatorParameterKind kind) const;
    void Reset();

    /// Runs the machine for `dt` seconds; returns early when an event or setter switched it off.
    void Step(double dt);
    const AnimatorTransition* FindTransition() const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    double NormalizedTime(const Playing& p) const;
    /// Seconds of this step until the nearest exit time ahead whose transition could then fire.
    double SecondsToNextExit(double& snapTo) const;
    bool Take(const AnimatorTransition& t);
    bool Enter(Playing& p, int state);
    bool Advance(Playing& p, double seconds, double snapTo);
    bool FireEvent(const AnimationEvent& e, const detail::BoundClip* bound);
    void Apply();

    mutable bool bindTried_ = false;
    mutable std::vector<std::string> reported_;  // unknown parameter names already reported
    const AnimatorController* controller_ = nullptr;
    detail::AnimatorBinding binding_;
    std::vector<bool> params_;
    Playing current_;
    Playing next_;
    bool inTransition_ = false;
    double transitionLeft_ = 0;
    bool needsEntry_ = true;
    std::uint64_t generation_ = 0;  // changes when the machine is switched off or reset mid-step
    int appliedState_ = -1;
    float appliedTime_ = -1;
};

}  // namespace engine
