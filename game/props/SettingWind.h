#pragma once
// A wind prop: pushes the ball along its up direction; switched off while it lies over a water
// channel's wind part or a thunder-in hole before the ball is in play.
#include "game/props/PropOverlap.h"

namespace game {

class SettingWind final : public PropOverlap {
public:
    float ForceValue = 150;      // speed given to the ball along the wind's up direction; 0 = off
    float forceValueTmp = 0;     // the wind's own strength, taken at start and restored on reset
    bool tenguCollider = false;  // true while the ball is in play: overlaps no longer switch it
    bool waterEvent = false;     // opened by a water touch, closed when the water time ends
    static void Reflect(engine::Reflector<SettingWind>& r) {
        r.Field("ForceValue", &SettingWind::ForceValue)
            .Field("forceValueTmp", &SettingWind::forceValueTmp)
            .Field("tenguCollider", &SettingWind::tenguCollider)
            .Field("waterEvent", &SettingWind::waterEvent);
    }

    void Start() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    /// True for the tags over which a wind carries no force until the ball is in play.
    static bool Blocks(const engine::Object& other);
};

}  // namespace game
