#pragma once
// What a clip can animate: properties addressed in clip files as "Type.property" (the component
// type's registered name and a property name), each with a setter. Modules register the properties
// of their own components in their Register<Module>Types():
//
//   AnimationBindings::Instance().Register("SpriteRenderer", "color",
//                                          [](SpriteRenderer& s, Color c) { s.color = c; });
//   AnimationBindings::Instance().Register("SpriteRenderer", "sprite",
//                                          [](SpriteRenderer& s, const std::string& name) { ... });
//
// A setter takes the component (found on the animated object by type name through the TypeRegistry,
// derived types included) or, for properties of the object itself, the Object; and a float, Color,
// std::string (a sprite name, say) or bool. Floats and colours interpolate; strings and bools step.
// The anim module registers "Transform.position.x|y|z", "Transform.rotation",
// "Transform.scale.x|y|z" (local values) and "Object.active".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class AnimValueKind { Float, Color, String, Bool };
/// A value of an animated property; the alternative's index matches AnimValueKind.
using AnimValue = std::variant<float, Color, std::string, bool>;
/// "a number", "a colour", "a string", "true or false": for messages.
const char* AnimValueKindName(AnimValueKind kind);

struct AnimatedProperty {
    std::string type;  ///< a component type name, or "Transform" / "Object" for the object itself
    std::string name;
    AnimValueKind kind = AnimValueKind::Float;
    bool onObject = false;  ///< the setter takes the object; no component is looked up
    /// `component` is the bound component (nullptr for properties of the object).
    std::function<void(Object& target, Component* component, const AnimValue& value)> set;
};

class AnimationBindings {
public:
    static AnimationBindings& Instance();

    /// Registers `type`.`property` with a setter `(T& target, V value)`: T is the component type (or a
    /// base of it) or Object; V is float, Color, std::string or bool (by value or const reference).
    /// The first registration of a name wins; later ones are ignored.
    template <class F>
    void Register(std::string type, std::string property, F setter);

    /// The property `type`.`property`, or nullptr.
    const AnimatedProperty* Find(std::string_view type, std::string_view property) const;

private:
    template <class F>
    struct SetterOf : SetterOf<decltype(&F::operator())> {};
    template <class L, class R, class A, class V>
    struct SetterOf<R (L::*)(A, V) const> {
        using Target = std::remove_cvref_t<A>;
        using Value = std::remove_cvref_t<V>;
    };
    template <class R, class A, class V>
    struct SetterOf<R (*)(A, V)> {
        using Target = std::remove_cvref_t<A>;
        using Value = std::remove_cvref_t<V>;
    };
    template <class V>
    static constexpr AnimValueKind KindOfValue() {
        if constexpr (std::is_same_v<V, float>)
            return AnimValueKind::Float;
        else if constexpr (std::is_same_v<V, Color>)
            return AnimValueKind::Color;
        else if constexpr (std::is_same_v<V, std::string>)
            return AnimValueKind::String;
        else {
            static_assert(std::is_same_v<V, bool>, "animated values are float, Color, std::string or bool");
            return AnimValueKind::Bool;
        }
    }

    void Add(AnimatedProperty property);

    std::vector<std::unique_ptr<AnimatedProperty>> properties_;  // stable addresses for bindings
};

/// Registers the properties of the object itself (transform and active); part of RegisterAnimTypes.
void RegisterObjectAnimationProperties();

template <class F>
void AnimationBindings::Register(std::string type, std::string property, F setter) {
    using Traits = SetterOf<std::decay_t<F>>;
    using T = typename Traits::Target;
    using V = typename Traits::Value;
    static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>,
                  "a setter takes an Object or a component");
    AnimatedProperty p;
    p.type = std::move(type);
    p.name = std::move(property);
    p.kind = KindOfValue<V>();
    p.onObject = std::is_same_v<T, Object>;
    p.set = [setter = std::move(setter)](Object& target, Component* component, const AnimValue& value) {
        if constexpr (std::is_same_v<T, Object>) {
            (void)component;
            setter(target, std::get<V>(value));
        } else {
            (void)target;
            if (auto* c = dynamic_cast<T*>(component)) setter(*c, std::get<V>(value));
        }
    };
    Add(std::move(p));
}

}  // namespace engine
