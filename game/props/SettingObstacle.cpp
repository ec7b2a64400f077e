/*
 * Starts an endless turn at Start; later changes to the fields have no effect by themselves.
 */
#include "game/props/SettingObstacle.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace game {

void SettingObstacle::Start() {
    engine::Transform& t = GetTransform();
    if (rotateCon == 1 || rotateCon == -1) {
        // Linear easing keeps the speed even across loops; a speed of 4 means 90 degrees per
        // second.
        engine::Tweens::RotateLocal(t, rotateCon == 1 ? -360.0f : 360.0f, speed)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1);
    } else if (rotateCon == 0) {
        engine::Tweens::Kill(GetObject());
    }
}

}  // namespace game
