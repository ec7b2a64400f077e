#pragma once
// The playthrough: the whole game played from the title as a player plays it, written as a script
// of taps and drags on the real controls (the format `yamakaze --script` reads), ending with checks
// of the save data the game must have written on the way.
//
//   auto stages = playthrough::StagesFromAssets(assets);          // every stage with its solution
//   engine::Json script = playthrough::MakeScript(stages, {});    // title → … → the last chapter
//
// The route: the title's start button; the main menu's first-visit tour (waited out, then both
// arrows); the settings panel's language switch once round its four languages; then for each
// chapter its card in the carousel, its level select and its stages in order, each stage with its
// tutorial (waited for and tapped through), its reference solution (each prop dragged to its place),
// the lever pulled to Stop and back to Play, a touch on the Tengu, and "Next" on the success screen (an
// interstitial ad closed where the game shows one). After a chapter's fifth stage the story browser and the
// reader of that chapter are opened from the next chapter's level select, paged through and left; after the
// sixtieth the ending is waited out back to the title. The stages come from the assets: a chapter added later
// joins the route by itself.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "tools/stagecheck/StageCheck.h"

namespace playthrough {

/// One stage on the route.
struct StagePlay {
    std::string scene;  ///< "Chapter 01 2"
    int chapter = 0;    ///< 1 to 12
    int stage = 0;      ///< 1 to 5
    stagecheck::Solution solution;
    /// A tutorial that asks for a first placement into its rings before the stage is the player's
    /// (the guide line of "Chapter 01 2"): where each prop goes then, in order.
    std::vector<stagecheck::PropPlacement> firstRings;
};

/// The stages under assets/stages with their solutions and tutorial rings, in play order. Throws
/// std::runtime_error naming the file when a stage has no readable solution.
std::vector<StagePlay> StagesFromAssets(const std::filesystem::path& assets);

/// The stages the route can play: from "Chapter 01 1" on, in order, as long as each next stage
/// exists (the game opens them one after another), and within the first `chapters` chapters when
/// `chapters` is positive.
std::vector<StagePlay> Route(const std::vector<StagePlay>& stages, int chapters);

struct ScriptOptions {
    /// When set, a screenshot step after each scene has opened and on each success screen, into
    /// this folder (numbered files).
    std::filesystem::path screenshots;
};

/// The script that plays `route` (from Route) from the title, in the format of `yamakaze --script`.
engine::Json MakeScript(const std::vector<StagePlay>& route, const ScriptOptions& options);

/// The save data the route leaves behind, key by key as `expectSave` compares it (the checks at the
/// end of the script).
engine::Json ExpectedSave(const std::vector<StagePlay>& route);

struct RunOptions {
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;  ///< empty: a fresh temporary folder
    bool render = false;            ///< draw every frame (screenshot steps need it)
    /// When positive, every stutterEvery-th frame lasts stutterSeconds instead of 1/60 s.
    int stutterEvery = 0;
    float stutterSeconds = 0.1f;
};

struct RunResult {
    bool passed = false;
    /// The failing step: `script playthrough: step N ("kind"): what`.
    std::string failure;
};

/// Plays a script in a fresh headless game from its first scene, one progress line per step on
/// `progress`. An error the game logs or raises fails the run at the step it happened in.
RunResult Play(const engine::Json& script, const RunOptions& options, std::ostream& progress);

}  // namespace playthrough
