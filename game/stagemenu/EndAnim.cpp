/*
 * Passes the end of the seal animation on to the stage menu, which then shows what follows.
 */
#include "game/stagemenu/EndAnim.h"

#include "engine/core/Object.h"
#include "game/stagemenu/ConGameSceneMenu.h"

namespace game {

void EndAnim::FinishAnim(const std::string& tmpStr) {
    if (tmpStr != "SealEnd") return;
    if (auto* menu = scriptsObj->GetComponent<ConGameSceneMenu>()) menu->EndAnimSeal();
}

}  // namespace game
