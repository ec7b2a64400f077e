#pragma once
// Carries the picture an object stands for (read by ListenerCollider).
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

class SpecifySprite final : public engine::Component {
public:
    engine::Sprite sprite;  // the picture this object stands for
    static void Reflect(engine::Reflector<SpecifySprite>& r) { r.Field("sprite", &SpecifySprite::sprite); }
};

}  // namespace game
