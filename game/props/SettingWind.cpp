/*
 * Switches a wind between zero force and the strength saved at start as blocking props lie over it
 * and leave. Start must run first, because leaving restores that saved value.
 */
#include "game/props/SettingWind.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "game/props/PropTags.h"

namespace game {

bool SettingWind::Blocks(const engine::Object& other) {
    return other.CompareTag(tags::kWaterAisleWind) || other.CompareTag(tags::kMineIn);
}

void SettingWind::Start() {
    forceValueTmp = ForceValue;
}

void SettingWind::OnTriggerStay2D(engine::Collider2D& other) {
    if (!tenguCollider && Blocks(other.GetObject())) ForceValue = 0;
}

void SettingWind::OnTriggerExit2D(engine::Collider2D& other) {
    PropOverlap::OnTriggerExit2D(other);
    if (!tenguCollider && Blocks(other.GetObject())) ForceValue = forceValueTmp;
}

}  // namespace game
