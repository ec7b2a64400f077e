/*
 * Switches the prompt image off when the prompt collider enters the trigger and on again when it
 * leaves. Contacts with other names are ignored.
 */
#include "game/props/ListenerColliderPrompt.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

// Only the Image component is switched, not the object's active state. Without a world, the object
// or its Image, nothing happens.
void SetPromptShown(const engine::Component& self, bool shown) {
    engine::World* world = self.GetWorld();
    engine::Object* prompt = world ? world->Find(kImagePromptName) : nullptr;
    if (auto* image = prompt ? prompt->GetComponent<engine::Image>() : nullptr) image->SetEnabled(shown);
}

}  // namespace

void ListenerColliderPrompt::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.GetObject().name == kPromptColliderName) SetPromptShown(*this, false);
}

void ListenerColliderPrompt::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.GetObject().name == kPromptColliderName) SetPromptShown(*this, true);
}

}  // namespace game
