// Idle animations of the revealed sun and moon figures.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/stage/RevealMoonControl.h"
#include "game/stage/RevealSunControl.h"

namespace game {

namespace {

void RandomStandby(engine::Component& figure, const char* prefix, int variants) {
    auto* animator = figure.GetComponent<engine::Animator>();
    if (!animator) return;
    // The upper bound is exclusive, hence the + 1: with 2 variants Range(1, 3) gives 1 or 2, so
    // the trigger is "Sun_Standby_1" or "Sun_Standby_2". The numbers must match triggers in the
    // figure's animator.
    const int n = figure.GetWorld()->random.Range(1, variants + 1);
    animator->SetTrigger(prefix + std::to_string(n));
}

}  // namespace

void RevealSunControl::RandomAnimation() {
    RandomStandby(*this, "Sun_Standby_", 2);
}

void RevealMoonControl::RandomAnimation() {
    RandomStandby(*this, "Moon_Standby_", 3);
}

}  // namespace game
