// The stage controller: props picked up, dragged under the finger and dropped.
#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/props/DragControl.h"
#include "game/props/PropTags.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/DrawOrders.h"
#include "game/stage/PropFeedback.h"
#include "game/state/CellLib.h"

namespace game {

namespace {

// Local y that splits the screen for the push-off from a thunder-out hole.
constexpr float kPushSplitY = -7.5f;
constexpr float kPushStep = 1.2f;
constexpr float kPushSeconds = 0.5f;
// A refused drop glides back a little faster than a push-off.
constexpr float kReturnSeconds = 0.3f;

}  // namespace

PropFeedback* ConGameScene::Feedback() const {
    engine::Object* o = feedback_.Get();
    return o ? o->GetComponent<PropFeedback>() : nullptr;
}

void ConGameScene::PointDownProps(engine::Object* props) {
    if (!props || !DragControl::IsMovable(*props)) return;
    ++CellLib::propsMoveNumber;
    SetPropOrders(*props, order::kHeld);
    const engine::Vec3 at = props->transform.LocalPosition();
    auto known = std::find_if(tmpPickUps.begin(), tmpPickUps.end(),
                              [&](const auto& entry) { return entry.first.Get() == props; });
    if (known != tmpPickUps.end())
        known->second = at;
    else
        tmpPickUps.emplace_back(props->Ref(), at);
    if (PropFeedback* feedback = Feedback()) feedback->Lift(*props);
}

void ConGameScene::MoveProps(engine::Object* props) {
    if (!props || !DragControl::IsMovable(*props)) return;
    const engine::World& here = *GetWorld();
    const engine::Vec2 screen = engine::Input::TouchCount(here) > 0
                                    ? engine::Input::GetTouch(here, 0).position
                                    : engine::Input::MousePosition(here);
    const engine::Camera* camera = engine::Camera::Main(here);
    if (!camera) return;
    const engine::Vec3 at = props->transform.Position();
    // The depth handed to the camera is the prop's distance in front of it, so the prop keeps its
    // own depth under the finger.
    const float distance = at.z - camera->GetTransform().Position().z;
    const engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, distance});
    props->transform.SetPosition({world.x, world.y, at.z});
}

PropDrop ConGameScene::DropOf(const engine::Object& props) const {
    const engine::Vec3 p = props.transform.LocalPosition();
    PropDrop drop;
    drop.localTarget = {p.x, p.y, static_cast<float>(CellLib::propsMoveNumber) * -0.001f};

    // Nothing of a stage may lie under the control strip: such a drop is not taken.
    if (props.transform.Position().y >= kControlStripBottom) {
        drop.kind = PropDrop::Kind::Refused;
        for (const auto& [prop, at] : tmpPickUps) {
            if (prop.Get() == &props) drop.localTarget = {at.x, at.y, drop.localTarget.z};
        }
        return drop;
    }

    engine::Object* hole = CellLib::tmpPropsCollider.Get();
    if (!hole || !hole->CompareTag(tags::kMineOut)) return drop;
    const engine::Vec3 h = hole->transform.LocalPosition();
    drop.kind = PropDrop::Kind::PushedOff;
    if (h.x <= 0 && h.y >= kPushSplitY)
        drop.localTarget = {h.x + kPushStep, h.y - kPushStep, h.z};
    else if (h.x >= 0 && h.y >= kPushSplitY)
        drop.localTarget = {h.x - kPushStep, h.y - kPushStep, h.z};
    else if (h.x <= 0)
        drop.localTarget = {h.x + kPushStep, h.y + kPushStep, h.z};
    else
        drop.localTarget = {h.x - kPushStep, h.y + kPushStep, h.z};
    return drop;
}

void ConGameScene::PointUpProps(engine::Object* props) {
    if (!props || !DragControl::IsMovable(*props)) return;
    const PropDrop drop = DropOf(*props);
    SetPropOrders(*props, order::kLying);
    const engine::Vec3 p = props->transform.LocalPosition();
    props->transform.SetLocalPosition({p.x, p.y, static_cast<float>(CellLib::propsMoveNumber) * -0.001f});
    if (PropFeedback* feedback = Feedback()) feedback->Settle(*props);

    if (drop.kind == PropDrop::Kind::PushedOff)
        engine::Tweens::MoveLocal(props->transform, drop.localTarget, kPushSeconds);
    else if (drop.kind == PropDrop::Kind::Refused)
        engine::Tweens::MoveLocal(props->transform, drop.localTarget, kReturnSeconds);
}

}  // namespace game
