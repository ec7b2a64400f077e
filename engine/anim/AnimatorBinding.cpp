/*
 * Matches a controller's clips to one object before play: curves get handles to the object and
 * component they set, and events are checked for a method that takes their argument.
 * BindController visits each clip once and gathers the results by clip pointer. A curve that does
 * not resolve is left out and an event that does not fit is listed as bad, each with a message, so
 * the rest can still play. The result points into the clips, which must outlive it.
 */
#include "engine/anim/AnimatorBinding.h"

#include <algorithm>

namespace engine::detail {

namespace {

std::string Where(const std::string& file, const std::string& pointer) {
    return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": ";
}

void BindCurve(const AnimationCurve& curve, Object& self, BoundClip& out, std::vector<std::string>& errors) {
    Object* target = &self;
    if (!curve.path.empty()) {
        Transform* t = self.transform.Find(curve.path);
        if (!t) {
            errors.push_back(Where(curve.file, curve.pointer + "/path") + "no object \"" + curve.path +
                             "\" below \"" + self.Path() + "\"");
            return;
        }
        target = &t->GetObject();
    }
    // The component handle stays empty for properties of the object itself; Animator::Apply skips
    // other curves whose component is gone.
    BoundCurve bound{&curve, target->Ref(), {}};
    if (!curve.property->onObject) {
        const TypeInfo* type = TypeRegistry::Instance().Find(curve.property->type);
        Component* found = nullptr;
        if (type) {
            // The first matching component is the one animated, even if the object has several.
            for (const auto& c : target->Components()) {
                if (type->isInstance(*c)) {
                    found = c.get();
                    break;
                }
            }
        }
        if (!found) {
            errors.push_back(Where(curve.file, curve.pointer + "/property") + "object \"" + target->Path() +
                             "\" has no " + curve.property->type + " to animate");
            return;
        }
        bound.component = found->Ref();
    }
    out.curves.push_back(std::move(bound));
}

void CheckEvent(const AnimationEvent& e, Object& self, BoundClip& out, std::vector<std::string>& errors) {
    std::string mismatch;
    for (const auto& c : self.Components()) {
        const TypeInfo* type = TypeRegistry::Instance().Of(*c);
        const MethodInfo* m = type ? type->FindMethod(e.method) : nullptr;
        if (!m) continue;
        // One fitting component is enough, whatever mismatch an earlier one left behind.
        if (ArgFits(m->arg, e.arg)) return;
        mismatch = type->name + "." + e.method + " takes " + ArgKindName(m->arg) + " but the event gives " +
                   ArgKindName(KindOf(e.arg));
    }
    // Stored by address, which is how Animator::FireEvent recognises the events to skip.
    out.badEvents.push_back(&e);
    if (!mismatch.empty())
        errors.push_back(Where(e.file, e.pointer + "/method") + mismatch);
    else
        errors.push_back(Where(e.file, e.pointer + "/method") + "no component on \"" + self.Path() +
                         "\" has a method \"" + e.method + "\"");
}

}  // namespace

AnimatorBinding BindController(const AnimatorController& controller, Object& self,
                               std::vector<std::string>& errors) {
    AnimatorBinding binding;
    for (const auto& state : controller.states) {
        // States may share a clip; binding it again would double its curves.
        if (!state.clip || binding.clips.contains(state.clip)) continue;
        BoundClip& bound = binding.clips[state.clip];
        for (const auto& curve : state.clip->curves) BindCurve(curve, self, bound, errors);
        for (const auto& e : state.clip->events) CheckEvent(e, self, bound, errors);
    }
    // The axes of one "position" or "scale" curve fail together: one message for them.
    std::vector<std::string> unique;
    for (auto& e : errors) {
        // Keeps the order of first appearance, and also folds messages the caller had already put
        // in the list.
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(std::move(e));
    }
    errors = std::move(unique);
    return binding;
}

}  // namespace engine::detail
