#pragma once
// The inside part of a water channel: the drag the ball gets while it is in the channel.
#include "engine/core/Component.h"

namespace game {

class SettingWaterAisle final : public engine::Component {
public:
    int linearDrag = 0;   // linear drag of the ball while inside the channel
    int angularDrag = 0;  // angular drag of the ball while inside the channel
    static void Reflect(engine::Reflector<SettingWaterAisle>& r) {
        r.Field("linearDrag", &SettingWaterAisle::linearDrag)
            .Field("angularDrag", &SettingWaterAisle::angularDrag);
    }
};

}  // namespace game
