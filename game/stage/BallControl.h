#pragma once
// The ball's four pictures: plain or crow Tengu, dry or drenched. The rules tell which ball it is
// and whether it is drenched by the name of its current sprite.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

// The sprite names the rules rely on.
inline constexpr const char* kSpriteTengu = "天狗";
inline constexpr const char* kSpriteTenguWater = "溺水天狗";
inline constexpr const char* kSpriteBlackTengu = "鴉天狗";
inline constexpr const char* kSpriteBlackTenguWater = "溺水鴉天狗";

class BallControl final : public engine::Component {
public:
    engine::Sprite tenguNormal;       // "天狗"
    engine::Sprite tenguWater;        // "溺水天狗"
    engine::Sprite blackTenguNormal;  // "鴉天狗"
    engine::Sprite blackTenguWater;   // "溺水鴉天狗"
    static void Reflect(engine::Reflector<BallControl>& r) {
        r.Field("tenguNormal", &BallControl::tenguNormal)
            .Required()
            .Field("tenguWater", &BallControl::tenguWater)
            .Required()
            .Field("blackTenguNormal", &BallControl::blackTenguNormal)
            .Required()
            .Field("blackTenguWater", &BallControl::blackTenguWater)
            .Required()
            .Method("ChangeSprite", &BallControl::ChangeSprite);
    }

    /// "tenguNormal", "tenguWater", "blackTenguNormal" or "blackTenguWater": the ball shows that
    /// field's sprite; any other text does nothing.
    void ChangeSprite(std::string tmpStr);
    /// The name of the sprite the ball shows now ("" without a sprite renderer).
    std::string SpriteName() const;
};

}  // namespace game
