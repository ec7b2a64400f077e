// The stage controller: what each prop does to the ball, the water timer and the thunder transfer.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/tween/Ease.h"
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
#include "game/stage/DrawOrders.h"
#include "game/stage/StageObjects.h"
#include "game/stage/StageSound.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

namespace game {

using namespace stage;

namespace {

// The text is the name of the routine method below. StartRoutine and StopRoutine find the
// countdown by it, which is how a Fire touch can end the countdown that an earlier Water touch
// began.
constexpr const char* kWaterTimer = "SettingWaterTimer";
constexpr const char* kThunderTransfer = "SettingBallPlayerPos";
constexpr const char* kTenguMiss = "TenguMiss";

// Props push along their own up direction. An angle of 0 points along the x axis, so 90 is added:
// a prop with rotation 0 pushes straight up, one with rotation 90 pushes to the left.
engine::Vec2 UpOf(float euler) {
    return CellFun::Vector2FromAngle(euler + 90);
}

}  // namespace

// Only the parts are switched off, not the prop itself: the effect is a child and would vanish
// with an inactive parent. With the circle collider off the ball cannot touch the prop a second
// time. The child index differs by prop: Wind and Fire keep their effect at 1, Water at 2.
void ConGameScene::UseUpProp(engine::Object& prop, int effectChild) {
    EnableOn<engine::SpriteRenderer>(&prop, false);
    EnableOn<engine::CircleCollider2D>(&prop, false);
    EnableOn<engine::Animator>(&prop, false);
    SetActive(ChildAt(prop, 0), false);
    engine::Object* effect = ChildAt(prop, effectChild);
    SetActive(effect, true);
    SetTrigger(effect, "Run");
}

// What each prop does to the ball: one function per rule, found by name in kPropRules.
struct PropRules {
    // What a rule works on: the stage, the ball and the prop it touched (CellLib::tmpProps).
    struct Contact {
        ConGameScene& stage;
        engine::Object& ball;
        engine::Object& prop;
        // This and control are null when the ball lacks the component, so the rules that use them
        // test first.
        engine::Rigidbody2D* body;  // the ball's
        BallControl* control;       // the ball's
    };

    static void Wind(const Contact& c) {
        ConGameScene& stage = c.stage;
        stage.UseUpProp(c.prop, 1);
        const auto* wind = c.prop.GetComponent<SettingWind>();
        // A force of 0 marks a wind that does not blow. Touching it still uses it up and plays the
        // sound, but the ball rolls on without being pulled in.
        if (wind && wind->ForceValue != 0) stage.StartWindPull(c.prop);
        PlayStageSound(*c.stage.GetWorld(), "Tengu風");
    }

    // Starts the transfer: the ball slides into the hole in 0.15 seconds and SettingBallPlayerPos
    // sends it out a second later. A wind pull still running would go on writing the ball's
    // position against the tween and would release the ball at its end, so it is dropped first.
    static void MineIn(const Contact& c) {
        c.stage.CancelWindPull();  // the hole takes the ball
        engine::Object* effect = ChildAt(c.prop, 0);
        SetActive(effect, true);
        SetTrigger(effect, "Run");
        engine::Tweens::Move(c.ball.transform, c.prop.transform.Position(), 0.15f)
            .SetEase(engine::Ease::InOutSine)
            .SetAutoKill(true);
        // Physics must not carry the ball out of the hole while the transfer waits.
        // SettingBallPlayerPos lifts this again.
        if (c.body) c.body->SetConstraints(engine::RigidbodyConstraints2D::FreezePosition);
        c.stage.StartRoutine(kThunderTransfer);
        PlayStageSound(*c.stage.GetWorld(), "Tengu雷入");
    }

    // The exit speed was already given by SettingBallPlayerPos when it put the ball here, so the
    // touch only sounds.
    static void MineOut(const Contact& c) { PlayStageSound(*c.stage.GetWorld(), "Tengu雷出"); }

    static void Water(const Contact& c) {
        ConGameScene& stage = c.stage;
        stage.UseUpProp(c.prop, 2);
        SetActive(ChildAt(c.prop, 1), false);
        const auto* water = c.prop.GetComponent<SettingWater>();
        // Stopping first gives a second water touch its full time; otherwise the older countdown
        // would end the water state early.
        stage.StopRoutine(kWaterTimer);
        stage.StartRoutine(kWaterTimer, water ? water->waterStatusTime : 0.0f);
        stage.SetBallStatus(kBallWater);
        // The aisles stay off until the countdown ends with the ball outside an aisle, or until a
        // Fire touch switches them on.
        stage.SetWaterAislesEnabled(false);
        stage.SetFireObstaclesTrigger(false);
        for (const auto& w : stage.tmpWind) {
            auto* setting = w ? w->GetComponent<SettingWind>() : nullptr;
            // Wakes the winds that stand at 0 and marks them with waterEvent, so that the timer
            // puts just these back to 0. A wind with a force of its own is left alone, and so is
            // one that an earlier water touch has already woken and marked.
            if (setting && setting->ForceValue == 0) {
                setting->waterEvent = true;
                setting->ForceValue = setting->forceValueTmp;
            }
        }
        PlayStageSound(*c.stage.GetWorld(), "Tengu水");
    }

    // The velocity is replaced, not added to, so the ball leaves at the same speed however it came
    // in. A burning ball is also put out.
    static void WaterAisleWind(const Contact& c) {
        const auto* part = c.prop.GetComponent<SettingWaterWind>();
        if (c.body && part) c.body->SetVelocity(UpOf(c.prop.transform.Rotation()) * part->ForceValue);
        if (c.stage.BallIsInState(kBallFire)) {
            c.stage.SetBallStatus(kBallStandby);
            c.stage.SetFireObstaclesTrigger(false);
        }
        PlayStageSound(*c.stage.GetWorld(), "Tengu風");
    }

    // Three cases by ball state. A water ball glides through without drag. A burning ball is put
    // out, and the aisle loses its box collider in exchange. Any other ball is slowed by the
    // aisle's own drag values and takes on its wet picture.
    static void WaterAisleStay(const Contact& c) {
        ConGameScene& stage = c.stage;
        if (stage.BallIsInState(kBallWater)) {
            if (c.body) {
                c.body->SetDrag(0);
                c.body->SetAngularDrag(0);
            }
        } else if (stage.BallIsInState(kBallFire)) {
            stage.SetFireObstaclesTrigger(false);
            EnableOn<engine::BoxCollider2D>(&c.prop, false);
            stage.SetBallStatus(kBallStandby);
        } else {
            if (const auto* aisle = c.prop.GetComponent<SettingWaterAisle>(); aisle && c.body) {
                c.body->SetDrag(static_cast<float>(aisle->linearDrag));
                c.body->SetAngularDrag(static_cast<float>(aisle->angularDrag));
            }
            if (c.control) {
                // Read once, so both tests see the picture as it was before either change.
                const std::string sprite = c.control->SpriteName();
                if (sprite == kSpriteTengu) c.control->ChangeSprite("tenguWater");
                if (sprite == kSpriteBlackTengu) c.control->ChangeSprite("blackTenguWater");
            }
        }
        // Set in all three cases. SettingWaterTimer reads it so as not to switch the aisles on
        // while the ball is in one.
        stage.tmpBoolWater = true;
    }

    // Undoes what WaterAisleStay did to drag and picture. Only the two wet pictures are changed
    // back; a ball showing any other picture keeps it.
    static void WaterAisleExit(const Contact& c) {
        c.stage.tmpBoolWater = false;
        if (c.body) {
            c.body->SetDrag(0);
            c.body->SetAngularDrag(0);
        }
        if (c.control) {
            const std::string sprite = c.control->SpriteName();
            if (sprite == kSpriteTenguWater) c.control->ChangeSprite("tenguNormal");
            if (sprite == kSpriteBlackTenguWater) c.control->ChangeSprite("blackTenguNormal");
        }
    }

    static void Fire(const Contact& c) {
        c.stage.UseUpProp(c.prop, 1);
        c.stage.SetBallStatus(kBallFire);
        c.stage.SetFireObstaclesTrigger(true);
        c.stage.SetWaterAislesEnabled(true);
        // The end of a running water countdown sets the ball to standby, which would put out the
        // fire just lit.
        c.stage.StopRoutine(kWaterTimer);
        PlayStageSound(*c.stage.GetWorld(), "Tengu火");
    }

    // Nothing happens unless the ball burns. One fire breaks one obstacle: the ball drops to
    // standby here, so the next obstacle needs a new Fire touch.
    static void FireObstacle(const Contact& c) {
        if (!c.stage.BallIsInState(kBallFire)) return;
        c.stage.SetFireObstaclesTrigger(false);
        EnableOn<engine::BoxCollider2D>(&c.prop, false);
        SetTrigger(&c.prop, "FireObstacle_Broken");
        c.stage.SetBallStatus(kBallStandby);
        PlayStageSound(*c.stage.GetWorld(), "Tengu木樁");
    }

    static void Debris(const Contact& c) {
        ++CellLib::tmpGetDebrisQuantity;
        // Without its collider a piece cannot be counted twice.
        EnableOn<engine::CircleCollider2D>(&c.prop, false);
        SetTrigger(&c.prop, "DebrisRun");
        SetOrder(&c.prop, order::kDebrisTaken);
        SetOrder(ChildAt(c.prop, 0), order::kDebrisTakenPicture);
        PlayStageSound(*c.stage.GetWorld(), "Tengu碎片");
    }

    static void DeathZone(const Contact& c) {
        if (c.stage.tmpMissing) return;  // the ball is already lost; the reset is on its way
        const engine::SaveStore* store = c.stage.GetWorld()->Service<engine::SaveStore>();
        // The zone's own AudioSource obeys the saved sound setting here; without a store it stays
        // silent.
        if (store && store->GetBool(save::kSoundEffect)) {
            if (auto* source = c.prop.GetComponent<engine::AudioSource>()) source->Play();
        }
        // The player sees and hears the ball lost before the stage resets (TenguMiss ends in Init).
        c.stage.StartRoutine(kTenguMiss);
    }
};

namespace {

struct PropRule {
    const char* name;  // the prop's tag, or a contact text of PropTags.h
    void (*apply)(const PropRules::Contact&);
};

// Names are compared as whole texts and the first match wins. A new rule needs a function in
// PropRules and a row here; without the row it is never reached.
constexpr PropRule kPropRules[] = {
    {tags::kWind, PropRules::Wind},
    {tags::kMineIn, PropRules::MineIn},
    {tags::kMineOut, PropRules::MineOut},
    {tags::kWater, PropRules::Water},
    {tags::kWaterAisleWind, PropRules::WaterAisleWind},
    {tags::kWaterAisleStay, PropRules::WaterAisleStay},
    {tags::kWaterAisleExit, PropRules::WaterAisleExit},
    {tags::kFire, PropRules::Fire},
    {tags::kFireObstacle, PropRules::FireObstacle},
    {tags::kDebris, PropRules::Debris},
    {tags::kDeathZone, PropRules::DeathZone},
};

}  // namespace

// The text selects the rule but does not say which object was touched: that is read from
// CellLib::tmpProps, which must be set before this call. A text without a row has no effect.
void ConGameScene::CollisionProps(std::string strProps) {
    engine::Object* ball = Ball();
    engine::Object* prop = CellLib::tmpProps.Get();  // gone when the prop was destroyed since the contact
    if (!prop) return;
    for (const PropRule& rule : kPropRules) {
        if (strProps != rule.name) continue;
        rule.apply({*this, *ball, *prop, ball->GetComponent<engine::Rigidbody2D>(),
                    ball->GetComponent<BallControl>()});
        return;
    }
}

void ConGameScene::SettingWindForce(float euler, float force) {
    if (auto* body = Ball()->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(UpOf(euler) * force);
}

// Both end points are stored now, so the path stays fixed even if the wind moves. Position is
// frozen so that only StepWindPull moves the ball. A new pull replaces one still running.
void ConGameScene::StartWindPull(engine::Object& wind) {
    engine::Object* ball = Ball();
    windPull_ = WindPull{wind.Ref(), ball->transform.Position(), wind.transform.Position(), 0};
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>())
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezePosition);
}

// Forgets the pull but leaves the ball's constraints as they are. StartWindPull has frozen the
// position, so the caller must set the constraints it wants, as MineIn, TenguMiss and
// SuccessIEnumerator do.
void ConGameScene::CancelWindPull() {
    windPull_.reset();
}

void ConGameScene::FixedUpdate() {
    if (windPull_) StepWindPull();
}

// Before each physics step of the draw: the ball moves a step along the ease; the step after it
// has reached the centre, it is let go with the wind's push (the wind's force at that moment: a
// water touch may have switched it meanwhile).
void ConGameScene::StepWindPull() {
    engine::Object* ball = Ball();
    auto* body = ball->GetComponent<engine::Rigidbody2D>();
    const float step = GetWorld()->time.fixedDeltaTime;
    // Rounded, because the division may land just under a whole number: 0.3 seconds at a step of
    // 0.02, say, must give 15 steps and not 14. The minimum of 1 keeps the division by total
    // valid.
    const int total = std::max(1, static_cast<int>(std::lround(kWindPullSeconds / step)));
    WindPull& pull = *windPull_;
    if (pull.steps >= total) {
        // pull refers to the inside of windPull_, so the handle is copied out before the reset
        // ends that object's life.
        const engine::Handle<engine::Object> touched = pull.wind;
        windPull_.reset();
        if (body) body->SetConstraints(engine::RigidbodyConstraints2D::None);
        const engine::Object* w = touched.Get();
        const auto* setting = w ? w->GetComponent<SettingWind>() : nullptr;
        if (setting) SettingWindForce(w->transform.Rotation(), setting->ForceValue);
        return;
    }
    // Counted before use, so the first call already moves the ball and the last one has t equal to
    // 1, exactly on the centre.
    ++pull.steps;
    const float t = static_cast<float>(pull.steps) / static_cast<float>(total);
    ball->transform.SetPosition(
        engine::math::Lerp(pull.from, pull.to, engine::Evaluate(engine::Ease::OutCirc, t)));
}

// Runs to its end only if no further Water or Fire touch stops it. It returns the ball to standby
// and puts the winds that Water woke back to 0.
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
    // Read before the wait: within the next second another contact may put a different prop into
    // CellLib::tmpProps.
    engine::Object* hole = CellLib::tmpProps.Get();
    const auto* in = hole ? hole->GetComponent<SettingMineIn>() : nullptr;
    const int bind = in ? in->BindId : 0;
    int largest = 0;
    for (engine::Object* out : GetWorld()->FindGameObjectsWithTag(tags::kMineOut)) {
        const auto* setting = out->GetComponent<SettingMineOut>();
        if (setting && setting->BindId == bind) largest = std::max(largest, setting->BundleId);
    }
    // The + 1 brings the largest number itself into the draw: with out-holes numbered 0, 1 and 2
    // in the group, largest is 2 and the draw is among all three. The numbers should have no gaps,
    // since drawing an unused one ends in the error below.
    const int bundle = GetWorld()->random.Range(0, largest + 1);

    // Much longer than the 0.15 second slide of MineIn, so that tween no longer writes the
    // position when the ball is moved to the out-hole.
    co_await engine::Wait(1.0f);

    engine::Object* ball = Ball();
    auto* body = ball->GetComponent<engine::Rigidbody2D>();
    if (!body) co_return;
    engine::Object* target = nullptr;
    float angle = 0;
    // Both numbers index the fixed tables of CellLib, so they are checked first; a failed check
    // leaves target null and takes the error path. bundle needs no lower test because its draw
    // starts at 0.
    if (bind >= 0 && bind < CellLib::kBindIds && bundle < CellLib::kBundleIds) {
        const auto b = static_cast<std::size_t>(bind);
        const auto u = static_cast<std::size_t>(bundle);
        target = CellLib::mineOutProps[b][u].Get();
        // The angle comes from the stored table, not from the hole's rotation at this moment.
        angle = CellLib::mineOutInitRotationZ[b][u];
    }
    // Done before the target is tested, so that the ball is free on both ways out.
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
