#include "game/stagemenu/EndAnim.h"

#include "engine/core/Object.h"
#include "game/stagemenu/ConGameSceneMenu.h"

namespace game {

void EndAnim::FinishAnim(const std::string& tmpStr) {
    if (tmpStr != "SealEnd") return;
    engine::Object* scripts = scriptsObj.Get();
    if (auto* menu = scripts ? scripts->GetComponent<ConGameSceneMenu>() : nullptr) menu->EndAnimSeal();
}

}  // namespace game
