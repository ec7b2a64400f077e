#pragma once
// Whether the player may move a prop; a locked prop shows its iron chains.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Object;
}

namespace game {

inline constexpr const char* kChainEnable = "IronChain_Enable";
inline constexpr const char* kChainDisable = "IronChain_Disable";

class DragControl final : public engine::Component {
public:
    bool dragEnabled = false;  // true: the player may move this prop; no code changes it
    static void Reflect(engine::Reflector<DragControl>& r) {
        r.Field("dragEnabled", &DragControl::dragEnabled);
    }

    /// Chains removed on a movable prop, shown on a locked one.
    void Start() override;

    /// The three chain pieces of a prop (children 0..2 of its child 0) that exist.
    static std::vector<engine::Object*> ChainPieces(const engine::Object& prop);
    /// True when the prop carries a DragControl with dragEnabled set.
    static bool IsMovable(const engine::Object& prop);
    /// A locked prop is drawn under every movable prop, its chains included, so that a prop put over
    /// it never looks chained itself: orders for its sprite, chain pieces and a water prop's
    /// indicator (child 1) below the movable props' orders, lying or while the ball is in play.
    static void SetLockedOrders(engine::Object& prop, bool ballInPlay);
};

}  // namespace game
