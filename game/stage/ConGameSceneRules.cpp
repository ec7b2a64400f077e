// The stage controller: what each prop does to the ball, the water timer and the thunder transfer.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/tween/Tweens.h"
#include "game/props/PropTags.h"
#include "game/props/SettingMineIn.h"
#include "game/props/SettingMineOut.h"
#include "game/props/SettingWater.h"
#include "game/props/SettingWaterAisle.h"
#include "game/props/SettingWaterWind.h"
#include "game/props/SettingWind.h"
#include "game/stage/BallControl.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/StageObjects.h"
#include "game/stage/StageSound.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

namespace game {

using namespace stage;

namespace {

constexpr const char* kWaterTimer = "SettingWaterTimer";
constexpr const char* kThunderTransfer = "SettingBallPlayerPos";
constexpr const char* kTenguMiss = "TenguMiss";

engine::Vec2 UpOf(float euler) {
    return CellFun::Vector2FromAngle(euler + 90);
}

}  // namespace

void ConGameScene::UseUpProp(engine::Object& prop, int effectChild) {
    EnableOn<engine::SpriteRenderer>(&prop, false);
    EnableOn<engine::CircleCollider2D>(&prop, false);
    EnableOn<engine::Animator>(&prop, false);
    SetActive(ChildAt(prop, 0), false);
    engine::Object* effect = ChildAt(prop, effectChild);
    SetActive(effect, true);
    SetTrigger(effect, "Run");
}

void ConGameScene::CollisionProps(std::string strProps) {
    engine::Object* ball = Ball();
    engine::Object* prop = CellLib::tmpProps.Get();
    if (!ball || !prop) return;
    auto* body = ball->GetComponent<engine::Rigidbody2D>();
    auto* control = ball->GetComponent<BallControl>();

    if (strProps == tags::kWind) {
        UseUpProp(*prop, 1);
        const auto* wind = prop->GetComponent<SettingWind>();
        if (wind && wind->ForceValue != 0) {
            const engine::Handle<engine::Object> touched = prop->Ref();
            engine::Tweens::Move(ball->transform, prop->transform.Position(), 0.1f)
                .SetEase(engine::Ease::OutCirc)
                .SetLoops(1)
                .SetAutoKill(true)
                .OnComplete([this, touched] {
                    engine::Object* w = touched.Get();
                    const auto* setting = w ? w->GetComponent<SettingWind>() : nullptr;
                    if (setting) SettingWindForce(w->transform.Rotation(), setting->ForceValue);
                });
        }
        PlayStageSound("Tengu風");
    } else if (strProps == tags::kMineIn) {
        engine::Object* effect = ChildAt(*prop, 0);
        SetActive(effect, true);
        SetTrigger(effect, "Run");
        engine::Tweens::Move(ball->transform, prop->transform.Position(), 0.15f)
            .SetEase(engine::Ease::InOutSine)
            .SetAutoKill(true);
        if (body) body->SetConstraints(engine::RigidbodyConstraints2D::FreezePosition);
        StartRoutine(kThunderTransfer);
        PlayStageSound("Tengu雷入");
    } else if (strProps == tags::kMineOut) {
        PlayStageSound("Tengu雷出");
    } else if (strProps == tags::kWater) {
        UseUpProp(*prop, 2);
        SetActive(ChildAt(*prop, 1), false);
        const auto* water = prop->GetComponent<SettingWater>();
        StopRoutine(kWaterTimer);
        StartRoutine(kWaterTimer, water ? water->waterStatusTime : 0.0f);
        SetBallStatus(kBallWater);
        SetWaterAislesEnabled(false);
        SetFireObstaclesTrigger(false);
        for (const auto& w : tmpWind) {
            auto* setting = w ? w->GetComponent<SettingWind>() : nullptr;
            if (setting && setting->ForceValue == 0) {
                setting->waterEvent = true;
                setting->ForceValue = setting->forceValueTmp;
            }
        }
        PlayStageSound("Tengu水");
    } else if (strProps == tags::kWaterAisleWind) {
        const auto* part = prop->GetComponent<SettingWaterWind>();
        if (body && part) body->SetVelocity(UpOf(prop->transform.Rotation()) * part->ForceValue);
        if (BallIsInState(kBallFire)) {
            SetBallStatus(kBallStandby);
            SetFireObstaclesTrigger(false);
        }
        PlayStageSound("Tengu風");
    } else if (strProps == tags::kWaterAisleStay) {
        if (BallIsInState(kBallWater)) {
            if (body) {
                body->SetDrag(0);
                body->SetAngularDrag(0);
            }
        } else if (BallIsInState(kBallFire)) {
            SetFireObstaclesTrigger(false);
            EnableOn<engine::BoxCollider2D>(prop, false);
            SetBallStatus(kBallStandby);
        } else {
            if (const auto* aisle = prop->GetComponent<SettingWaterAisle>(); aisle && body) {
                body->SetDrag(static_cast<float>(aisle->linearDrag));
                body->SetAngularDrag(static_cast<float>(aisle->angularDrag));
            }
            if (control) {
                const std::string sprite = control->SpriteName();
                if (sprite == kSpriteTengu) control->ChangeSprite("tenguWater");
                if (sprite == kSpriteBlackTengu) control->ChangeSprite("blackTenguWater");
            }
        }
        tmpBoolWater = true;
    } else if (strProps == tags::kWaterAisleExit) {
        tmpBoolWater = false;
        if (body) {
            body->SetDrag(0);
            body->SetAngularDrag(0);
        }
        if (control) {
            const std::string sprite = control->SpriteName();
            if (sprite == kSpriteTenguWater) control->ChangeSprite("tenguNormal");
            if (sprite == kSpriteBlackTenguWater) control->ChangeSprite("blackTenguNormal");
        }
    } else if (strProps == tags::kFire) {
        UseUpProp(*prop, 1);
        SetBallStatus(kBallFire);
        SetFireObstaclesTrigger(true);
        SetWaterAislesEnabled(true);
        StopRoutine(kWaterTimer);
        PlayStageSound("Tengu火");
    } else if (strProps == tags::kFireObstacle) {
        if (!BallIsInState(kBallFire)) return;
        SetFireObstaclesTrigger(false);
        EnableOn<engine::BoxCollider2D>(prop, false);
        SetTrigger(prop, "FireObstacle_Broken");
        SetBallStatus(kBallStandby);
        PlayStageSound("Tengu木樁");
    } else if (strProps == tags::kDebris) {
        ++CellLib::tmpGetDebrisQuantity;
        EnableOn<engine::CircleCollider2D>(prop, false);
        SetTrigger(prop, "DebrisRun");
        SetOrder(prop, 38);
        SetOrder(ChildAt(*prop, 0), 37);
        PlayStageSound("Tengu碎片");
    } else if (strProps == tags::kDeathZone) {
        if (tmpMissing) return;  // the ball is already lost; the reset is on its way
        const engine::SaveStore* store = engine::SaveStore::Current();
        if (store && store->GetBool(save::kSoundEffect)) {
            if (auto* source = prop->GetComponent<engine::AudioSource>()) source->Play();
        }
        // The player sees and hears the ball lost before the stage resets (TenguMiss ends in Init).
        StartRoutine(kTenguMiss);
    }
}

void ConGameScene::SettingWindForce(float euler, float force) {
    if (auto* body = Ball()->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(UpOf(euler) * force);
}

engine::Routine ConGameScene::SettingWaterTimer(float sec) {
    co_await engine::Wait(sec);
    SetBallStatus(kBallStandby);
    for (const auto& w : tmpWind) {
        auto* setting = w ? w->GetComponent<SettingWind>() : nullptr;
        if (setting && setting->waterEvent) {
            setting->waterEvent = false;
            setting->ForceValue = 0;
        }
    }
    if (!tmpBoolWater) SetWaterAislesEnabled(true);
}

engine::Routine ConGameScene::SettingBallPlayerPos() {
    engine::Object* hole = CellLib::tmpProps.Get();
    const auto* in = hole ? hole->GetComponent<SettingMineIn>() : nullptr;
    const int bind = in ? in->BindId : 0;
    int largest = 0;
    for (engine::Object* out : GetWorld()->FindGameObjectsWithTag(tags::kMineOut)) {
        const auto* setting = out->GetComponent<SettingMineOut>();
        if (setting && setting->BindId == bind) largest = std::max(largest, setting->BundleId);
    }
    const int bundle = GetWorld()->random.Range(0, largest + 1);

    co_await engine::Wait(1.0f);

    engine::Object* ball = Ball();
    auto* body = ball->GetComponent<engine::Rigidbody2D>();
    if (!body) co_return;
    engine::Object* target = nullptr;
    float angle = 0;
    if (bind >= 0 && bind < CellLib::kBindIds && bundle < CellLib::kBundleIds) {
        const auto b = static_cast<std::size_t>(bind);
        const auto u = static_cast<std::size_t>(bundle);
        target = CellLib::mineOutProps[b][u].Get();
        angle = CellLib::mineOutInitRotationZ[b][u];
    }
    body->SetConstraints(engine::RigidbodyConstraints2D::None);
    if (!target) {
        // The stage gives this group no out-hole with that number: let the ball go where it is
        // rather than keep it stuck in the hole.
        engine::Log::Error("thunder-in hole group {}: no thunder-out hole {} to send the ball to", bind,
                           bundle);
        co_return;
    }
    ball->transform.SetPosition(target->transform.Position());
    const auto* out = target->GetComponent<SettingMineOut>();
    body->SetVelocity(UpOf(angle) * (out ? out->ForceValue : 0.0f));
}

}  // namespace game
