#pragma once
// The game program: an SDL window (or the offscreen driver when headless) around the frame loop.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"

namespace engine {

class Settings;

struct AppOptions {
    bool headless = false;   ///< offscreen video, dummy audio, fixed 1/60 s frames, no sleeping
    std::string scene;       ///< the first scene to load
    double seconds = -1;     ///< quit after this much game-clock time (unscaled); < 0 = run until closed
    std::uint64_t seed = 1;  ///< seed of the world's random generator
    std::filesystem::path dataDir;  ///< device data; empty = $XDG_DATA_HOME/yamakaze
    std::filesystem::path assetsDir = YAMAKAZE_ASSETS_DIR;
    int windowWidth = 540;  ///< a portrait window, half the reference resolution
    int windowHeight = 960;
    std::filesystem::path screenshot;                 ///< save the last frame as a PNG here before quitting
    std::vector<std::filesystem::path> audioFolders;  ///< where generated music and sounds are
    /// The cooked sprite atlases: --atlas (atlasOverride), else "atlasDir" in the settings, else this.
    std::filesystem::path atlasDir = YAMAKAZE_ATLAS_DIR;
    std::filesystem::path atlasOverride;
    bool svgAtRuntime = false;  ///< development builds only: draw assets/art's SVG files (--svg-art)
    /// Scenes the run cannot do without besides `scene` (the stage a launcher opens later): each is
    /// built once before the first frame, and one that is unknown or does not load ends the run.
    std::vector<std::string> checkScenes;
};

/// Adds the engine's command-line options (--headless, --scene, --seconds, --seed, --data-dir,
/// --assets, --atlas, --screenshot; --svg-art in builds with YAMAKAZE_SVG_AT_RUNTIME) to a CLI11 parser.
/// Values it cannot use (an empty scene name, seconds that are negative or not finite, a seed that
/// is not a whole number in 0..2^64-1) fail the parse with a CLI::ValidationError.
void AddAppOptions(CLI::App& cli, AppOptions& options);
/// Refuses an empty value: for options naming a scene or a stage.
extern const CLI::Validator kNotEmpty;
/// The sprite atlases a run draws from: --atlas, else "atlasDir" in the loaded settings (or
/// YAMAKAZE_ATLASDIR), else options.atlasDir (the build's own).
std::filesystem::path AtlasDirFor(const AppOptions& options, const Settings& settings);
/// The default data folder: $XDG_DATA_HOME/yamakaze, else $HOME/.local/share/yamakaze; with
/// neither set, the home folder the user database gives, else ./yamakaze-data. In those two last
/// cases `note` (when given) receives a line to tell the player where the data went.
std::filesystem::path DefaultDataDir(std::string* note = nullptr);

class App {
public:
    explicit App(AppOptions options) : options_(std::move(options)) {}

    /// Opens the window, loads the first scene and runs frames until the window is closed or the
    /// time is up. `onStart` runs once the world exists, before the first frame. Returns the exit code.
    int Run(const std::function<void(World&, AssetDatabase&)>& onStart = {});

private:
    /// Whether the scenes the run needs are there (and those of checkScenes load); logs why not.
    bool CanStart(const World& world, AssetDatabase& assets) const;
    AppOptions options_;
};

}  // namespace engine
