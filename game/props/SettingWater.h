#pragma once
// A water prop: how long the ball stays water after touching it; keeps the overlap record.
#include "game/props/PropOverlap.h"

namespace game {

class SettingWater final : public PropOverlap {
public:
    float waterStatusTime = 0;  // seconds the ball stays in the water state after touching this water
    static void Reflect(engine::Reflector<SettingWater>& r) {
        r.Field("waterStatusTime", &SettingWater::waterStatusTime);
    }
};

}  // namespace game
