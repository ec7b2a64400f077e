#include "engine/anim/AnimationBindings.h"

namespace engine {

const char* AnimValueKindName(AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Float:
            return "a number";
        case AnimValueKind::Color:
            return "a colour";
        case AnimValueKind::String:
            return "a string";
        case AnimValueKind::Bool:
            return "true or false";
    }
    return "?";
}

AnimationBindings& AnimationBindings::Instance() {
    static AnimationBindings bindings;
    return bindings;
}

const AnimatedProperty* AnimationBindings::Find(std::string_view type, std::string_view property) const {
    for (const auto& p : properties_) {
        if (p->type == type && p->name == property) return p.get();
    }
    return nullptr;
}

void AnimationBindings::Add(AnimatedProperty property) {
    if (Find(property.type, property.name)) return;
    properties_.push_back(std::make_unique<AnimatedProperty>(std::move(property)));
}

void RegisterObjectAnimationProperties() {
    auto& b = AnimationBindings::Instance();
    const auto position = [](int axis) {
        return [axis](Object& o, float v) {
            Vec3 p = o.transform.LocalPosition();
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            o.transform.SetLocalPosition(p);
        };
    };
    const auto scale = [](int axis) {
        return [axis](Object& o, float v) {
            Vec3 s = o.transform.LocalScale();
            (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = v;
            o.transform.SetLocalScale(s);
        };
    };
    b.Register("Transform", "position.x", position(0));
    b.Register("Transform", "position.y", position(1));
    b.Register("Transform", "position.z", position(2));
    b.Register("Transform", "scale.x", scale(0));
    b.Register("Transform", "scale.y", scale(1));
    b.Register("Transform", "scale.z", scale(2));
    b.Register("Transform", "rotation",
               [](Object& o, float degrees) { o.transform.SetLocalRotation(degrees); });
    b.Register("Object", "active", [](Object& o, bool active) { o.SetActive(active); });
}

}  // namespace engine
