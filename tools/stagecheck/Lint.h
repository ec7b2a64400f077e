#pragma once
// The stage linter: loads a stage through the scene loader, as the game builds it (prefabs and
// their "set" overrides applied, every component started), and holds it to the rules a stage must
// keep before anyone plays it: names, the rig, tags, thunder groups, fragments, the tutorial, the
// screen, touch targets, overlapping props and the reference solution. Nothing is played.
//
//   for (const stagecheck::Finding& f : stagecheck::LintStage("Chapter 02 3", assets))
//       puts(stagecheck::FormatFinding(f).c_str());
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace stagecheck {

/// One broken rule: the stage file, the object (its path in the scene; empty for the stage as a
/// whole), the rule's name and a sentence saying what is wrong.
struct Finding {
    std::string file;
    std::string object;
    std::string rule;
    std::string message;
};

struct LintRule {
    const char* name;
    const char* summary;
};

/// The rules, in the order they are checked. "loads" is the stage that does not load at all (the
/// loader's own message); the others are checked on a stage that loads.
inline constexpr std::array<LintRule, 12> kLintRules = {{
    {"loads", "the stage file loads (its prefabs, fields, references and sprites are valid)"},
    {"names", "file name, scene name and the controller's LevelName agree"},
    {"rig", "the objects and components the stage controller and its rules address are there"},
    {"tags", "every tag is one of project.json's (or the goal's \"Finish\", a camera's \"MainCamera\")"},
    {"thunder", "thunder-hole groups: BindId 0..10, BundleId 0..5 from 0 without gaps, in and out paired"},
    {"fragment-count", "as many fragments as the stage's count"},
    {"fragment-picture", "each fragment has an existing picture for the stage"},
    {"tutorial", "the tutorial object exactly in the stages whose tutorial has panels"},
    {"on-screen", "props, goal, Tengu and fragments drawn wholly inside the screen"},
    {"touch-target", "every movable prop at least 1.2 world units across (collider and picture)"},
    {"prop-overlap", "movable props do not overlap one another at the start"},
    {"solution", "a solution file that names only movable props of the stage"},
}};

/// The smallest a movable prop may be across, in world units, to take a finger (its collider at
/// world scale and its drawn picture).
inline constexpr float kMinTouchTarget = 1.2f;

/// Every finding of one stage (by scene name); empty when it keeps every rule. Never throws.
std::vector<Finding> LintStage(const std::string& stage, const std::filesystem::path& assets);

/// `<file>: "<object>": <message> [<rule>]`.
std::string FormatFinding(const Finding& finding);
/// The same as one JSON object on one line.
std::string FindingJson(const Finding& finding);

}  // namespace stagecheck
