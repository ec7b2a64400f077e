#pragma once
// A rotating obstacle: turns without end at a set speed.
#include "engine/core/Component.h"

namespace game {

class SettingObstacle final : public engine::Component {
public:
    int rotateCon = 0;  // 1 clockwise, -1 counter-clockwise, 0 stops any rotation, others nothing
    float speed = 0;    // seconds for one full turn
    static void Reflect(engine::Reflector<SettingObstacle>& r) {
        r.Field("rotateCon", &SettingObstacle::rotateCon).Field("speed", &SettingObstacle::speed);
    }

    void Start() override;
};

}  // namespace game
