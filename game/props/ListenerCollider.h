#pragma once
// Cross-fades two interface pictures when an object whose name begins with "Co" enters its
// trigger: the picture that object's SpecifySprite names fades in over the current one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

namespace game {

class ListenerCollider final : public engine::Component {
public:
    engine::Handle<engine::Object> picA;  // interface image showing the current picture
    engine::Handle<engine::Object> picB;  // interface image showing the outgoing picture during a fade
    static void Reflect(engine::Reflector<ListenerCollider>& r) {
        r.Field("picA", &ListenerCollider::picA)
            .Field("picB", &ListenerCollider::picB)
            .Routine("GradientCG", &ListenerCollider::GradientCG);
    }

    void OnTriggerEnter2D(engine::Collider2D& other) override;

    /// Shows the sprite named `sprite` on picA, fading it in over the old one (kept on picB) in 0.2 s.
    engine::Routine GradientCG(std::string sprite);

    static constexpr float kFadeSeconds = 0.2f;
};

}  // namespace game
