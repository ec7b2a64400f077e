/*
 * Loads the wind, fire, water and fragment prefabs and compares the sorting orders of their sprite
 * renderers, and of their chains and children, with the stage's order constants. No frame is
 * stepped, so the orders compared are the ones loading gives.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/props/DragControl.h"
#include "game/props/PropChildren.h"
#include "game/stage/DrawOrders.h"

using namespace game;

namespace {

// A missing object or renderer gives -1, so a lost child shows up as a wrong order instead of a
// null dereference.
int OrderOf(const engine::Object* o) {
    const auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r ? r->sortingOrder : -1;
}

// A prop fresh from its prefab is drawn as the stage draws it after a reset: the stage code's
// drawing orders and the prefabs' agree.
TEST(PropOrders, PrefabsStartAtTheOrdersTheStagePutsThemBackTo) {
    RegisterGameTypes();
    engine::Harness game;
    struct Case {
        const char* prefab;
        int indicatorChild;  // -1: none
    };
    for (const Case& c : {Case{"props/wind", -1}, Case{"props/fire", -1}, Case{"props/water", 1}}) {
        SCOPED_TRACE(c.prefab);
        const engine::Object& prop = game.Assets().LoadPrefab(c.prefab);
        EXPECT_EQ(OrderOf(&prop), order::kLying.sprite);
        const auto pieces = DragControl::ChainPieces(prop);
        // Without the emptiness check, a prop that lost its chains would pass, since the loop
        // would compare nothing.
        EXPECT_FALSE(pieces.empty());
        for (const engine::Object* piece : pieces) EXPECT_EQ(OrderOf(piece), order::kLying.chains);
        if (c.indicatorChild >= 0) {
            EXPECT_EQ(OrderOf(ChildAt(prop, c.indicatorChild)), order::kLying.indicator);
        }
    }
    const engine::Object& fragment = game.Assets().LoadPrefab("props/fragment");
    EXPECT_EQ(OrderOf(&fragment), order::kDebris);
    EXPECT_EQ(OrderOf(ChildAt(fragment, 0)), order::kDebrisPicture);
}

}  // namespace
