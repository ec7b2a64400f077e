/*
 * Starts a thunder hole's spin animation; StartSpin is static so that SettingMineOut can use the
 * same mapping for its own holes.
 */
#include "game/props/SettingMineIn.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace game {

void SettingMineIn::StartSpin(engine::Object& hole, int rotateCon) {
    const char* trigger = rotateCon == 1 ? "RunRight" : rotateCon == -1 ? "RunLeft" : nullptr;
    if (!trigger) return;
    if (auto* animator = hole.GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

void SettingMineIn::Start() {
    StartSpin(GetObject(), rotateCon);
}

}  // namespace game
