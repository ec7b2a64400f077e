// The save data's table of key types against what the game writes: a fresh start's defaults hold
// every key of the table but the one written only when stage 1-3 is won, each with its table type.
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/prefs/SaveStore.h"
#include "game/state/SaveKeys.h"
#include "game/state/SaveTable.h"
#include "support/GameRun.h"

namespace {

TEST(SaveTable, TheDefaultsOfAFreshStartHaveTheTypesOfTheTable) {
    engine::Harness game(testing_support::FreshGameRun());
    game.Load(game::kFirstScene);
    game.Step(2);
    const auto& store = *game.GetWorld().Service<engine::SaveStore>();
    for (const std::string& key : store.Keys()) {
        SCOPED_TRACE(key);
        const auto kind = game::save::KindOf(key);
        ASSERT_TRUE(kind.has_value()) << "a key the table does not have";
        EXPECT_EQ(store.Read(key).kind, *kind);
    }
    for (const game::save::KeyType& entry : game::save::KeyTypes()) {
        if (std::string_view(entry.key) == game::save::kTeachingGame13) continue;
        EXPECT_TRUE(store.Has(entry.key)) << entry.key << " has no default";
    }
    EXPECT_FALSE(game::save::KindOf("teaching_Game[9-9]").has_value());
}

}  // namespace
