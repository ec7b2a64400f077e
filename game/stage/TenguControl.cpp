/*
 * Plays the Tengu's random standby animations until it turns, then passes the end of the turn to
 * the stage controller, which releases the ball.
 */
#include "game/stage/TenguControl.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/stage/ConGameScene.h"

namespace game {

const char* TenguControl::Prefix(int tenguType) {
    if (tenguType == 0) return "Tengu_";
    if (tenguType == 1) return "BlackTengu_";
    // The empty prefix makes RandomAnimation stop before it sets a trigger.
    return "";
}

void TenguControl::Awake() {
    FindController();
}

void TenguControl::FindController() {
    engine::Object* scripts = GetWorld() ? GetWorld()->Find(kGameSceneScripts) : nullptr;
    scriptControl = scripts ? scripts->Ref() : nullptr;
}

void TenguControl::Start() {
    RandomAnimation();
}

void TenguControl::RandomAnimation() {
    auto* animator = GetComponent<engine::Animator>();
    if (!animator || animator->GetBool(kTurned)) return;
    const std::string prefix = Prefix(tenguType);
    if (prefix.empty()) return;
    // The upper bound is exclusive, so n is 1 or 2: type 1 may get "BlackTengu_Standby_2".
    const int n = GetWorld()->random.Range(1, 3);
    animator->SetTrigger(prefix + "Standby_" + std::to_string(n));
}

void TenguControl::TenguToBall_End() {
    // Awake may have run before the controller's object existed, so an empty handle is looked up
    // once more.
    if (!scriptControl) FindController();  // the controller's object came after this one
    if (auto* con = scriptControl ? scriptControl->GetComponent<ConGameScene>() : nullptr)
        con->ForceTheBall();
}

}  // namespace game
