#pragma once
// The monkey: the real game, headless, drawn every frame in fixed 1/60 s frames at full speed,
// touched at random (taps, long presses, drags, flicks, two-finger drags; seeded) through the
// engine's touch input. It starts at the title and goes where its own touches take it; besides,
// every `dwell` seconds it asks the loader for the next scene of the rotation (every scene of the
// assets: front scenes alone, chapter backdrops with the level select, stages with the stage
// menu), so that a run of a few minutes touches them all. A run fails on the first logged error,
// routine error or exception, on a scene change that never ends and on a screen left with no scene.
//
//   monkey::Options o;
//   o.seed = 7;
//   o.minutes = 3;
//   const monkey::Report r = monkey::Run(o, std::cout);
//   if (!r.passed) std::cerr << r.failure;
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace engine {
class AssetDatabase;
class World;
}  // namespace engine

namespace monkey {

struct Options {
    std::uint64_t seed = 1;
    double minutes = 3;  ///< simulated minutes (unscaled game clock)
    std::filesystem::path assets = YAMAKAZE_ASSETS_DIR;
    /// Device data of the run; empty = a fresh temporary folder, removed afterwards.
    std::filesystem::path dataDir;
    /// Simulated seconds in each scene of the rotation; 0 = the run's length shared among them,
    /// kept between kShortestDwell and kLongestDwell.
    double dwellSeconds = 0;
    /// The screen drawn on: the game's own window size by default (half the 1080x1920 reference,
    /// a quarter of the pixels to draw on the software GL driver).
    int screenWidth = 540;
    int screenHeight = 960;
    /// Print every action and scene change as it happens (to find what led to a failure).
    bool trace = false;
    /// Runs once the world exists, before the title loads (tests add their own components here).
    std::function<void(engine::World&)> onStart;
};

inline constexpr double kShortestDwell = 10;
inline constexpr double kLongestDwell = 60;
/// Simulated seconds a scene change may take (cover in, unload, load, cover out) before the run
/// counts as stuck.
inline constexpr double kLongestSceneChange = 30;

/// One stop of the rotation: the two scenes the loader is asked for ("" for none) and the location
/// the game records for it (a stage, a chapter backdrop or a front scene's name).
struct Visit {
    std::string scene;
    std::string beside;
    std::string location;
};

/// Every scene of the assets as the game opens it, the title first: front scenes alone, each
/// chapter backdrop with the level select, each stage with the stage menu. The loader scene and
/// the scenes that only come as partners are not stops of their own.
std::vector<Visit> Rotation(const engine::AssetDatabase& assets);

struct Report {
    bool passed = false;
    /// Why the run failed: the seed, the simulated time, what went wrong and the last actions.
    std::string failure;
    double simulatedSeconds = 0;
    std::uint64_t frames = 0;
    int actions = 0;           ///< touches started (a two-finger drag is one)
    int sceneChanges = 0;      ///< rotation stops asked of the loader
    int gameSceneChanges = 0;  ///< scene changes the game asked for itself (after the monkey's touches)
    double wallSeconds = 0;
    std::set<std::string> scenesVisited;  ///< every scene that was loaded at some frame
    std::set<std::string> scenesTouched;  ///< scenes that were on screen when an action started
    int scenesInAssets = 0;
    /// Resident memory in kB: after the title loaded, at the end, and the process's peak.
    long rssStartKb = 0, rssEndKb = 0, peakKb = 0;
    /// A hash of every action and scene change in order: equal for equal runs.
    std::uint64_t traceDigest = 0;

    /// One line: passed or failed, seed, simulated and wall time, actions, scenes, memory.
    std::string Summary(std::uint64_t seed) const;
};

/// Plays one run, printing a memory line every simulated minute to `out`. Never throws: a failure
/// lands in Report::failure. Crashes and sanitizer reports print the same context (seed, time, last
/// actions) to standard error before the process ends.
Report Run(const Options& options, std::ostream& out);

/// Resident set size and its peak (kB) of this process, from /proc/self/status; 0 when unknown.
long ResidentKb();
long PeakResidentKb();

}  // namespace monkey
