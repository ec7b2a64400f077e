#pragma once
// The stage menu's controller ("4 Game Scene Menu"): gates the touch input of the stage pair with
// a four-digit code, runs a stage's opening (title card, beginning animation, tutorial), the lever
// (Play / Stop) and hands the stage's "Success" over to the completion logic.
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "game/stagemenu/InputCodes.h"

namespace engine {
class Image;
}

namespace game {

struct StageMenuButtons;

class ConGameSceneMenu : public engine::Component {
public:
    engine::Handle<engine::Object> mainCamera;
    engine::Handle<engine::Object> menuCanvas;
    engine::Handle<engine::Object> panelMenu;
    engine::Handle<engine::Object> rodsA;
    engine::Handle<engine::Object> rodsB;
    engine::Handle<engine::Object> rodsC;
    engine::Handle<engine::Object> stageTitle;
    engine::Sprite musicOpen;
    engine::Sprite musicClose;
    engine::Handle<engine::Object> successCanvas;
    std::vector<engine::Sprite> successBackground;
    engine::Sprite sealSuccess;
    engine::Sprite sealFailed;
    engine::Prefab saveKeysHolder;
    engine::Handle<engine::Object> betaUI;
    static void Reflect(engine::Reflector<ConGameSceneMenu>& r);

    /// The stage menu's one-slot mailbox ("" = empty): written by the stage scene ("Success",
    /// ControlRaycasterMessage), read and cleared here every frame.
    static inline std::string eventStr = "";
    /// The world camera's input mask saved when the lever goes to Stop (1011 before any: no mask
    /// of the input codes, so a resume then takes the code a pending tutorial keeps).
    static constexpr int kNoSavedMask = 1011;
    static inline int mainCameraEventMask = kNoSavedMask;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Applies a four-digit input code: "1" is on, anything else off.
    void ControlRaycaster(const std::string& tmpStr);
    /// The world camera mask an input code gives (InputMaskOf).
    static int MaskOf(const std::string& code) { return InputMaskOf(code); }
    void TouchSetPlay();
    void TouchSetStop();
    /// Whether the lever was last pulled to Stop (the stage is paused or pausing).
    bool LeverAtStop() const { return leverAtStop_; }
    /// Whether a touch can reach the stage menu's controls now (the lever, the pause panel).
    bool TakesTouches() const;
    void JudgmentStageLevel();
    engine::Routine JudgmentStageLevel_Out();
    engine::Routine BeginningAnimation();

    /// The pause-panel and success buttons, by name.
    void TouchButton(const std::string& str);

    /// The stage-won presentation: fragments judged, progress recorded, seal and buttons shown.
    void RunSuccess();
    void InspectTheDebris();
    /// The seal's animation has ended: the follow-up buttons, or the ending after the last stage.
    void EndAnimSeal();
    engine::Routine StartEndAnimation();
    engine::Routine DelayToHome();

private:
    friend struct StageMenuButtons;  // the buttons of TouchButton (ConGameSceneMenuButtons.cpp)
    engine::Image* SoundButtonImage() const;
    void RequestChange(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& d) const;
    void ShowInterstitialIfDue() const;
    void Trigger(const engine::Handle<engine::Object>& target, const char* trigger) const;
    void StartTutorial() const;
    bool leverAtStop_ = false;
};

}  // namespace game
