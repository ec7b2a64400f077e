#include "game/props/DragControl.h"

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/props/PropChildren.h"
#include "game/props/PropTags.h"

namespace game {

std::vector<engine::Object*> DragControl::ChainPieces(const engine::Object& prop) {
    std::vector<engine::Object*> pieces;
    engine::Object* chains = ChildAt(prop, 0);
    if (!chains) return pieces;
    for (int i = 0; i < 3; ++i) {
        if (engine::Object* piece = ChildAt(*chains, i)) pieces.push_back(piece);
    }
    return pieces;
}

bool DragControl::IsMovable(const engine::Object& prop) {
    const auto* drag = prop.GetComponent<DragControl>();
    return drag && drag->dragEnabled;
}

void DragControl::SetLockedOrders(engine::Object& prop, bool ballInPlay) {
    // Movable props lie at 27 (chains 29) and at 15 (chains 17) while the ball is in play.
    const int sprite = ballInPlay ? 12 : 24;
    const auto order = [](engine::Object* o, int n) {
        if (auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr) r->sortingOrder = n;
    };
    order(&prop, sprite);
    for (engine::Object* piece : ChainPieces(prop)) order(piece, sprite + 2);
    if (prop.CompareTag(tags::kWater)) order(ChildAt(prop, 1), sprite + 1);
}

void DragControl::Start() {
    if (!dragEnabled) SetLockedOrders(GetObject(), false);
    for (engine::Object* piece : ChainPieces(GetObject())) {
        if (auto* animator = piece->GetComponent<engine::Animator>())
            animator->SetTrigger(dragEnabled ? kChainDisable : kChainEnable);
    }
}

}  // namespace game
