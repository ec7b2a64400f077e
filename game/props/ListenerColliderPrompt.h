#pragma once
// Hides the prompt image "ImagePrompt" while the object "PromptCollider" overlaps its trigger.
#include "engine/core/Component.h"

namespace game {

inline constexpr const char* kPromptColliderName = "PromptCollider";
inline constexpr const char* kImagePromptName = "ImagePrompt";

class ListenerColliderPrompt final : public engine::Component {
public:
    static void Reflect(engine::Reflector<ListenerColliderPrompt>&) {}

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
