#pragma once
// What a clip can animate: properties addressed in clip files as "Type.property". A component type
// declares its own in its Reflect function, where its fields are (see Reflector::Animated):
//
//   r.Field("color", &SpriteRenderer::color).Animated()
//       .Animated("sprite", [](SpriteRenderer& s, const std::string& name) { s.SetSprite(name); });
//
// The anim module registers the properties of the object itself here: "Transform.position.x|y|z",
// "Transform.rotation", "Transform.scale.x|y|z" (local values) and "Object.active". Register adds
// others by hand (a test's stand-in types, say). A setter takes the component (found on the animated
// object by type name through the TypeRegistry, derived types included) or, for properties of the
// object itself, the Object; and a float, Color, std::string (a sprite name, say) or bool. Floats and
// colours interpolate; strings and bools step.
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

    /// The property `type`.`property`: one registered here, or one the type declares in the
    /// TypeRegistry; nullptr when there is neither.
    const AnimatedProperty* Find(std::string_view type, std::string_view property) const;

private:
    void Add(AnimatedProperty property);

    const AnimatedProperty* FindRegistered(std::string_view type, std::string_view property) const;

    // Stable addresses for bindings; the types' own properties join on first use.
    mutable std::vector<std::unique_ptr<AnimatedProperty>> properties_;
};

/// Registers the properties of the object itself (transform and active); part of RegisterAnimTypes.
void RegisterObjectAnimationProperties();

template <class F>
void AnimationBindings::Register(std::string type, std::string property, F setter) {
    using Traits = detail::SetterOf<std::decay_t<F>>;
    using T = typename Traits::Target;
    using V = typename Traits::Value;
    static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>,
                  "a setter takes an Object or a component");
    AnimatedProperty p;
    p.type = std::move(type);
    p.name = std::move(property);
    p.kind = detail::AnimKindOf<V>();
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
