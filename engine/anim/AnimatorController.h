#pragma once
// An animation state machine as data: parameters, states with clips, transitions. One layer.
// Read by AnimatorLibrary from assets/animators/<name>.json and shared by every Animator using it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterKind { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Trigger;
    bool defaultValue = false;  ///< bools only
};

/// Holds when the trigger is set, or when the bool equals `value`.
struct AnimatorCondition {
    int parameter = -1;
    bool value = true;
};

struct AnimatorTransition {
    int target = -1;
    std::vector<AnimatorCondition> conditions;  ///< all must hold; triggers among them are consumed
    std::optional<float> exitTime;  ///< normalised time of the source state from which it may fire
    float duration = 0;             ///< seconds the source stays current while the target plays too
    bool toSelf = true;             ///< any-state transitions: may fire while already in `target`
};

struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;  ///< nullptr: an empty state, one second long
    float speed = 1;                      ///< clip seconds per second of game time, >= 0
    std::vector<AnimatorTransition> transitions;

    /// The state's length in clip seconds for its normalised time (1 for an empty state).
    float Length() const { return clip ? clip->length : 1.0f; }
};

struct AnimatorController {
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;  ///< checked before the current state's own
    int defaultState = 0;
    std::vector<std::unique_ptr<AnimationClip>> inlineClips;  ///< clips written inside this file

    /// The index of the parameter or state named `name`, or -1.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
};

}  // namespace engine
