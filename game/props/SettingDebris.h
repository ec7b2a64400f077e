#pragma once
// A fragment: picks the picture of the current stage at start.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

class SettingDebris final : public engine::Component {
public:
    std::vector<engine::Sprite> debrisSprite;  // one per stage, index (chapter - 1) x 5 + (stage - 1)
    static void Reflect(engine::Reflector<SettingDebris>& r) {
        r.Field("debrisSprite", &SettingDebris::debrisSprite).Required();
    }

    void Start() override;
};

}  // namespace game
