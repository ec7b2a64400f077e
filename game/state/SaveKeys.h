#pragma once
// Keys of the save data, written once here.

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

}  // namespace game::save
