#pragma once
// A headless game for tests and tools: the real assets, the engine systems and the frame loop,
// advanced by hand in fixed frames of 1/60 s.
//
//   engine::Harness game;
//   game.Load("Engine Sandbox");
//   game.Advance(2.0);
//   EXPECT_TRUE(game.RunUntil([&] { return ...; }, 30.0));
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/app/ScriptRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

struct HarnessOptions {
    std::filesystem::path assets = YAMAKAZE_ASSETS_DIR;
    /// An index of `assets` made already, used as it is instead of asking AssetIndex::Of (which
    /// lists and stamps the whole folder): for a tool that plays many games over the same files.
    std::shared_ptr<const AssetIndex> assetIndex;
    std::uint64_t seed = 1;
    float frameSeconds = 1.0f / 60.0f;
    /// Throw from Step when a routine or a scene load reports an error, or anything logs one that
    /// no `ExpectedLogError` expects (tests want to know).
    bool failOnError = true;
    /// Device data (save store, caches); empty = a fresh temporary folder removed afterwards.
    std::filesystem::path dataDir;
    /// Folders searched for audio clips after assets/audio (the generated music and sounds).
    std::vector<std::filesystem::path> audioFolders;
    /// Open a sound device as the game does (SDL's dummy driver when SDL_AUDIODRIVER is unset);
    /// off: the run is silent.
    bool openAudioDevice = false;
    /// The cooked sprite atlases the build writes.
    std::filesystem::path atlasDir = YAMAKAZE_ATLAS_DIR;
    /// Shipped faces to draw texts with (a folder with fonts.json); empty: the font library's default.
    std::filesystem::path fontsDir;
    /// Draw every frame on a hidden offscreen screen of this size (for screenshots); off by default.
    bool render = false;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    World& GetWorld() { return *world_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    AssetDatabase& Assets() { return *assets_; }
    /// What the world was given (stores, settings, libraries); the world reaches them by type.
    EngineServices& Services() { return *services_; }

    /// Runs `frames` frames of frameSeconds real time each. With failOnError, throws after a frame
    /// in which the world reported an error or an unexpected error was logged (also one logged
    /// since the last frame, outside any frame).
    void Step(int frames = 1);
    /// Runs frames until `seconds` of real time have passed (game time follows the time scale).
    void Advance(double seconds);
    /// Runs frames until `done()` is true; false if `limitSeconds` of real time pass first.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds);
    /// Loads a scene additively and runs frames until it is there; throws if it cannot be loaded or,
    /// with failOnError, when an unexpected error was logged while it loaded.
    Scene& Load(const std::string& name);
    /// An active object by name or path; throws when there is none.
    Object& Get(std::string_view nameOrPath);
    /// Saves the last drawn frame as a PNG (needs `render`); false when it could not.
    bool Screenshot(const std::filesystem::path& path);
    /// Plays a script with the same runner as the game's --script, a frame at a time, until it has
    /// ended or `limitSeconds` of real time have passed ("time ran out"). True when every step
    /// passed; otherwise runner.Failure() says why. Screenshot steps need `render`.
    bool RunScript(ScriptRunner& runner, double limitSeconds);

private:
    HarnessOptions options_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<EngineServices> services_;
    std::unique_ptr<class Screen> screen_;
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<World> world_;
    std::size_t errorsSeen_ = 0;
    LogErrorWatch logErrors_;
    bool loading_ = false;
    std::vector<std::string> loadErrors_;  // logged while Load ran its frames
};

}  // namespace engine
