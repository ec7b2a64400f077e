#pragma once
// The wind part of a water channel (tag "道具 水通道 風"): pushes the ball along its up direction;
// keeps the overlap record.
#include "game/props/PropOverlap.h"

namespace game {

class SettingWaterWind final : public PropOverlap {
public:
    float ForceValue = 150;  // speed given to the ball along the part's up direction
    static void Reflect(engine::Reflector<SettingWaterWind>& r) {
        r.Field("ForceValue", &SettingWaterWind::ForceValue);
    }
};

}  // namespace game
