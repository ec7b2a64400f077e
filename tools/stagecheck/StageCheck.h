#pragma once
// The stage checker: plays a stage headless the way a player would (drags the movable props to
// the places a solution names, taps the Tengu) and reports whether the ball reached the goal with
// every fragment of the stage.
//
//   stagecheck::Solution s = stagecheck::ReadSolution(stagecheck::SolutionFile(assets, "Chapter 01 1"));
//   stagecheck::StageResult r = stagecheck::PlayStage(s, {});
//   if (!r.Passed()) ... r.error, r.won, r.fragments, r.expected
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace stagecheck {

/// Where the player puts one movable prop (world position of its centre). Props are dragged, never
/// turned: a prop's angle is the stage's.
struct PropPlacement {
    std::string name;  ///< the prop's object name, unique in the stage
    engine::Vec2 position;
};

/// A stage's reference solution, as stored beside the stage file (chapter01_1.solution.jsonc).
struct Solution {
    std::string stage;  ///< the scene name, "Chapter 01 1"
    std::vector<PropPlacement> props;
    double timeLimit = 30;  ///< game seconds from the tap on the Tengu
};

struct CheckOptions {
    std::filesystem::path assets = YAMAKAZE_ASSETS_DIR;
    std::uint64_t seed = 1;
    /// Game seconds the ball may roll; 0 = the solution's own limit.
    double timeLimit = 0;
    /// When set, the stage is drawn and three pictures are saved in this folder:
    /// <file>_start.png (as loaded), <file>_setup.png (props placed), <file>_end.png (last frame).
    std::filesystem::path screenshotDir;
    /// Play the stage alone, opening its input by hand (the search does, for speed); otherwise the
    /// stage is opened with its stage menu through the loader, as the level select opens it.
    bool stageAlone = false;
    /// Keep the ball's path (StageResult::path): for tools that look for placements.
    bool recordPath = false;
    /// When positive, every stutterEvery-th frame of the attempt lasts stutterSeconds instead of
    /// 1/60 s, as on a phone that drops frames.
    int stutterEvery = 0;
    float stutterSeconds = 0.1f;
};

/// The narrowest a control of the stage menu may be, in world units (115 px of the 1080x1920
/// reference): a finger must hit it.
inline constexpr float kMinControlWidth = 1.2f;

/// A thunder-out hole: its object name, its group (SettingMineOut.BindId) and its number in the
/// group (BundleId).
struct OutHole {
    std::string name;
    int group = 0;
    int hole = 0;
    bool operator==(const OutHole&) const = default;
};

struct StageResult {
    std::string stage;
    bool won = false;
    int fragments = 0;            ///< fragments collected on the way to the goal (or when the run ended)
    int expected = 0;             ///< the stage's fragment count
    double gameSeconds = 0;       ///< from the tap on the Tengu to the goal (or to the end of the run)
    double wallMs = 0;            ///< the whole attempt, loading included
    double simulatedSeconds = 0;  ///< real time the attempt's frames stood for, loading included
    /// Why the attempt could not be played as written (no such prop, a drag that missed, a stage
    /// that does not load); empty when it was played.
    std::string error;
    /// How the run ended when it was not won: "reset" (death zone or figure), "time limit".
    std::string ending;
    /// With the stage menu: the seal it showed ("" when it showed none) and whether the saved
    /// progress matches the win (stage counted, story entry set when all fragments were collected).
    std::string seal;
    bool withMenu = false;
    bool progressSaved = false;
    /// Broken layout rules, one sentence each naming the object (see README.md): a stage object,
    /// a prop's start or solution position, a revealed figure or the ball's path under a stage-menu
    /// control; a control narrower than kMinControlWidth; a prop pressed at its drawn centre that
    /// does not take the press; a revealed figure off screen or over the goal or the Tengu.
    std::vector<std::string> problems;
    /// With CheckOptions::recordPath: the ball's centre every 0.05 game seconds while it is shown.
    std::vector<engine::Vec2> path;
    /// With CheckOptions::recordPath: the most fragments the ball held at once (a reset drops them).
    int fragmentsPeak = 0;
    /// The thunder-out holes the ball came out of, in order (a thunder-in hole picks one of its
    /// group's at random, from the game's seeded random numbers).
    std::vector<OutHole> thunderExits;

    bool Passed() const {
        return error.empty() && problems.empty() && won && fragments == expected &&
               (!withMenu || (seal == kSealAll && progressSaved));
    }
    static constexpr const char* kSealAll = "印章_全";
};

/// The scene names of the files under assets/stages, in file name order.
std::vector<std::string> StageScenes(const std::filesystem::path& assets);
/// The solution file beside a stage's file: chapter01_1.json -> chapter01_1.solution.jsonc (not
/// ".json": the asset database reads every .json under stages/ as a scene). Empty
/// when the stage is unknown.
std::filesystem::path SolutionFile(const std::filesystem::path& assets, const std::string& stage);
/// Reads a solution file; throws std::runtime_error naming the file and what is wrong with it.
Solution ReadSolution(const std::filesystem::path& file);

/// Plays one attempt in a fresh headless game, with a fresh data folder of its own under
/// ScratchRoot() that is removed when the attempt ends. Never throws: problems land in
/// StageResult::error.
StageResult PlayStage(const Solution& solution, const CheckOptions& options);

/// Where attempts make their data folders ("yamakaze-check-<process>-<n>"): /dev/shm when it can be
/// written (a memory file system: an attempt's save store is thrown away with it, so it need not
/// be written to a disk and synced at every scene change), else the temporary folder.
const std::filesystem::path& ScratchRoot();

/// The names of the stage's movable props (DragControl.dragEnabled), in scene order.
std::vector<std::string> MovableProps(const std::string& stage, const CheckOptions& options);

/// Plays `tries` random placements of the stage's movable props (inside the playing field, seeded
/// by options.seed) and calls `onWin` with each that wins with all fragments. Returns how many did.
int Search(const std::string& stage, int tries, const CheckOptions& options,
           const std::function<void(const Solution&, const StageResult&)>& onWin);

/// The stage's thunder-out holes, by group and number.
std::vector<OutHole> ThunderOutHoles(const std::string& stage, const CheckOptions& options);
/// True when some group of the stage has more than one out-hole: one run cannot prove it.
bool HasOutHoleChoice(const std::vector<OutHole>& holes);

/// A solution played with seeds options.seed, options.seed + 1, … until the ball has come out of
/// every out-hole of each group it entered, or `maxRuns` runs have been played.
struct OutHoleProof {
    std::vector<OutHole> holes;  ///< the stage's out-holes
    std::vector<std::uint64_t> seeds;
    std::vector<StageResult> runs;   ///< one per seed
    std::vector<OutHole> unreached;  ///< out-holes of an entered group that no run came out of
    bool Passed() const {
        return unreached.empty() && !runs.empty() &&
               std::all_of(runs.begin(), runs.end(), [](const StageResult& r) { return r.Passed(); });
    }
};
/// `first`, when given, is the run with options.seed already played (it is not played again).
OutHoleProof ProveOutHoles(const Solution& solution, const CheckOptions& options, int maxRuns,
                           const StageResult* first = nullptr);
/// Which out-holes were used, then a line for each failing run and each out-hole never used.
std::string FormatProof(const OutHoleProof& proof);

/// One line for a report: name, won or not, fragments, game seconds, wall milliseconds.
std::string FormatResult(const StageResult& result);
/// The same as one JSON object on one line.
std::string ResultJson(const StageResult& result);
/// A solution as the JSON a solution file holds.
std::string SolutionJson(const Solution& solution);

}  // namespace stagecheck
