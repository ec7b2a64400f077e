// The stage controller: creation, start, the per-frame mailbox and the reset.
#include "game/stage/ConGameScene.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/props/DragControl.h"
#include "game/props/PropTags.h"
#include "game/props/SettingWaterTime.h"
#include "game/props/SettingWind.h"
#include "game/stage/ArrangedProps.h"
#include "game/stage/BallControl.h"
#include "game/stage/DrawOrders.h"
#include "game/stage/PropFeedback.h"
#include "game/stage/StageObjects.h"
#include "game/stage/TenguControl.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/CellLib.h"

namespace game {

using namespace stage;

namespace {

// Trigger radii of the wind, fire and water props: at stage start, and after every reset.
constexpr float kStartRadius = 3.0f;
constexpr float kResetRadius = 2.5f;

// Keeps handles instead of pointers, so an object destroyed later reads as empty; this is why the
// loops over these lists test each entry before using it.
std::vector<engine::Handle<engine::Object>> Collect(const engine::World& world, const char* tag) {
    std::vector<engine::Handle<engine::Object>> out;
    for (engine::Object* o : world.FindGameObjectsWithTag(tag)) out.push_back(o->Ref());
    return out;
}

void ShowChildren(engine::Object& parent, bool shown) {
    for (int i = 0; i < parent.transform.ChildCount(); ++i) ChildAt(parent, i)->SetActive(shown);
}

/// A wind or fire prop back to its waiting state (water props have their own children).
void ResetMovableProp(engine::Object& prop, int effectChild, int indicatorChild) {
    EnableOn<engine::SpriteRenderer>(&prop, true);
    EnableOn<engine::CircleCollider2D>(&prop, true);
    EnableOn<engine::Animator>(&prop, true);
    SetRadius(prop, kResetRadius);
    SetActive(ChildAt(prop, effectChild), false);
    if (DragControl::IsMovable(prop)) {
        // The lying orders cover the sprite, its chain pieces and, for water, the timer ring; wind
        // and fire pass -1 as indicatorChild and skip the last.
        SetOrder(&prop, order::kLying.sprite);
        for (engine::Object* piece : DragControl::ChainPieces(prop)) SetOrder(piece, order::kLying.chains);
        if (indicatorChild >= 0) SetOrder(ChildAt(prop, indicatorChild), order::kLying.indicator);
        const engine::Vec3 p = prop.transform.LocalPosition();
        // Only the depth goes back to 0, while x and y stay as the player placed them. Init also
        // clears propsMoveNumber, so the depths given by later drops start again from the front
        // value.
        prop.transform.SetLocalPosition({p.x, p.y, 0});
    } else {
        // A prop that cannot be moved keeps its position and depth; instead its child 0 is shown,
        // its chains get their enable trigger and its locked orders are set.
        SetActive(ChildAt(prop, 0), true);
        for (engine::Object* piece : DragControl::ChainPieces(prop)) SetTrigger(piece, kChainEnable);
        DragControl::SetLockedOrders(prop, false);
    }
}

// Clearing tenguCollider lets overlaps switch the wind again. A wind of strength 150 gets 150 back
// here, and if it still lies over a blocking prop, the next OnTriggerStay2D sets it to 0.
void ResetWind(engine::Object& wind) {
    if (auto* setting = wind.GetComponent<SettingWind>()) {
        setting->tenguCollider = false;
        setting->waterEvent = false;
        setting->ForceValue = setting->forceValueTmp;
    }
}

void ResetWater(engine::Object& water) {
    const auto* time = water.GetComponent<SettingWaterTime>();
    // A water prop without the component counts as type 0 and so plays "WaterTime_Down". Type 1
    // returns before its ring is touched, while a type such as 3 shows the ring but fires no
    // trigger.
    const int timeType = time ? time->timeType : 0;
    if (timeType == 1) return;
    engine::Object* indicator = ChildAt(water, 1);
    SetActive(indicator, true);
    if (const char* trigger = SettingWaterTime::TriggerFor(timeType)) SetTrigger(indicator, trigger);
}

// While the ball rolls a wind reacts to it; its touch effect (child 1) is hidden.
void RollWind(engine::Object& wind) {
    if (auto* setting = wind.GetComponent<SettingWind>()) setting->tenguCollider = true;
    SetActive(ChildAt(wind, 1), false);
}

}  // namespace

// Each row names the member vector its props go into, so Start and Init handle all kinds with one
// loop. For water, child 2 is the effect and child 1 the ring; for wind and fire, child 1 is the
// effect. The size 3 also stands in the header's declaration, so a new row must change both.
const std::array<ArrangedPropKind, 3> kArrangedProps = {{
    {tags::kWind, &ConGameScene::tmpWind, 1, -1, 1.5f, ResetWind, RollWind},
    {tags::kFire, &ConGameScene::tmpFire, 1, -1, 2.0f, nullptr, nullptr},
    {tags::kWater, &ConGameScene::tmpWater, 2, 1, 2.0f, ResetWater, nullptr},
}};

// Routines that are started by name rely on the strings given here, so renaming one means changing
// its callers too.
void ConGameScene::Reflect(engine::Reflector<ConGameScene>& r) {
    r.Field("background", &ConGameScene::background)
        .Required()
        .Field("tenguPlayer", &ConGameScene::tenguPlayer)
        .Required()
        .Field("ballPlayer", &ConGameScene::ballPlayer)
        .Required()
        .Field("reveal", &ConGameScene::reveal)
        .Required()
        .Field("clound", &ConGameScene::clound)
        .Required()
        .Field("reinforcements", &ConGameScene::reinforcements)
        .Required()
        .Field("LevelName", &ConGameScene::LevelName)
        .Method("ControlRaycaster", &ConGameScene::ControlRaycaster)
        .Method("Init", &ConGameScene::Init)
        .Method("TouchTheTengu", &ConGameScene::TouchTheTengu)
        .Method("ForceTheBall", &ConGameScene::ForceTheBall)
        .Method("TouchTheRevea", &ConGameScene::TouchTheRevea)
        .Method("CollisionProps", &ConGameScene::CollisionProps)
        .Method("Success", &ConGameScene::Success)
        .Method("CloundAnimEnd", &ConGameScene::CloundAnimEnd)
        .Method("ReinforcementsAnimEnd", &ConGameScene::ReinforcementsAnimEnd)
        .Method("TeachingStep", &ConGameScene::TeachingStep)
        .Method("PointDownProps", &ConGameScene::PointDownProps)
        .Method("MoveProps", &ConGameScene::MoveProps)
        .Method("PointUpProps", &ConGameScene::PointUpProps)
        .Routine("SettingWaterTimer", &ConGameScene::SettingWaterTimer)
        .Routine("SettingBallPlayerPos", &ConGameScene::SettingBallPlayerPos)
        .Routine("TenguMiss", &ConGameScene::TenguMiss)
        .Routine("WatchTheBall", &ConGameScene::WatchTheBall)
        .Routine("SuccessIEnumerator", &ConGameScene::SuccessIEnumerator)
        .Routine("DelayTea", &ConGameScene::DelayTea);
}

void ConGameScene::Awake() {
    CellLib::touchMenuButton = LevelName;
}

void ConGameScene::Start() {
    engine::Object* ball = Ball();
    // Taken before the ball has been launched, since Init puts the ball back at exactly this local
    // position.
    tmpballPlayerPos = ball->transform.LocalPosition();
    CellLib::propsMoveNumber = 0;
    CellLib::tmpGetDebrisQuantity = 0;
    EnableOn<engine::BoxCollider2D>(tenguPlayer.Get(), true);
    SetActive(reinforcements.Get(), false);
    SetActive(clound.Get(), false);
    SetActive(tenguPlayer.Get(), true);
    SetActive(ball, false);

    const engine::World& world = *GetWorld();
    // Each list is replaced as a whole, not appended to. The tags are searched only at this point,
    // so a prop created afterwards is neither resized below nor put back by Init.
    for (const ArrangedPropKind& kind : kArrangedProps) this->*kind.list = Collect(world, kind.tag);
    tmpFireObstacle = Collect(world, tags::kFireObstacle);
    tmpDebris = Collect(world, tags::kDebris);
    for (const ArrangedPropKind& kind : kArrangedProps) {
        for (const auto& prop : this->*kind.list) {
            // This radius of 3.0 lasts until the first reset, when ResetMovableProp sets 2.5.
            if (prop) SetRadius(*prop, kStartRadius);
        }
    }
    ShowChildren(*reveal, false);
    // The test of feedback_ keeps it to one feedback object even if Start runs again.
    if (engine::Scene* scene = GetObject().GetScene(); scene && !feedback_) {
        engine::Object& feedback = scene->CreateObject("Prop Feedback");
        feedback.AddComponent<PropFeedback>().stage = GetObject().Ref();
        feedback_ = feedback.Ref();
    }
}

void ConGameScene::Update() {
    if (eventStr == "Stop")
        SetTrigger(background.Get(), "Down");
    else if (eventStr == "Play")
        SetTrigger(background.Get(), "Up");
    // Cleared whatever it held, so a message acts once and an unknown text is dropped. The mailbox
    // holds a single string: if "Stop" and then "Play" are written before one Update, only "Play"
    // is seen.
    eventStr = "";
}

void ConGameScene::ControlRaycaster(std::string tmpStr) {
    ConGameSceneMenu::eventStr = ControlRaycasterMessage(tmpStr);
}

void ConGameScene::Init() {
    ControlRaycaster(input::kAll);
    // Stops the timed work of the last attempt, such as the water timer, the hole transfer and the
    // roll watch, before the state they act on is put back.
    StopAllRoutines();
    // The wind's pull runs on the physics steps and not as a routine, so stopping the routines
    // does not end it.
    CancelWindPull();
    tmpBoolWater = false;
    tmpMissing = false;
    CellLib::propsMoveNumber = 0;
    CellLib::tmpGetDebrisQuantity = 0;

    for (const ArrangedPropKind& kind : kArrangedProps) {
        for (const auto& prop : this->*kind.list) {
            if (!prop) continue;
            ResetMovableProp(*prop, kind.effectChild, kind.indicatorChild);
            // The hook comes after the common reset and builds on it: for water, the common part
            // hides the effect and sets the ring's order, then ResetWater shows the ring and
            // restarts its animation.
            if (kind.onReset) kind.onReset(*prop);
        }
    }
    for (const auto& obstacle : tmpFireObstacle) {
        if (!obstacle) continue;
        if (auto* box = obstacle->GetComponent<engine::BoxCollider2D>()) {
            // Undoes SetFireObstaclesTrigger(true), making the obstacle solid again.
            box->SetTrigger(false);
            box->SetEnabled(true);
        }
        SetTrigger(obstacle.Get(), "FireObstacle_Standby");
    }
    SetWaterAislesEnabled(true);
    for (const auto& debris : tmpDebris) {
        if (!debris) continue;
        SetTrigger(debris.Get(), "DebrisInit");
        EnableOn<engine::CircleCollider2D>(debris.Get(), true);
        SetOrder(debris.Get(), order::kDebris);
        SetOrder(ChildAt(*debris, 0), order::kDebrisPicture);
    }

    engine::Object* tengu = tenguPlayer.Get();
    EnableOn<engine::SpriteRenderer>(tengu, true);
    EnableOn<engine::BoxCollider2D>(tengu, true);
    if (auto* animator = tengu->GetComponent<engine::Animator>()) {
        animator->SetBool(kTurned, false);
        const auto* control = tengu->GetComponent<TenguControl>();
        // A Tengu without the control component counts as type 0; a type other than 0 or 1 gets no
        // init trigger.
        const int type = control ? control->tenguType : 0;
        if (type == 0) animator->SetTrigger("Tengu_Init");
        if (type == 1) animator->SetTrigger("BlackTengu_Init");
    }
    ShowChildren(*reveal, false);

    engine::Object* ball = Ball();
    // The ball is active while its status, position and body are put back, and is hidden again
    // afterwards, so it ends inactive whatever its state on entry.
    ball->SetActive(true);
    engine::Object* status = ChildAt(*ball, 0);
    SetTrigger(status, kBallStandby);
    EnableOn<engine::SpriteRenderer>(status, false);
    ball->transform.SetLocalPosition(tmpballPlayerPos);
    ball->transform.SetLocalRotation(0);
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) {
        // Freezes position and rotation, so the ball stays at its start until the constraints are
        // changed for a launch.
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
        // A ball put back in standby keeps no motion from the last attempt.
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetDrag(0);
        body->SetAngularDrag(0.3f);
    }
    ball->SetActive(false);
    if (auto* control = ball->GetComponent<BallControl>()) {
        // Only a drenched ball changes picture, and each goes back to its own dry one, so a crow
        // Tengu stays a crow Tengu. A dry ball matches neither name.
        const std::string sprite = control->SpriteName();
        if (sprite == kSpriteTenguWater) control->ChangeSprite("tenguNormal");
        if (sprite == kSpriteBlackTenguWater) control->ChangeSprite("blackTenguNormal");
    }
}

void ConGameScene::SetBallStatus(const char* trigger) {
    SetTrigger(ChildAt(*Ball(), 0), trigger);
}

// A missing status child or animator gives false, so a caller cannot tell that case from a ball in
// another state.
bool ConGameScene::BallIsInState(const char* state) const {
    engine::Object* status = ChildAt(*Ball(), 0);
    auto* animator = status ? status->GetComponent<engine::Animator>() : nullptr;
    return animator && animator->IsInState(state);
}

// As triggers the obstacles still report contacts but let the ball through; with false they block
// it.
void ConGameScene::SetFireObstaclesTrigger(bool trigger) {
    for (const auto& obstacle : tmpFireObstacle) {
        if (!obstacle) continue;
        if (auto* box = obstacle->GetComponent<engine::BoxCollider2D>()) box->SetTrigger(trigger);
    }
}

// Searches by tag on each call instead of using a list from Start, so it reaches the channels
// present at that moment.
void ConGameScene::SetWaterAislesEnabled(bool enabled) {
    for (engine::Object* aisle : GetWorld()->FindGameObjectsWithTag(tags::kWaterAisle))
        SetAisleColliders(*aisle, enabled);
}

void ConGameScene::SetPropOrders(engine::Object& prop, const order::PropOrders& orders) {
    SetOrder(&prop, orders.sprite);
    for (engine::Object* piece : DragControl::ChainPieces(prop)) SetOrder(piece, orders.chains);
    // Child 1 is the timer ring on water only; on wind and fire it is the effect, which must not
    // get the ring's order. The index has to match indicatorChild in the water row of
    // kArrangedProps.
    if (prop.CompareTag(tags::kWater)) SetOrder(ChildAt(prop, 1), orders.indicator);
}

}  // namespace game
