#pragma once
// The story browser ("3 Story"): a slider of the twelve chapter cards (drag, flick, snap, arrows),
// each card showing its five fragment marks and the links between them; an open chapter plays the
// scroll and opens the story reader, a closed one offers a window; the Tengu speaks a line a touch.
#include <array>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class GraphicRaycaster;
class Physics2DRaycaster;
}  // namespace engine

namespace game {

inline constexpr const char* kStoryBrowserScene = "3 Story";

class ConStory : public engine::Component {
public:
    /// Slider units between two cards: card d is centred at local x = -kCardSpacing * d.
    static constexpr float kCardSpacing = 160.0f;
    static constexpr float kSliderZ = 15.0f;
    static constexpr int kChapters = 12;

    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::Physics2DRaycaster> canvasCameraRaycaster;
    engine::Handle<engine::Physics2DRaycaster> mainCameraRaycaster;
    engine::Handle<engine::GraphicRaycaster> canvasRaycaster;
    engine::Handle<engine::Object> silderChapter;
    std::vector<engine::Handle<engine::Object>> chapterUI;
    engine::Handle<engine::Object> rightButton;
    engine::Handle<engine::Object> leftButton;
    engine::Handle<engine::Object> reelObject;
    engine::Handle<engine::Object> tenguText;
    engine::Handle<engine::Object> turnSceneWindow;
    engine::Handle<engine::Object> chapterTipsWindow;
    engine::Handle<engine::Object> tenguPrompt;
    engine::Handle<engine::Object> chapterButtonPrompt;
    engine::Prefab saveKeysHolder;

    std::array<bool, kChapters> storyOpen{};
    int tmpChapterButtonID = 0;
    std::string tmpChapterButtonName;
    int tenguTextId = 0;
    float timeDown = 0, timeUp = 0;
    float touchDownPos = 0, touchUpPos = 0;
    float tmpTargetPosX = 0;
    engine::Vec3 lastInputWorldPos, currentInputWorldPos, deltaInputWorldPos;
    bool dragSwitch = false;

    static void Reflect(engine::Reflector<ConStory>& r);

    void Awake() override;
    void Start() override;
    void Update() override;

    void ControlRaycaster(bool open);
    void InitUI();
    void BeginDragScroll(bool beginDrag);
    void EndDragScroll(bool endDrag);
    void DragScroll();
    void MoveSlider();
    std::string ReturnSlideDirection(float tmpDown, float tmpUp) const;
    void MoveButtonTarget(float duration);
    void LimintScroll();
    void OnCompleteMoveSlider();
    void TouchChapterButton(engine::Object* buttonObj);
    void CompleteChapterButAnim();
    engine::Routine CompleteReelAnim();
    void TouchMainButton(const std::string& e);
    void TurnSceneWindowFun(const std::string& str);
    void ChapterTipsWindowFun();

    /// The slider's position with the last card centred, -kCardSpacing * (L - 1).
    float LastPosition() const { return -kCardSpacing * static_cast<float>(Cards() - 1); }
    int Cards() const { return static_cast<int>(chapterUI.size()); }

private:
    engine::Transform* Slider() const;
    float SliderX() const;
    void SetArrowHints(bool shown) const;
    void TweenSlider(float target, float duration);
    void ReplayBubble() const;
    void Sound(const char* name) const;
};

}  // namespace game
