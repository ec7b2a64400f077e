/*
 * Gives a locked prop its look and tells other code whether a prop may be moved. At Start the flag
 * picks the animator trigger sent to the chain pieces, and a locked prop also gets its lying draw
 * orders. SetLockedOrders can be called again with the other ball state to switch between the two
 * order sets.
 */
#include "game/props/DragControl.h"

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/props/PropChildren.h"
#include "game/props/PropTags.h"
#include "game/stage/DrawOrders.h"

namespace game {

std::vector<engine::Object*> DragControl::ChainPieces(const engine::Object& prop) {
    std::vector<engine::Object*> pieces;
    engine::Object* chains = ChildAt(prop, 0);
    if (!chains) return pieces;
    // Absent pieces are skipped, so an entry's position need not be its child index: with child 1
    // missing, entry 1 is child 2.
    for (int i = 0; i < 3; ++i) {
        if (engine::Object* piece = ChildAt(*chains, i)) pieces.push_back(piece);
    }
    return pieces;
}

// A prop without the component gives the same answer as a locked one.
bool DragControl::IsMovable(const engine::Object& prop) {
    const auto* drag = prop.GetComponent<DragControl>();
    return drag && drag->dragEnabled;
}

void DragControl::SetLockedOrders(engine::Object& prop, bool ballInPlay) {
    const order::PropOrders& orders = ballInPlay ? order::kLockedInPlay : order::kLocked;
    // Takes null because a lookup such as the water indicator's may find nothing.
    const auto set = [](engine::Object* o, int n) {
        if (auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr) r->sortingOrder = n;
    };
    set(&prop, orders.sprite);
    for (engine::Object* piece : ChainPieces(prop)) set(piece, orders.chains);
    if (prop.CompareTag(tags::kWater)) set(ChildAt(prop, 1), orders.indicator);
}

void DragControl::Start() {
    if (!dragEnabled) SetLockedOrders(GetObject(), false);
    for (engine::Object* piece : ChainPieces(GetObject())) {
        if (auto* animator = piece->GetComponent<engine::Animator>())
            animator->SetTrigger(dragEnabled ? kChainDisable : kChainEnable);
    }
}

}  // namespace game
