#pragma once
// The main menu's controller ("2 Menu"): the carousel of the story card and the twelve chapter
// cards (drag, flick, snap, arrows, locks, the first-visit tour), the about, guide and settings
// panels, the pop-up window, web links and the leaderboard and achievements buttons.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/services/GamesService.h"

namespace engine {
class Animator;
}

namespace game {

class ConMenuX : public engine::Component {
public:
    static constexpr float kCardSpacing = 1000.0f;
    static constexpr int kChapters = 12;

    engine::Handle<engine::Object> mainCamera;
    /// The menu's canvas: its raycaster is switched with the camera's, so the gate covers the cards.
    engine::Handle<engine::Object> menuCanvas;
    std::vector<engine::Handle<engine::Object>> buttonTarget;
    engine::Handle<engine::Object> buttonLeft;
    engine::Handle<engine::Object> buttonRight;
    engine::Handle<engine::Animator> animatorWizard;
    std::shared_ptr<engine::Material> alphaMaterial;
    engine::Handle<engine::Object> aboutStoryTextGroup;
    engine::Handle<engine::Object> textSettingGroup;
    engine::Handle<engine::Object> languageGroup;
    engine::Handle<engine::Object> musicGroup;
    engine::Handle<engine::Object> musicGroupEnable;
    engine::Handle<engine::Object> musicGroupDisable;
    engine::Handle<engine::Object> soundGroup;
    engine::Handle<engine::Object> soundGroupEnable;
    engine::Handle<engine::Object> soundGroupDisable;
    engine::Handle<engine::Object> buttonResetTheGame;
    engine::Handle<engine::Object> checkWindow;
    engine::Handle<engine::Object> popWindow;
    engine::Prefab saveKeysHolder;

    float timeDown = 0, timeUp = 0;
    float touchDownPos = 0, touchUpPos = 0;
    float tmpTargetPosX = 0;
    engine::Vec3 lastInputWorldPos, currentInputWorldPos, deltaInputWorldPos;
    bool dragSwitch = false;
    std::array<bool, kChapters> buttonStageSwitch{};

    static void Reflect(engine::Reflector<ConMenuX>& r);

    /// Opens a web address in the system browser. Replaceable (tests record what was asked);
    /// the default hands it to SDL_OpenURL. Returns whether the system took it.
    using WebOpener = std::function<bool(const std::string& address)>;
    static WebOpener& webOpener();

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- carousel ---
    void ControlRaycaster(bool open);
    void BeginDragScroll(bool beginDrag);
    void EndDragScroll(bool endDrag);
    void DragScroll();
    void ZoomSize();
    void MoveSlider();
    std::string ReturnSlideDirection(float tmpDown, float tmpUp) const;
    void MoveButtonTarget(float duration, bool animPlay);
    void LimintScroll();
    void OnCompleteMoveSlider(bool animPlay);
    void TouchButtonRL(const std::string& tmpStr);
    void TouchChapterButton(const std::string& tmpStr);
    void TouchStoryButton();
    void TouchBackButton();

    // --- panels ---
    void TouchAbout(engine::Object* tmpObj);
    void CloseAbout(engine::Object* tmpObj);
    void TouchWizard(engine::Object* tmpObj);
    void CloseWizard(engine::Object* tmpObj);
    void TouchSetting(engine::Object* tmpObj);
    void CloseSetting(engine::Object* tmpObj);
    engine::Routine OnCompleteTouchAbout(engine::Object* tmpObj);
    engine::Routine OnCompleteCloseAbout(engine::Object* tmpObj);
    engine::Routine OnCompleteTouchWizard(engine::Object* tmpObj);
    engine::Routine OnCompleteCloseWizard(engine::Object* tmpObj);
    engine::Routine OnCompleteTouchSettingd(engine::Object* tmpObj);
    engine::Routine OnCompleteCloseSetting(engine::Object* tmpObj);
    engine::Routine FadeOutPanel(engine::Object* tmpObj, bool sound);
    void TouchSettingLR(int i);
    void TouchAdsTengu();
    void CloseAdsTengu();
    void OpenWebLink(const std::string& tmpStr);

    // --- games service ---
    void TouchGPGS_Controller();
    void TouchGPGS_Achievements();

    /// The slider's last position (story card 0, chapter c at -1000 c).
    static float LastPosition(int elements) { return -kCardSpacing * static_cast<float>(elements - 2); }

private:
    engine::Transform* Slider() const;
    float SliderX() const;
    int Elements() const { return static_cast<int>(buttonTarget.size()); }
    void SetHints(bool shown) const;
    void FadeAlpha(float from, float to);
    void RefreshTexts() const;
    void Sound(const char* name) const;

    engine::GamesService::Done leaderboardSignedIn_;
    engine::GamesService::Done achievementsSignedIn_;
    engine::GamesService::Done reportDone_;
};

}  // namespace game
