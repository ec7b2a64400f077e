/*
 * Changes the ball's picture by key and reports the name of the one shown, which the stage rules
 * read as the ball's state. Keys are field names while SpriteName returns sprite names, so the two
 * must not be compared. An unknown key or missing renderer changes nothing.
 */
#include "game/stage/BallControl.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void BallControl::ChangeSprite(std::string tmpStr) {
    const engine::Sprite* chosen = tmpStr == "tenguNormal"        ? &tenguNormal
                                   : tmpStr == "tenguWater"       ? &tenguWater
                                   : tmpStr == "blackTenguNormal" ? &blackTenguNormal
                                   : tmpStr == "blackTenguWater"  ? &blackTenguWater
                                                                  : nullptr;
    if (!chosen) return;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(chosen->Name());
}

std::string BallControl::SpriteName() const {
    const auto* renderer = GetComponent<engine::SpriteRenderer>();
    return renderer ? renderer->sprite.Name() : std::string();
}

}  // namespace game
