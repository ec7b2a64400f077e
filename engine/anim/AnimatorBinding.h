#pragma once
// Inside the module: a controller's clips resolved against one animated object — the objects and
// components its curves write and the events whose methods exist there.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine::detail {

struct BoundCurve {
    const AnimationCurve* curve = nullptr;
    Handle<Object> target;
    Handle<Component> component;  ///< empty for properties of the object itself
};

struct BoundClip {
    std::vector<BoundCurve> curves;                ///< only those that resolved
    std::vector<const AnimationEvent*> badEvents;  ///< events without a receiver: skipped
};

struct AnimatorBinding {
    std::unordered_map<const AnimationClip*, BoundClip> clips;

    const BoundClip* Of(const AnimationClip* clip) const {
        auto it = clips.find(clip);
        return it == clips.end() ? nullptr : &it->second;
    }
};

/// Resolves every clip of `controller` against `self`. Each curve whose object or component is
/// missing and each event that no component of `self` can receive adds a message to `errors`
/// ("<file>: <JSON path>: what") and is left out.
AnimatorBinding BindController(const AnimatorController& controller, Object& self,
                               std::vector<std::string>& errors);

}  // namespace engine::detail
