// The stage controller: the Tengu turning into the ball and the revealed figures.
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/props/DragControl.h"
#include "game/props/SettingWind.h"
#include "game/stage/ArrangedProps.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/DrawOrders.h"
#include "game/stage/StageObjects.h"
#include "game/stage/TenguControl.h"
#include "game/stagemenu/InputCodes.h"

namespace game {

using namespace stage;

// Starts the turn only: the ball stays untouched until TenguControl::TenguToBall_End calls
// ForceTheBall.
void ConGameScene::TouchTheTengu() {
    engine::Object* tengu = tenguPlayer.Get();
    auto* animator = tengu->GetComponent<engine::Animator>();
    const auto* control = tengu->GetComponent<TenguControl>();
    // A Tengu without TenguControl counts as type 0; a type other than 0 or 1 gets no turning
    // trigger, yet the steps below still run.
    const int type = control ? control->tenguType : 0;
    if (animator && type == 0) animator->SetTrigger("Tengu_Turned");
    if (animator && type == 1) animator->SetTrigger("BlackTengu_Turned");
    EnableOn<engine::BoxCollider2D>(tengu, false);
    for (int i = 0; i < reveal->transform.ChildCount(); ++i) ChildAt(*reveal, i)->SetActive(true);
    // This flag lets ForceTheBall go ahead and keeps TenguControl::RandomAnimation from setting
    // standby triggers.
    if (animator) animator->SetBool(kTurned, true);
    ControlRaycaster(input::kRolling);

    // While the ball is in play the props are drawn below it and their triggers shrink.
    for (const ArrangedPropKind& kind : kArrangedProps) {
        for (const auto& prop : this->*kind.list) {
            if (!prop) continue;
            if (DragControl::IsMovable(*prop))
                SetPropOrders(*prop, order::kInPlay);
            else
                DragControl::SetLockedOrders(*prop, true);
            if (kind.onRolling) kind.onRolling(*prop);
            // PropFeedback::ApplyLift sees a radius it did not set and takes it as the new base,
            // so a prop still settling ends at this one.
            SetRadius(*prop, kind.rollingRadius);
        }
    }
}

void ConGameScene::ForceTheBall() {
    engine::Object* tengu = tenguPlayer.Get();
    engine::Object* ball = Ball();
    auto* animator = tengu->GetComponent<engine::Animator>();
    if (!animator || !animator->GetBool(kTurned)) return;  // reset during the turning animation

    ball->SetActive(true);
    ball->transform.SetLocalPosition(tmpballPlayerPos);
    auto* body = ball->GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    // The constraints must go before the push, since a frozen body would not take up the velocity
    // or spin.
    body->SetConstraints(engine::RigidbodyConstraints2D::None);
    const float scaleX = tengu->transform.LocalScale().x;
    // The sign of the Tengu's x scale picks the side: at -1 the ball leaves at +6 with clockwise
    // torque -8, at 1 it leaves at -6 with +8, so it rolls the way it travels. At 0 it gets no
    // push.
    if (scaleX < 0) {
        body->SetVelocity({6, 0});
        body->AddTorque(-8, engine::ForceMode2D::Impulse);
    } else if (scaleX > 0) {
        body->SetVelocity({-6, 0});
        body->AddTorque(8, engine::ForceMode2D::Impulse);
    }
    StartRoutine("WatchTheBall");
}

void ConGameScene::TouchTheRevea() {
    Init();
}

}  // namespace game
