/*
 * Makes the prop and relay components known to the engine by name. Scene data refers to a
 * component by such a string, as in the "type" entry of a ListenerCollider2D, and configured
 * events use it in method names such as "GetScripts.CollisionProps". The strings are therefore
 * part of the data format: a class can be renamed freely, but its string has to stay in step with
 * the scenes.
 */
#include "game/props/PropTypes.h"

#include "engine/core/Reflection.h"
#include "game/props/DragControl.h"
#include "game/props/GetProps.h"
#include "game/props/GetScripts.h"
#include "game/props/ListenerCollider.h"
#include "game/props/ListenerCollider2D.h"
#include "game/props/ListenerColliderPrompt.h"
#include "game/props/SettingDebris.h"
#include "game/props/SettingFire.h"
#include "game/props/SettingMineIn.h"
#include "game/props/SettingMineOut.h"
#include "game/props/SettingObstacle.h"
#include "game/props/SettingWater.h"
#include "game/props/SettingWaterAisle.h"
#include "game/props/SettingWaterTime.h"
#include "game/props/SettingWaterWind.h"
#include "game/props/SettingWind.h"
#include "game/props/SpecifySprite.h"

namespace game {

// A new component needs its include and a line here. PropOverlap has no line because it is only a
// base class, present in scenes through derived types such as SettingFire and SettingWater.
void RegisterPropTypes() {
    auto& types = engine::TypeRegistry::Instance();
    types.Register<SettingWind>("SettingWind");
    types.Register<SettingFire>("SettingFire");
    types.Register<SettingWater>("SettingWater");
    types.Register<SettingWaterTime>("SettingWaterTime");
    types.Register<SettingWaterAisle>("SettingWaterAisle");
    types.Register<SettingWaterWind>("SettingWaterWind");
    types.Register<DragControl>("DragControl");
    types.Register<SettingMineIn>("SettingMineIn");
    types.Register<SettingMineOut>("SettingMineOut");
    types.Register<SettingObstacle>("SettingObstacle");
    types.Register<SettingDebris>("SettingDebris");
    types.Register<GetProps>("GetProps");
    types.Register<GetScripts>("GetScripts");
    types.Register<ListenerCollider2D>("ListenerCollider2D");
    types.Register<ListenerCollider>("ListenerCollider");
    types.Register<ListenerColliderPrompt>("ListenerColliderPrompt");
    types.Register<SpecifySprite>("SpecifySprite");
}

}  // namespace game
