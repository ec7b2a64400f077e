#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"

using namespace engine;

namespace {

// Every scene and prefab under assets/ loads without an error, checked the way the game loads them:
// with the sprite, animator and prefab libraries of a running game.
TEST(AssetLint, EverySceneAndPrefabLoads) {
    game::RegisterGameTypes();
    std::vector<std::string> indexErrors;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) indexErrors.emplace_back(line);
    });
    Harness game;
    Log::SetSink({});
    EXPECT_TRUE(indexErrors.empty()) << indexErrors.front();
    AssetDatabase& db = game.Assets();
    ASSERT_FALSE(db.SceneNames().empty());
    for (const auto& name : db.SceneNames()) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(db.BuildScene(name));
    }
    for (const auto& name : db.PrefabNames()) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(db.LoadPrefab(name));
    }
}

}  // namespace
