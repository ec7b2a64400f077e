#pragma once
// The game program: an SDL window (or the offscreen driver when headless) around the frame loop.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Lifecycle.h"
#include "engine/app/ScriptRunner.h"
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
    std::filesystem::path screenshot;  ///< save the last frame as a PNG here before quitting
    /// Print a line on standard output once the first frame showing the first scene is presented
    /// (--report-startup: what a start-up timing waits for).
    bool reportStartup = false;
    std::vector<std::filesystem::path> audioFolders;  ///< where generated music and sounds are
    /// The cooked sprite atlases: --atlas (atlasOverride), else "atlasDir" in the settings, else this.
    std::filesystem::path atlasDir = YAMAKAZE_ATLAS_DIR;
    std::filesystem::path atlasOverride;
    /// Shipped faces to draw texts with (--fonts: a folder with fonts.json); empty: the font
    /// library's default (fontconfig, or the build's subsets in a build without it).
    std::filesystem::path fontsDir;
    bool svgAtRuntime = false;  ///< development builds only: draw assets/art's SVG files (--svg-art)
    /// Scenes the run cannot do without besides `scene` (the stage a launcher opens later): each is
    /// built once before the first frame, and one that is unknown or does not load ends the run.
    std::vector<std::string> checkScenes;
    /// Scenes the program registers itself in `onStart` (not scene files): known to the start check.
    std::vector<std::string> programScenes;
    /// Runs before anything is opened, with the asset database: a message ends the run at once with
    /// exit code 1 (the program's own checks of what it was asked for).
    std::function<std::string(const AssetDatabase&)> startCheck;
    /// The game's answers to focus, background and the back key.
    PlatformHooks platform;
    /// A script to play (--script): read before anything opens, played from the first frame; the
    /// run ends when it has ended.
    std::filesystem::path script;
    /// What the script runner needs from the game (its transitions, its save data's types).
    ScriptHooks scriptHooks;
};

/// Exit codes of App::Run besides 0 (a command-line value CLI11 refuses exits with CLI11's own).
inline constexpr int kExitCannotShow = 1;      ///< the scene or stage asked for is unknown or does not load
inline constexpr int kExitNoDevice = 2;        ///< no display, or the data folder cannot be made
inline constexpr int kExitAlreadyRunning = 3;  ///< another copy runs on the same data folder
inline constexpr int kExitScriptFailed = 4;    ///< a step of the --script failed, or time ran out first

/// "a, b and c" for a message: the names that exist, sorted.
std::string NameList(std::vector<std::string> names);
/// The shared data of an installed game, <prefix>/share/yamakaze next to the program's
/// <prefix>/bin, when it holds assets/; empty when the program runs from its build folder.
std::filesystem::path InstalledDataDir();

/// Adds the engine's command-line options (--headless, --scene, --seconds, --seed, --data-dir,
/// --assets, --atlas, --fonts, --screenshot, --script; --svg-art in builds with YAMAKAZE_SVG_AT_RUNTIME) to a
/// CLI11 parser. Values it cannot use (an empty scene name, seconds that are negative or not finite, a seed
/// that is not a whole number in 0..2^64-1) fail the parse with a CLI::ValidationError.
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
    class Running;
    /// Plays frames until the run ends, then its exit code. The browser build hands the frames to
    /// the browser instead and never returns.
    static int LoopUntilDone(std::unique_ptr<Running> run);
    /// Whether the scenes the run asks for exist; logs why not with the names that do.
    bool ScenesExist(const AssetDatabase& assets) const;
    /// Whether the scenes of checkScenes load; logs why not.
    bool CanStart(AssetDatabase& assets) const;
    /// Asks the player whether to quit (a dialog box); true for yes.
    bool AskToQuit(class Screen& screen);
    AppOptions options_;
    unsigned long long backAskedAt_ = 0;  // SDL ticks of the last unanswered quit question
};

}  // namespace engine
