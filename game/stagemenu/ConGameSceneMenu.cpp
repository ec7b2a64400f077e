/*
 * Runs a stage from its opening to the pause lever and decides at each point what the player may
 * touch. Start closes the input and sets up a title card; a flag in CellLib then makes Update call
 * JudgmentStageLevel, which either fades the card in and out or goes straight to the beginning
 * animation. The stage scene talks back through the static eventStr, which Update reads, while
 * orders to the stage go out through ConGameScene::eventStr. Input changes pass through
 * ControlRaycaster, which keeps the canvas and the camera in step.
 */
#include "game/stagemenu/ConGameSceneMenu.h"

#include <fmt/format.h>

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/prefs/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/ConAudio.h"
#include "game/props/PropChildren.h"
#include "game/stage/ConGameScene.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/state/Tutorials.h"

namespace game {

namespace {

// 190 / 255 is about 0.745. Besides the title's alpha it serves as green and blue for the frame's
// second child, which tints that child light red.
constexpr float kTitleAlpha = 190.0f / 255.0f;

template <class G>
G* GraphicOf(engine::Object* o) {
    return o ? o->GetComponent<G>() : nullptr;
}

void SetGraphicColor(engine::Object* o, engine::Color c) {
    if (auto* g = GraphicOf<engine::Graphic>(o)) g->SetColor(c);
}

// Without a Graphic the callback runs at once, so a sequence that hangs on the end of the fade,
// such as the title card's, still goes on.
void FadeGraphic(engine::Object* o, engine::Color to, float seconds, std::function<void()> done = {}) {
    auto* g = GraphicOf<engine::Graphic>(o);
    if (!g) {
        if (done) done();
        return;
    }
    auto tween = engine::Tweens::Color(*g, to, seconds).SetEase(engine::Ease::Linear);
    if (done) tween.OnComplete(std::move(done));
}

}  // namespace

void ConGameSceneMenu::Reflect(engine::Reflector<ConGameSceneMenu>& r) {
    r.Field("mainCamera", &ConGameSceneMenu::mainCamera)
        .Required()
        .Field("menuCanvas", &ConGameSceneMenu::menuCanvas)
        .Required()
        .Field("panelMenu", &ConGameSceneMenu::panelMenu)
        .Required()
        .Field("rodsA", &ConGameSceneMenu::rodsA)
        .Required()
        .Field("rodsB", &ConGameSceneMenu::rodsB)
        .Required()
        .Field("rodsC", &ConGameSceneMenu::rodsC)
        .Required()
        .Field("stageTitle", &ConGameSceneMenu::stageTitle)
        .Required()
        .Field("musicOpen", &ConGameSceneMenu::musicOpen)
        .Required()
        .Field("musicClose", &ConGameSceneMenu::musicClose)
        .Required()
        .Field("successCanvas", &ConGameSceneMenu::successCanvas)
        .Required()
        .Field("successBackground", &ConGameSceneMenu::successBackground)
        .Required()
        .Field("sealSuccess", &ConGameSceneMenu::sealSuccess)
        .Required()
        .Field("sealFailed", &ConGameSceneMenu::sealFailed)
        .Required()
        .Field("saveKeysHolder", &ConGameSceneMenu::saveKeysHolder)
        .Required()
        .Field("betaUI", &ConGameSceneMenu::betaUI)
        .Required()
        .Method("ControlRaycaster", &ConGameSceneMenu::ControlRaycaster)
        .Method("TouchSetPlay", &ConGameSceneMenu::TouchSetPlay)
        .Method("TouchSetStop", &ConGameSceneMenu::TouchSetStop)
        .Method("TouchButton", &ConGameSceneMenu::TouchButton)
        .Method("JudgmentStageLevel", &ConGameSceneMenu::JudgmentStageLevel)
        .Method("RunSuccess", &ConGameSceneMenu::RunSuccess)
        .Method("InspectTheDebris", &ConGameSceneMenu::InspectTheDebris)
        .Method("EndAnimSeal", &ConGameSceneMenu::EndAnimSeal)
        .Routine("JudgmentStageLevel_Out", &ConGameSceneMenu::JudgmentStageLevel_Out)
        .Routine("BeginningAnimation", &ConGameSceneMenu::BeginningAnimation)
        .Routine("StartEndAnimation", &ConGameSceneMenu::StartEndAnimation)
        .Routine("DelayToHome", &ConGameSceneMenu::DelayToHome);
}

// The key holder comes first because InitTheScene may write the save defaults, and SaveDefaults
// leaves a store without keys alone.
void ConGameSceneMenu::Awake() {
    CellFun::KeyHolderStep(*GetWorld(), saveKeysHolder.Get());
    CellFun::InitTheScene(*GetWorld());
}

void ConGameSceneMenu::Start() {
    ControlRaycaster(input::kClosed);
    mainCameraEventMask = kNoSavedMask;
    successCanvas->SetActive(false);
    engine::Object* title = stageTitle.Get();
    title->SetActive(true);
    // The title starts at its dark alpha while the frame and its two children start at alpha 0, so
    // JudgmentStageLevel can fade them in over it. Their colours already match the fade targets;
    // only alpha moves.
    SetGraphicColor(title, {0, 0, 0, kTitleAlpha});
    engine::Object* frame = ChildAt(title, 0);
    SetGraphicColor(frame, {1, 1, 1, 0});
    SetGraphicColor(ChildAt(frame, 0), {1, 1, 1, 0});
    SetGraphicColor(ChildAt(frame, 1), {1, kTitleAlpha, kTitleAlpha, 0});
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    // A missing store counts as sound off. The Music button later reads the state back from this
    // sprite, so it has to be one of the two.
    if (auto* image = SoundButtonImage()) {
        image->SetSprite(store && store->GetBool(save::kSoundEffect) ? musicOpen : musicClose);
    }
}

void ConGameSceneMenu::Update() {
    if (CellLib::animOnComplete) {
        CellLib::animOnComplete = false;
        JudgmentStageLevel();
    }
    if (eventStr == "Success") {
        // Emptied before RunSuccess, so one message is handled once and anything written to the
        // slot during the call is kept.
        eventStr = "";
        RunSuccess();
        return;
    }
    if (const std::optional<std::string> code = ParseControlRaycaster(eventStr)) {
        eventStr = "";
        ControlRaycaster(*code);
    }
}

// The first digit counts twice: it switches the canvas raycaster and, as a layer, goes into the
// camera mask. "1100" enables the canvas and gives 32 + 1024 = 1056; an empty code turns
// everything off.
void ConGameSceneMenu::ControlRaycaster(const std::string& tmpStr) {
    if (auto* raycaster = menuCanvas->GetComponent<engine::GraphicRaycaster>())
        raycaster->SetEnabled(!tmpStr.empty() && tmpStr[0] == '1');
    if (auto* raycaster = mainCamera->GetComponent<engine::Physics2DRaycaster>())
        raycaster->SetEventMask(MaskOf(tmpStr));
}

void ConGameSceneMenu::Trigger(const engine::Handle<engine::Object>& target, const char* trigger) const {
    if (auto* animator = target->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

// Found by position: the fourth child of the canvas's first child. Reordering the menu's hierarchy
// would make Start and the Music button pick another object.
engine::Image* ConGameSceneMenu::SoundButtonImage() const {
    return GraphicOf<engine::Image>(ChildAt(ChildAt(menuCanvas.Get(), 0), 3));
}

bool ConGameSceneMenu::TakesTouches() const {
    const auto* raycaster = menuCanvas->GetComponent<engine::GraphicRaycaster>();
    return raycaster && raycaster->IsActiveAndEnabled();
}

// Moves the levers and posts "Play" for the stage. Input stays closed and the time scale is left
// as it is; neither is restored here.
void ConGameSceneMenu::TouchSetPlay() {
    leverAtStop_ = false;
    ControlRaycaster(input::kClosed);
    Trigger(rodsA, "Down");
    Trigger(rodsB, "Down");
    Trigger(rodsC, "Up");
    Trigger(panelMenu, "Up");
    ConGameScene::eventStr = "Play";
    ConAudio::PlaySoundEffect(*GetWorld(), "Touch拉桿");
}

void ConGameSceneMenu::TouchSetStop() {
    leverAtStop_ = true;
    // Saved before the input is closed, since closing sets the mask to 0 and the old value would
    // be lost. With "1011" in force the saved value is 32 + 2048 + 512 = 2592.
    if (auto* raycaster = mainCamera->GetComponent<engine::Physics2DRaycaster>()) {
        mainCameraEventMask = raycaster->GetEventMask();
    }
    ControlRaycaster(input::kClosed);
    Trigger(rodsA, "Up");
    Trigger(rodsB, "Up");
    Trigger(rodsC, "Down");
    Trigger(panelMenu, "Down");
    ConGameScene::eventStr = "Stop";
    // A frozen tutorial step keeps its time scale across the pause.
    if (GetWorld()->time.timeScale != kFrozenTimeScale) GetWorld()->time.timeScale = 0;
    ConAudio::PlaySoundEffect(*GetWorld(), "Touch拉桿");
}

void ConGameSceneMenu::JudgmentStageLevel() {
    bool firstStage = false;
    // The choice depends on what is loaded, not on touchMenuButton: "Chapter 03 1" being loaded
    // means a chapter's first stage, which gets the title card.
    for (int chapter = 1; chapter <= CellLib::kChapters && !firstStage; ++chapter) {
        firstStage = GetWorld()->IsSceneLoaded(fmt::format("Chapter {:02} 1", chapter));
    }
    engine::Object* title = stageTitle.Get();
    if (firstStage) {
        title->SetActive(true);
        engine::Object* frame = ChildAt(title, 0);
        FadeGraphic(frame, {1, 1, 1, 1}, 2.5f);
        // Only this fade carries the callback, so the way out starts once. It holds a handle
        // because the menu may be gone 2.5 seconds later.
        FadeGraphic(ChildAt(frame, 0), {1, 1, 1, 1}, 2.5f, [self = Ref<ConGameSceneMenu>()] {
            if (auto* menu = self.Get()) menu->StartRoutine("JudgmentStageLevel_Out");
        });
        FadeGraphic(ChildAt(frame, 1), {1, kTitleAlpha, kTitleAlpha, 1}, 2.5f);
        // The tutorial waits until the title card has gone (JudgmentStageLevel_Out): its panels
        // never show through the card. The input stays closed until then in any case.
    } else {
        title->SetActive(false);
        StartRoutine("BeginningAnimation");
        StartTutorial();
    }
}

// RunSuccess clears the stage's flag, so a tutorial is no longer started once its stage has been
// won. FlagOnly entries are skipped here.
void ConGameSceneMenu::StartTutorial() const {
    engine::Object* scripts = GetWorld()->Find(kGameSceneScripts);
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    if (!scripts || !store) return;
    const StageTutorial* t = TutorialOf(CellLib::touchMenuButton);
    if (t && t->kind != StageTutorial::Kind::FlagOnly && store->GetBool(t->flag))
        scripts->SendMessage("TeachingStep", t->FirstStep());
}

// The card holds for 1.5 s, then fades over 2.5 s. The beginning animation starts 1.5 s into the
// fade and the tutorial 1.0 s after that, at 2.5 s, so a change to the fade time needs a change to
// the waits.
engine::Routine ConGameSceneMenu::JudgmentStageLevel_Out() {
    co_await engine::Wait(1.5f);
    engine::Object* title = stageTitle.Get();
    engine::Object* frame = ChildAt(title, 0);
    FadeGraphic(title, {0, 0, 0, 0}, 2.5f);
    FadeGraphic(frame, {1, 1, 1, 0}, 2.5f);
    FadeGraphic(ChildAt(frame, 0), {1, 1, 1, 0}, 2.5f);
    FadeGraphic(ChildAt(frame, 1), {1, kTitleAlpha, kTitleAlpha, 0}, 2.5f);
    co_await engine::Wait(1.5f);
    StartRoutine("BeginningAnimation");
    co_await engine::Wait(1.0f);  // the card's fade-out has ended
    StartTutorial();
}

engine::Routine ConGameSceneMenu::BeginningAnimation() {
    ConGameScene::eventStr = "Play";
    co_await engine::Wait(1.5f);
    Trigger(rodsA, "BeginDown");
    Trigger(rodsB, "BeginDown");
}

}  // namespace game
