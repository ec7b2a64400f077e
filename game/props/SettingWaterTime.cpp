/*
 * Starts the timer animation of a water prop by firing the trigger that matches its time type;
 * type 1 or a missing animator changes nothing.
 */
#include "game/props/SettingWaterTime.h"

#include "engine/anim/Animator.h"
#include "game/props/PropChildren.h"

namespace game {

const char* SettingWaterTime::TriggerFor(int timeType) {
    if (timeType == 0) return "WaterTime_Down";
    if (timeType == 2) return "WaterTime_Up";
    return nullptr;
}

void SettingWaterTime::Start() {
    const char* trigger = TriggerFor(timeType);
    if (!trigger) return;
    if (auto* animator = ChildComponent<engine::Animator>(GetObject(), 1)) animator->SetTrigger(trigger);
}

}  // namespace game
