#pragma once
// Keys of the save data, written once here, and how the story entries read.
#include <algorithm>
#include <vector>

namespace game::save {

inline constexpr const char* kVersion = "version";
inline constexpr const char* kLanguage = "language";
inline constexpr const char* kSaveStage = "save_stage";
inline constexpr const char* kSaveStory = "save_story";
inline constexpr const char* kMenuTargetPos = "menuTargetPos";
inline constexpr const char* kMenuStoryTargetPos = "menuStoryTargetPos";
inline constexpr const char* kMusic = "music";
inline constexpr const char* kSoundEffect = "soundEffect";
inline constexpr const char* kAdsSwitch = "adsSwitch";
inline constexpr const char* kTeachingGame13 = "teaching_Game[1-3]";

/// The tutorial and settings flags that start out true, in the order the defaults write them.
inline constexpr const char* kTrueByDefault[] = {
    "teaching_Game[0]",
    "teaching_Game[1-1]",
    "teaching_Game[1-2]",
    "teaching_Game[2-1]",
    "teaching_Game[2-5]",
    "teaching_Game[3-1]",
    "teaching_Game[4-1]",
    "teaching_Game[4-5]",
    "teaching_Game[7-2]",
    "teaching_StageLevel[0]",
    "teaching_StageLevel[1]",
    "teaching_StageLevel[2]",
    "teaching_MainMenu[0]",
    "teaching_Story[0]",
    "teaching_Story[1]",
    "teaching_Story[2]",
    kMusic,
    kSoundEffect,
};

inline constexpr const char* kDefaultLanguage = "ChineseTraditional";
inline constexpr int kStoryLength = 60;

/// An entry of "save_story" that holds a collected fragment: 2 (not revealed yet) or 1 (revealed).
inline constexpr bool IsCollected(int entry) {
    return entry == 1 || entry == 2;
}
inline int CollectedFragments(const std::vector<int>& story) {
    return static_cast<int>(std::count_if(story.begin(), story.end(), IsCollected));
}
/// Every one of the kStoryLength fragments is collected.
inline bool AllCollected(const std::vector<int>& story) {
    return static_cast<int>(story.size()) >= kStoryLength &&
           std::all_of(story.begin(), story.begin() + kStoryLength, IsCollected);
}
/// Collecting this many fragments turns the interstitial ads off.
inline constexpr int kFragmentsForNoAds = 50;

}  // namespace game::save
