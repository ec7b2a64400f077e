#pragma once
// The timer indicator of a water prop (its child 1): which animation it plays.
#include "engine/core/Component.h"

namespace game {

class SettingWaterTime final : public engine::Component {
public:
    int timeType = 0;  // 0 "WaterTime_Down", 2 "WaterTime_Up", 1 (or other) none
    static void Reflect(engine::Reflector<SettingWaterTime>& r) {
        r.Field("timeType", &SettingWaterTime::timeType);
    }

    void Start() override;

    /// The indicator trigger for a time type: "WaterTime_Down", "WaterTime_Up", or nullptr.
    static const char* TriggerFor(int timeType);
};

}  // namespace game
