#pragma once
// The level select's controller ("3 Chapter", always beside a chapter backdrop "Chapter 01" …
// "Chapter 12" whose name is CellLib::touchMenuButton): opens the stages the player has reached,
// marks the stages whose fragments are collected (revealing the newly collected ones), and leaves
// for a stage with its stage menu, the story browser or the main menu.
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

inline constexpr const char* kLevelSelectScene = "3 Chapter";
/// The child of the level select's kTeachingObjectName that is the hint of a first pick.
inline constexpr const char* kLevelSelectHintChild = "Circle";

class ConChapter : public engine::Component {
public:
    static constexpr int kStages = 5;

    engine::Handle<engine::Object> mainCanvas;
    /// The open button of stages 1..5: an image, and a second image (the fragment mark) on child 0.
    std::vector<engine::Handle<engine::Object>> openButton;
    /// The locked look of stages 1..5.
    std::vector<engine::Handle<engine::Object>> closeButton;
    engine::Prefab saveKeysHolder;
    /// Set when a newly collected fragment is revealed in this visit: its sound plays once the
    /// transition into the scene has ended.
    bool playDebrisSound = false;
    static void Reflect(engine::Reflector<ConChapter>& r);

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Switches the touches of mainCanvas on or off.
    void ControlRaycaster(bool open);
    /// "Back": to the main menu; "Story": to the story browser on this chapter; others: nothing.
    void TouchTheButton(const std::string& tmpBut);
    /// "1" … "5": starts that stage of the chapter with its stage menu.
    void TouchTheLevelButton(const std::string& tmpBut);

    /// The chapter shown: characters 8-9 of touchMenuButton (0 when it names no chapter).
    static int Chapter();
    /// How many stages of `chapter` a "save_stage" of `cleared` opens (0 … 5).
    static int OpenStages(int chapter, int cleared);

private:
    void ShowStage(int index, bool open) const;
    void ApplyMark(int index, int value);
    void PlayMusic();
};

}  // namespace game
