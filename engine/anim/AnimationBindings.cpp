/*
 * Keeps the table that turns a type and property name into a setter a clip can drive. Entries come
 * from explicit registration or are built from the type's own declaration the first time Find is
 * asked for them, and both kinds share one list. Entries are not removed here, so pointers handed
 * out by Find stay good.
 */
#include "engine/anim/AnimationBindings.h"

namespace engine {

AnimationBindings& AnimationBindings::Instance() {
    static AnimationBindings bindings;
    return bindings;
}

const AnimatedProperty* AnimationBindings::FindRegistered(std::string_view type,
                                                          std::string_view property) const {
    for (const auto& p : properties_) {
        // The pointer leads to the separately allocated entry, so it survives growth of the
        // vector.
        if (p->type == type && p->name == property) return p.get();
    }
    return nullptr;
}

const AnimatedProperty* AnimationBindings::Find(std::string_view type, std::string_view property) const {
    // Looking here first lets a registered setter win over a declared one, and makes repeated
    // lookups reuse the entry built below.
    if (const AnimatedProperty* p = FindRegistered(type, property)) return p;
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    const AnimatableInfo* declared = info ? info->FindAnimatable(property) : nullptr;
    // A miss is not stored, so a type declared later can still be found.
    if (!declared) return nullptr;
    auto p = std::make_unique<AnimatedProperty>();
    p->type = std::string(type);
    p->name = std::string(property);
    p->kind = declared->kind;
    // The setter is copied into the closure, and a null component makes the call do nothing.
    p->set = [set = declared->set](Object&, Component* component, const AnimValue& value) {
        if (component) set(*component, value);
    };
    properties_.push_back(std::move(p));
    return properties_.back().get();
}

void AnimationBindings::Add(AnimatedProperty property) {
    // An entry that Find has already built also counts as the first, so registering that name
    // afterwards has no effect.
    if (FindRegistered(property.type, property.name)) return;
    properties_.push_back(std::make_unique<AnimatedProperty>(std::move(property)));
}

void RegisterObjectAnimationProperties() {
    auto& b = AnimationBindings::Instance();
    const auto position = [](int axis) {
        return [axis](Object& o, float v) {
            // The whole vector is read and written back so that the other two axes keep their
            // values.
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
