#include "game/props/DragControl.h"

#include "engine/anim/Animator.h"
#include "game/props/PropChildren.h"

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

void DragControl::Start() {
    for (engine::Object* piece : ChainPieces(GetObject())) {
        if (auto* animator = piece->GetComponent<engine::Animator>())
            animator->SetTrigger(dragEnabled ? kChainDisable : kChainEnable);
    }
}

}  // namespace game
