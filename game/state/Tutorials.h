#pragma once
// The stages with a tutorial, written once: the stage menu starts them, the stage controller runs
// their steps, the success screen retires them, and a resume asks whether one still holds the input.
#include <array>
#include <string>
#include <string_view>

#include "game/state/SaveKeys.h"

namespace game {

struct StageTutorial {
    enum class Kind {
        Walkthrough,  ///< its own steps, which hold the input while the tutorial is pending
        Hint,         ///< one panel "S1", shown by step S0 and hidden by step S1
        FlagOnly,     ///< no steps: only its save flag, retired when the stage is won
    };
    const char* stage;  ///< the stage's scene name
    const char* flag;   ///< save flag: true until the stage is first won
    const char* steps;  ///< the prefix of its step names ("Chapter01 1" → "Chapter01 1 S0", …)
    Kind kind;

    /// The step that starts it ("<steps> S0").
    std::string FirstStep() const { return std::string(steps) + " S0"; }
};

inline constexpr std::array<StageTutorial, 9> kStageTutorials = {{
    {"Chapter 01 1", "teaching_Game[1-1]", "Chapter01 1", StageTutorial::Kind::Walkthrough},
    {"Chapter 01 2", "teaching_Game[1-2]", "Chapter01 2", StageTutorial::Kind::Walkthrough},
    {"Chapter 01 3", save::kTeachingGame13, "Chapter01 3", StageTutorial::Kind::FlagOnly},
    {"Chapter 02 1", "teaching_Game[2-1]", "Chapter02 1", StageTutorial::Kind::Hint},
    {"Chapter 02 5", "teaching_Game[2-5]", "Chapter02 5", StageTutorial::Kind::Hint},
    {"Chapter 03 1", "teaching_Game[3-1]", "Chapter03 1", StageTutorial::Kind::Hint},
    {"Chapter 04 1", "teaching_Game[4-1]", "Chapter04 1", StageTutorial::Kind::Hint},
    {"Chapter 04 5", "teaching_Game[4-5]", "Chapter04 5", StageTutorial::Kind::Hint},
    {"Chapter 07 2", "teaching_Game[7-2]", "Chapter07 2", StageTutorial::Kind::Hint},
}};

/// The tutorial of a stage (by scene name), or nullptr.
inline const StageTutorial* TutorialOf(std::string_view stage) {
    for (const StageTutorial& t : kStageTutorials) {
        if (stage == t.stage) return &t;
    }
    return nullptr;
}

}  // namespace game
