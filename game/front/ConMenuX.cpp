/*
 * Drives the menu's row of cards and its panels. One slider moves along x, and its resting places
 * are whole multiples of kCardSpacing from zero leftwards. Drags, arrows and card taps set
 * tmpTargetPosX and call MoveButtonTarget, whose tween ends in OnCompleteMoveSlider, where the
 * position is saved and the card sizes are settled. While dragSwitch is set, Update keeps resizing
 * the cards as the slider moves. Panels open and close through routines that shut touches with
 * ControlRaycaster, fade, and open touches again.
 */
#include "game/front/ConMenuX.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/app/Settings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/ConAudio.h"
#include "game/front/CardSlider.h"
#include "game/props/PropChildren.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/visuals/Visuals.h"

namespace game {

namespace {

// The brackets are part of the key's text: the whole string is handed to the store.
constexpr const char* kTourFlag = "teaching_MainMenu[0]";
constexpr const char* kFirstAchievement = "achievement_stage_01";
constexpr float kFade = 0.2f;
// About 0.098 per colour channel, which leaves a locked card almost black but still opaque.
constexpr float kLocked = 25.0f / 255.0f;

bool Near(float a, float b) {
    // Slider positions are floats left by tweens, so a resting place is recognised within 0.01
    // rather than by equality.
    return std::fabs(a - b) <= 0.01f;
}

void Show(const engine::Handle<engine::Object>& o, bool shown) {
    if (engine::Object* object = o.Get()) object->SetActive(shown);
}

void Show(engine::Object* parent, const char* path, bool shown) {
    if (!parent) return;
    if (engine::Transform* t = parent->transform.Find(path)) t->GetObject().SetActive(shown);
}

// Disabling and enabling an object re-applies the language texts below it.
void Reenable(const engine::Handle<engine::Object>& o) {
    engine::Object* object = o.Get();
    if (!object) return;
    // A hidden object is switched on for a moment so that its texts refresh too, then put back as
    // it was.
    const bool was = object->ActiveSelf();
    object->SetActive(false);
    object->SetActive(true);
    object->SetActive(was);
}

// The language switch's names, in the order "next" steps through them, with their saved values.
struct Language {
    // The settings panel finds a row by its saved value, while TouchSettingLR finds it by the text
    // on the label. Changing either string breaks one of the two lookups.
    const char* shown;
    const char* saved;
};
constexpr Language kLanguages[] = {{"繁體中文", "ChineseTraditional"},
                                   {"简体中文", "ChineseSimplified"},
                                   {"English", "English"},
                                   {"日本語", "Japanese"}};
// Must equal the number of rows above, because TouchSettingLR uses it both to search the table and
// to wrap round its ends.
constexpr int kLanguageCount = 4;

}  // namespace

ConMenuX::WebOpener& ConMenuX::webOpener() {
    // Returned by reference from a static, so a caller can put another opener in its place.
    // SDL_OpenURL gives 0 on success, hence the comparison.
    static WebOpener opener = [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; };
    return opener;
}

void ConMenuX::Reflect(engine::Reflector<ConMenuX>& r) {
    // The routine names registered here are the strings that the Touch and Close methods pass to
    // StartRoutine, so each pair has to change together. Fields without Required, such as
    // alphaMaterial, may be left unset in the scene.
    r.Field("mainCamera", &ConMenuX::mainCamera)
        .Required()
        .Field("menuCanvas", &ConMenuX::menuCanvas)
        .Required()
        .Field("buttonTarget", &ConMenuX::buttonTarget)
        .Required()
        .Field("buttonLeft", &ConMenuX::buttonLeft)
        .Required()
        .Field("buttonRight", &ConMenuX::buttonRight)
        .Required()
        .Field("animatorWizard", &ConMenuX::animatorWizard)
        .Required()
        .Field("alphaMaterial", &ConMenuX::alphaMaterial)
        .Field("aboutStoryTextGroup", &ConMenuX::aboutStoryTextGroup)
        .Required()
        .Field("textSettingGroup", &ConMenuX::textSettingGroup)
        .Required()
        .Field("languageGroup", &ConMenuX::languageGroup)
        .Required()
        .Field("musicGroup", &ConMenuX::musicGroup)
        .Field("musicGroupEnable", &ConMenuX::musicGroupEnable)
        .Required()
        .Field("musicGroupDisable", &ConMenuX::musicGroupDisable)
        .Required()
        .Field("soundGroup", &ConMenuX::soundGroup)
        .Field("soundGroupEnable", &ConMenuX::soundGroupEnable)
        .Required()
        .Field("soundGroupDisable", &ConMenuX::soundGroupDisable)
        .Required()
        .Field("buttonResetTheGame", &ConMenuX::buttonResetTheGame)
        .Required()
        .Field("checkWindow", &ConMenuX::checkWindow)
        .Required()
        .Field("popWindow", &ConMenuX::popWindow)
        .Required()
        .Field("saveKeysHolder", &ConMenuX::saveKeysHolder)
        .Required()
        .Method("ControlRaycaster", &ConMenuX::ControlRaycaster)
        .Method("BeginDragScroll", &ConMenuX::BeginDragScroll)
        .Method("EndDragScroll", &ConMenuX::EndDragScroll)
        .Method("TouchButtonRL", &ConMenuX::TouchButtonRL)
        .Method("TouchChapterButton", &ConMenuX::TouchChapterButton)
        .Method("TouchStoryButton", &ConMenuX::TouchStoryButton)
        .Method("TouchBackButton", &ConMenuX::TouchBackButton)
        .Method("TouchAbout", &ConMenuX::TouchAbout)
        .Method("CloseAbout", &ConMenuX::CloseAbout)
        .Method("TouchWizard", &ConMenuX::TouchWizard)
        .Method("CloseWizard", &ConMenuX::CloseWizard)
        .Method("TouchSetting", &ConMenuX::TouchSetting)
        .Method("CloseSetting", &ConMenuX::CloseSetting)
        .Method("TouchSettingLR", &ConMenuX::TouchSettingLR)
        .Method("TouchAdsTengu", &ConMenuX::TouchAdsTengu)
        .Method("CloseAdsTengu", &ConMenuX::CloseAdsTengu)
        .Method("OpenWebLink", &ConMenuX::OpenWebLink)
        .Method("TouchGPGS_Controller", &ConMenuX::TouchGPGS_Controller)
        .Method("TouchGPGS_Achievements", &ConMenuX::TouchGPGS_Achievements)
        .Routine("OnCompleteTouchAbout", &ConMenuX::OnCompleteTouchAbout)
        .Routine("OnCompleteCloseAbout", &ConMenuX::OnCompleteCloseAbout)
        .Routine("OnCompleteTouchWizard", &ConMenuX::OnCompleteTouchWizard)
        .Routine("OnCompleteCloseWizard", &ConMenuX::OnCompleteCloseWizard)
        .Routine("OnCompleteTouchSettingd", &ConMenuX::OnCompleteTouchSettingd)
        .Routine("OnCompleteCloseSetting", &ConMenuX::OnCompleteCloseSetting);
}

void ConMenuX::Awake() {
    CellFun::KeyHolderStep(*GetWorld(), saveKeysHolder.Get());
    CellFun::InitTheScene(*GetWorld());
    // The games-service callbacks, made once and reused; they outlive nothing they touch.
    engine::Handle<ConMenuX> self = Ref<ConMenuX>();
    // A sign-in can finish after the menu has gone, so the callbacks hold a handle instead of
    // `this` and do nothing once it no longer resolves.
    leaderboardSignedIn_ = [self](bool success) {
        ConMenuX* menu = self.Get();
        if (!success || !menu) return;
        if (auto* games = menu->GetWorld()->Service<engine::GamesService>()) games->ShowLeaderboard();
    };
    achievementsSignedIn_ = [self](bool success) {
        ConMenuX* menu = self.Get();
        if (!success || !menu) return;
        if (auto* games = menu->GetWorld()->Service<engine::GamesService>()) games->ShowAchievements();
    };
    reportDone_ = [](bool) {};
}

engine::Transform* ConMenuX::Slider() const {
    // Element 0 of buttonTarget is the slider itself; the cards start at element 1.
    engine::Object* slider = buttonTarget.empty() ? nullptr : buttonTarget[0].Get();
    return slider ? &slider->transform : nullptr;
}

float ConMenuX::SliderX() const {
    const engine::Transform* slider = Slider();
    // Without a slider the position reads as 0, the same as the first card at rest.
    return slider ? slider->LocalPosition().x : 0.0f;
}

void ConMenuX::SetHints(bool shown) const {
    for (const auto* button : {&buttonLeft, &buttonRight}) Show(ChildAt(button->Get(), 0), "", shown);
}

void ConMenuX::Sound(const char* name) const {
    ConAudio::PlaySoundEffect(*GetWorld(), name);
}

void ConMenuX::Start() {
    engine::World& world = *GetWorld();
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    // Touches come back when Update sees animOnComplete or when a slide ends, whichever happens
    // first.
    ControlRaycaster(false);
    engine::AudioSource* music = ConAudio::tmpMusicSource.Get();
    // If BGM00 is already playing it is left alone, so it does not begin again when the player
    // comes from the title.
    if (!music || !music->IsPlaying() || music->ClipName() != "BGM00")
        StartRoutine(ConAudio::PlayBGM(world, 0));
    engine::Transform* slider = Slider();
    // Without a slider or a store the cards keep the look the scene gave them, and no first slide
    // is started.
    if (!slider || !store) return;
    slider->SetLocalPosition(store->GetVector3(save::kMenuTargetPos));

    const int L = Elements();
    // Integer division by five stages: a saved stage of 12 gives 2, so chapters 1 to 3 are open.
    const int s = store->GetInt(save::kSaveStage) / 5;
    // Element 0 is the slider and element 1 the card before the first chapter, so chapter c sits
    // at element c + 1 and L elements hold L - 2 chapters. The second bound keeps the index into
    // buttonStageSwitch within kChapters.
    for (int c = 1; c <= L - 2 && c <= kChapters; ++c) {
        engine::Object* card = buttonTarget[static_cast<std::size_t>(c + 1)].Get();
        const bool open = c - 1 <= s;
        if (card) {
            if (auto* image = card->GetComponent<engine::Image>())
                image->SetColor(open ? engine::Color{1, 1, 1, 1}
                                     : engine::Color{kLocked, kLocked, kLocked, 1});
            if (engine::Object* lock = ChildAt(card, 0)) lock->SetActive(!open);
        }
        // Recorded even when the card object is missing; TouchChapterButton reads it to choose
        // between loading the chapter and sliding to it.
        buttonStageSwitch[static_cast<std::size_t>(c - 1)] = open;
    }

    const bool tour = store->GetBool(kTourFlag);
    // The tour begins at the far end of the row. Update slides it back to the first chapter once
    // the opening animation is over.
    if (tour) slider->SetLocalPosition({LastPosition(L), 0, 0});
    SetHints(tour);
    for (int i = 1; i < L; ++i) {
        if (engine::Object* card = buttonTarget[static_cast<std::size_t>(i)].Get())
            card->transform.SetLocalScale({0.5f, 0.5f, 1});
    }
    // The target is where the slider already stands, so this slide goes nowhere. It is run for
    // what comes with it: the arrows are set, and its completion gives the card in front its full
    // size.
    tmpTargetPosX = slider->LocalPosition().x;
    MoveButtonTarget(0.5f, false);
}

void ConMenuX::Update() {
    if (CellLib::animOnComplete) {
        CellLib::animOnComplete = false;
        ControlRaycaster(true);
        engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
        if (store && store->GetBool(kTourFlag)) {
            // Cleared before the slide starts, so the tour plays once. Its target, one spacing
            // left of zero, is the card of chapter 1, reached in 5 s.
            store->SetBool(kTourFlag, false);
            tmpTargetPosX = -kCardSpacing;
            MoveButtonTarget(5.0f, true);
        }
    }
    // The switch is set during a tweened slide as well as during a drag, so this runs for both.
    if (dragSwitch) DragScroll();
}

void ConMenuX::ControlRaycaster(bool open) {
    // The camera's raycaster and the canvas's raycaster take touches separately, so both have to
    // be switched or one would go on answering.
    if (engine::Object* camera = mainCamera.Get()) {
        if (auto* raycaster = camera->GetComponent<engine::Physics2DRaycaster>()) raycaster->SetEnabled(open);
    }
    if (engine::Object* canvas = menuCanvas.Get()) {
        if (auto* raycaster = canvas->GetComponent<engine::GraphicRaycaster>()) raycaster->SetEnabled(open);
    }
}

void ConMenuX::DragScroll() {
    const float x = SliderX();
    // Past either end of the track the row is neither resized nor moved by the pointer.
    // LimintScroll brings it back after the release.
    if (x <= 0 && x >= LastPosition(Elements())) {
        ZoomSize();
        MoveSlider();
    }
}

void ConMenuX::ZoomSize() {
    const float x = SliderX();
    const int L = Elements();
    // Counts the whole cards already passed, so element k + 1 is the card being left and k + 2 the
    // one coming in.
    const int k = static_cast<int>(std::floor(std::fabs(x) / kCardSpacing));
    // The remainder becomes a change of size: 400 units past a card give c = 0.2, so that card
    // shrinks to 0.8 while the next grows to 0.7.
    const float c = std::fabs(std::fmod(x, kCardSpacing)) * 0.0005f;
    auto scale = [this, L](int element, float s) {
        // Index 0 is the slider, not a card, and an index past the end has nothing to resize.
        if (element < 1 || element >= L) return;
        if (engine::Object* card = buttonTarget[static_cast<std::size_t>(element)].Get())
            card->transform.SetLocalScale({s, s, 1});
    };
    scale(k + 1, 1 - c);
    // At the last position no further card is coming in, so only the one in front is sized.
    if (x > LastPosition(L)) scale(k + 2, 0.5f + c);
}

void ConMenuX::MoveSlider() {
    engine::Object* cameraObject = mainCamera.Get();
    auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    engine::Transform* slider = Slider();
    // The three pointer members carry the drag from one frame to the next, which is why
    // BeginDragScroll has to seed lastInputWorldPos before the first step.
    if (camera && slider)
        slider::FollowPointer(*GetWorld(), *camera, *slider, lastInputWorldPos, currentInputWorldPos,
                              deltaInputWorldPos);
}

void ConMenuX::BeginDragScroll(bool /*beginDrag*/) {
    engine::World& world = *GetWorld();
    // A slide still running would pull the slider against the finger, so it is stopped before the
    // drag takes over.
    if (engine::Transform* slider = Slider()) engine::Tweens::Kill(world, *slider, false);
    dragSwitch = true;
    timeDown = static_cast<float>(world.time.time);
    // When there is no pointer to read, the value of the previous drag stays in place.
    if (const auto x = slider::PointerX(world)) touchDownPos = *x;
    // The drag is reported once the finger has moved a little: follow it from here.
    engine::Object* cameraObject = mainCamera.Get();
    if (auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr)
        if (const auto point = slider::PointerWorld(world, *camera)) lastInputWorldPos = *point;
    SetHints(false);
}

std::string ConMenuX::ReturnSlideDirection(float tmpDown, float tmpUp) const {
    return slider::SwipeClass(touchDownPos, touchUpPos, engine::Input::ScreenWidth(*GetWorld()), tmpDown,
                              tmpUp);
}

void ConMenuX::EndDragScroll(bool endDrag) {
    engine::World& world = *GetWorld();
    timeUp = static_cast<float>(world.time.time);
    // Has to be stored before the swipe is classified, because ReturnSlideDirection reads
    // touchDownPos and touchUpPos from the members as well as taking them as arguments.
    if (const auto x = slider::PointerX(world)) touchUpPos = *x;
    const std::string swipe = ReturnSlideDirection(touchDownPos, touchUpPos);
    const float x = SliderX();
    const float t = timeUp - timeDown;
    const float last = LastPosition(Elements());
    float duration = 0.2f;
    // A drag of 0.25 s or longer, or one with no swipe class, settles on the nearest card. Only a
    // quicker swipe carries on in its own direction.
    if (t >= 0.25f || swipe.empty()) {
        tmpTargetPosX = slider::NearestCard(x, kCardSpacing);
    } else if (swipe == "Left") {
        // From 1.3 spacings left of zero, floor goes on to 2 spacings for "Left", while ceil in
        // the next branch goes back to 1 for "Right".
        tmpTargetPosX = std::floor(x / kCardSpacing) * kCardSpacing;
        duration = 0.5f;
    } else if (swipe == "Right") {
        tmpTargetPosX = std::ceil(x / kCardSpacing) * kCardSpacing;
        duration = 0.5f;
    } else if (swipe == "RightLong") {
        tmpTargetPosX = 0;
        // The time follows the share of the track still to cross, up to 3 s for all of it: with
        // last = -8000, going home from x = -2000 takes 3 * 2000 / 8000 = 0.75 s.
        duration = 3 * -x / -last;
    } else {  // LeftLong
        tmpTargetPosX = last;
        // The same rule towards the far end: from x = -2000 there are 6000 of 8000 units left, so
        // 2.25 s.
        duration = 3 * (x - last) / -last;
    }
    MoveButtonTarget(duration, endDrag);
    // Comes after MoveButtonTarget on purpose: if the slider was let go past an end, this slide
    // replaces the one just started.
    LimintScroll();
}

void ConMenuX::MoveButtonTarget(float duration, bool animPlay) {
    engine::Transform* slider = Slider();
    if (!slider) return;
    // Keeps Update resizing the cards during the slide; OnCompleteMoveSlider clears it.
    dragSwitch = true;
    engine::Tweens::Kill(*GetWorld(), *slider, false);
    engine::Animator* wizard = animatorWizard.Get();
    // Read before the "Play" trigger below. If the wizard is playing from an earlier slide, that
    // slide's completion may have just been killed, so this one takes over the rewind even when
    // animPlay is false.
    const bool wasPlaying = wizard && wizard->IsInState("WizardPlay");
    engine::Handle<ConMenuX> self = Ref<ConMenuX>();
    const bool settleWith = wasPlaying || animPlay;
    // EndDragScroll can work out a negative time when the slider is past an end: x = 100 with last
    // = -8000 gives -0.0375, which is raised to 0.
    engine::Tweens::MoveLocalX(*GetWorld(), *slider, tmpTargetPosX, std::max(duration, 0.0f))
        .SetEase(engine::Ease::OutQuart)
        .OnComplete([self, settleWith] {
            if (ConMenuX* menu = self.Get()) menu->OnCompleteMoveSlider(settleWith);
        });
    if (animPlay && wizard) wizard->SetTrigger("Play");
    // Worked out from the target, not the present position, so an arrow changes as the slide
    // starts rather than when it ends.
    const slider::Arrows arrows = slider::ArrowsFor(tmpTargetPosX, LastPosition(Elements()));
    Show(buttonRight, arrows.right);
    Show(buttonLeft, arrows.left);
}

void ConMenuX::LimintScroll() {
    engine::Transform* slider = Slider();
    if (!slider) return;
    // Holds a value only when the slider is outside the track; within it, the slide already under
    // way is left alone.
    const auto back = slider::BackIntoTrack(slider->LocalPosition().x, LastPosition(Elements()));
    if (!back) return;
    const float target = *back;
    tmpTargetPosX = target;
    engine::Tweens::Kill(*GetWorld(), *slider, false);
    engine::Handle<ConMenuX> self = Ref<ConMenuX>();
    // This slide always ends with the rewind, because the one it replaces may have set the wizard
    // playing and will not reach its own completion.
    engine::Tweens::MoveLocalX(*GetWorld(), *slider, target, 0.5f)
        .SetEase(engine::Ease::OutQuart)
        .OnComplete([self] {
            if (ConMenuX* menu = self.Get()) menu->OnCompleteMoveSlider(true);
        });
}

void ConMenuX::OnCompleteMoveSlider(bool animPlay) {
    if (animPlay) {
        if (engine::Animator* wizard = animatorWizard.Get()) wizard->SetTrigger("Rewind");
    }
    // Stops the resizing in Update, so the final sizes set below are not overwritten on the next
    // frame.
    dragSwitch = false;
    ControlRaycaster(true);
    engine::Transform* slider = Slider();
    if (!slider) return;
    // Saved at each rest, so that Start can bring the row back to the same card next time.
    if (auto* store = GetWorld()->Service<engine::SaveStore>())
        store->SetVector3(save::kMenuTargetPos, slider->LocalPosition());
    // Rounding comes before the integer division because a cast alone cuts towards zero. With a
    // spacing of 1000, -1999.99 would give -1; rounded it gives q = -2, and element 1 - q = 3 gets
    // full size.
    const int q =
        static_cast<int>(std::nearbyint(slider->LocalPosition().x)) / static_cast<int>(kCardSpacing);
    for (int i = 1; i <= 13 && i < Elements(); ++i) {
        if (engine::Object* card = buttonTarget[static_cast<std::size_t>(i)].Get()) {
            const float s = i == 1 - q ? 1.0f : 0.5f;
            card->transform.SetLocalScale({s, s, 1});
        }
    }
}

void ConMenuX::TouchButtonRL(const std::string& tmpStr) {
    if (tmpStr == "Right" || tmpStr == "Left") {
        // "Right" shows the next card by moving the row left, so the target falls. The step is
        // taken from the last target, not the present position, so two quick presses move two
        // cards.
        tmpTargetPosX += tmpStr == "Right" ? -kCardSpacing : kCardSpacing;
        MoveButtonTarget(0.5f, true);
    }
    SetHints(false);
}

void ConMenuX::TouchChapterButton(const std::string& tmpStr) {
    // The chapter number is read from the characters at index 8 and 9, so '0' and '7' there mean
    // chapter 7. Shorter names, other characters and numbers outside 1 to kChapters are ignored.
    if (tmpStr.size() < 10) return;
    const char a = tmpStr[8], b = tmpStr[9];
    if (a < '0' || a > '9' || b < '0' || b > '9') return;
    const int c = (a - '0') * 10 + (b - '0');
    if (c < 1 || c > kChapters) return;
    engine::World& world = *GetWorld();
    // A tap loads the chapter only when its card is in front and open. Otherwise, locked cards
    // included, the tap slides the row to that card.
    if (Near(SliderX(), -kCardSpacing * static_cast<float>(c)) &&
        buttonStageSwitch[static_cast<std::size_t>(c - 1)]) {
        ControlRaycaster(false);
        CellFun::LoadingScene(world, "3 Chapter", tmpStr, "2 Menu", "");
        CellLib::touchMenuButton = tmpStr;
        Sound("TouchButton");
        return;
    }
    dragSwitch = true;
    tmpTargetPosX = -kCardSpacing * static_cast<float>(c);
    MoveButtonTarget(0.5f, true);
}

void ConMenuX::TouchStoryButton() {
    // Only the first card's place counts as home, and floor makes this strict on the left: even
    // -0.2 becomes -1, and the tap slides home instead of opening the story.
    if (static_cast<int>(std::floor(SliderX())) != 0) {
        tmpTargetPosX = 0;
        MoveButtonTarget(0.5f, true);
        return;
    }
    // Touches are shut only after the load was accepted, so the menu stays usable when the scene
    // is absent.
    if (!CellFun::LoadingSceneIfPresent(*GetWorld(), "3 Story", "", "2 Menu", "")) return;
    ControlRaycaster(false);
    CellLib::touchMenuButton = "3 Story";
    Sound("TouchButton");
}

void ConMenuX::TouchBackButton() {
    ControlRaycaster(false);
    CellFun::LoadingScene(*GetWorld(), "1 Logo", "", "2 Menu", "");
    CellLib::touchMenuButton = "1 Main";
    Sound("TouchButton");
}

// --- panels -----------------------------------------------------------------------------------

void ConMenuX::FadeAlpha(float from, float to) {
    // The panels share this one material, so openings run it from 0 to 1 and closings from 1 to 0.
    FadeMaterial(*GetWorld(), alphaMaterial, from, to, kFade);
}

void ConMenuX::TouchAbout(engine::Object* tmpObj) {
    // As with the story button, a tap away from the first card only slides home, and a second tap
    // there opens the panel.
    if (static_cast<int>(std::floor(SliderX())) != 0) {
        tmpTargetPosX = 0;
        MoveButtonTarget(0.5f, true);
        return;
    }
    if (tmpObj) StartRoutine("OnCompleteTouchAbout", tmpObj->Ref());
}

void ConMenuX::CloseAbout(engine::Object* tmpObj) {
    if (tmpObj) StartRoutine("OnCompleteCloseAbout", tmpObj->Ref());
}
void ConMenuX::TouchWizard(engine::Object* tmpObj) {
    if (tmpObj) StartRoutine("OnCompleteTouchWizard", tmpObj->Ref());
}
void ConMenuX::CloseWizard(engine::Object* tmpObj) {
    if (tmpObj) StartRoutine("OnCompleteCloseWizard", tmpObj->Ref());
}
void ConMenuX::TouchSetting(engine::Object* tmpObj) {
    // The odd ending "Settingd" is the name registered in Reflect; correcting one string alone
    // would leave the routine unfound.
    if (tmpObj) StartRoutine("OnCompleteTouchSettingd", tmpObj->Ref());
}
void ConMenuX::CloseSetting(engine::Object* tmpObj) {
    if (tmpObj) StartRoutine("OnCompleteCloseSetting", tmpObj->Ref());
}

engine::Routine ConMenuX::OnCompleteTouchAbout(engine::Object* tmpObj) {
    if (!tmpObj) co_return;
    Sound("TouchButton");
    // Touches stay off for the whole fade, so a close cannot begin while the panel is still
    // opening.
    ControlRaycaster(false);
    tmpObj->SetActive(true);
    // The content goes back to its origin, so a shift left from the last visit does not carry
    // over.
    if (engine::Object* content = ChildAt(ChildAt(ChildAt(tmpObj, 1), 0), 0))
        content->transform.SetLocalPosition({0, 0, 0});
    FadeAlpha(0, 1);
    co_await engine::Wait(kFade);
    ControlRaycaster(true);
}

// Closing a panel: touches off while it fades out, then hidden; the guide closes without a sound.
engine::Routine ConMenuX::FadeOutPanel(engine::Object* tmpObj, bool sound) {
    if (!tmpObj) co_return;
    // Held as a handle across the wait, because the panel may be destroyed before the fade is over
    // and the raw pointer would then dangle.
    const engine::Handle<engine::Object> panel = tmpObj->Ref();
    if (sound) Sound("TouchButton");
    ControlRaycaster(false);
    FadeAlpha(1, 0);
    co_await engine::Wait(kFade);
    if (engine::Object* o = panel.Get()) o->SetActive(false);
    ControlRaycaster(true);
}

engine::Routine ConMenuX::OnCompleteCloseAbout(engine::Object* tmpObj) {
    // Not a coroutine itself: it hands back the shared closing routine, with the sound switched
    // on.
    return FadeOutPanel(tmpObj, true);
}

engine::Routine ConMenuX::OnCompleteTouchWizard(engine::Object* tmpObj) {
    if (!tmpObj) co_return;
    ControlRaycaster(false);
    tmpObj->SetActive(true);
    const auto* store = GetWorld()->Service<engine::SaveStore>();
    // Without a store this is false, so the first version of the guide is shown. Exactly one of
    // the two versions is on.
    const bool all = store && save::AllCollected(store->GetIntArray(save::kSaveStory));
    Show(tmpObj, "Wizard Group/Wizard v1", !all);
    Show(tmpObj, "Wizard Group/Wizard v2", all);
    FadeAlpha(0, 1);
    co_await engine::Wait(kFade);
    ControlRaycaster(true);
}

engine::Routine ConMenuX::OnCompleteCloseWizard(engine::Object* tmpObj) {
    return FadeOutPanel(tmpObj, false);
}

engine::Routine ConMenuX::OnCompleteTouchSettingd(engine::Object* tmpObj) {
    if (!tmpObj) co_return;
    Sound("TouchButton");
    ControlRaycaster(false);
    tmpObj->SetActive(true);
    FadeAlpha(0, 1);
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    const int n = store ? save::CollectedFragments(store->GetIntArray(save::kSaveStory)) : 0;
    Show(tmpObj, "Platform/Google", true);
    // Ads count as off without a store, when the switch holds the text "false", or when enough
    // fragments are collected, even if the switch still says "true".
    const bool adsOff =
        !store || store->GetString(save::kAdsSwitch) == "false" || n >= save::kFragmentsForNoAds;
    Show(tmpObj, "Platform/Google/TenguAdsRemove", adsOff);
    Show(tmpObj, "Platform/Google/TenguAds", !adsOff);
    if (engine::Transform* t = tmpObj->transform.Find("Platform/Google/TenguAds/Dialog box/Text")) {
        if (auto* text = t->GetObject().GetComponent<engine::Text>())
            text->SetText(fmt::format("{} / {}", n, save::kFragmentsForNoAds));
    }
    // Without a store the language, music and sound rows keep whatever state they had.
    if (store) {
        const std::string language = store->GetString(save::kLanguage);
        for (const Language& l : kLanguages) {
            // A saved value that matches no row leaves the label's text unchanged.
            if (language != l.saved) continue;
            if (auto* text = ChildComponent<engine::Text>(*languageGroup.Get(), 0)) text->SetText(l.shown);
        }
        const bool music = store->GetBool(save::kMusic);
        Show(musicGroupEnable, music);
        Show(musicGroupDisable, !music);
        const bool sound = store->GetBool(save::kSoundEffect);
        Show(soundGroupEnable, sound);
        Show(soundGroupDisable, !sound);
    }
    co_await engine::Wait(kFade);
    ControlRaycaster(true);
}

engine::Routine ConMenuX::OnCompleteCloseSetting(engine::Object* tmpObj) {
    return FadeOutPanel(tmpObj, true);
}

void ConMenuX::RefreshTexts() const {
    Reenable(textSettingGroup);
    Reenable(aboutStoryTextGroup);
    Reenable(buttonResetTheGame);
    // The menu's other fixed labels (card titles, button captions) follow at once too.
    for (SettingText* label : GetWorld()->FindObjectsOfType<SettingText>()) {
        // Labels of other loaded scenes are skipped, and so are disabled ones, which this
        // off-and-on would leave enabled.
        if (label->GetObject().GetScene() != GetObject().GetScene() || !label->IsEnabled()) continue;
        label->SetEnabled(false);
        label->SetEnabled(true);
    }
}

void ConMenuX::TouchSettingLR(int i) {
    engine::World& world = *GetWorld();
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    if ((i == 0 || i == 1) && languageGroup.Get()) {
        auto* text = ChildComponent<engine::Text>(*languageGroup.Get(), 0);
        // Stays -1 when the label shows none of the known names; then no language is chosen or
        // saved, but the texts are still refreshed.
        int at = -1;
        for (int k = 0; k < kLanguageCount; ++k) {
            if (text && text->GetText() == kLanguages[k].shown) at = k;
        }
        if (at >= 0) {
            // Adding kLanguageCount - 1 steps back without a negative remainder: from 0, (0 + 3) %
            // 4 = 3, the last row. Forward from 3 wraps to 0.
            const int next = (at + (i == 1 ? 1 : kLanguageCount - 1)) % kLanguageCount;
            text->SetText(kLanguages[next].shown);
            // Saved before RefreshTexts, so that the labels find the new language when they are
            // applied again.
            if (store) store->SetString(save::kLanguage, kLanguages[next].saved);
        }
        RefreshTexts();
    } else if (i == 2) {
        // Ends a PlayBGM routine left from Start or an earlier press, so that two do not run side
        // by side. It stops this component's other routines as well.
        StopAllRoutines();
        const bool on = musicGroupEnable.Get() && musicGroupEnable->ActiveSelf();
        Show(musicGroupEnable, !on);
        Show(musicGroupDisable, on);
        if (store) store->SetBool(save::kMusic, !on);
        StartRoutine(ConAudio::PlayBGM(world, on ? -1 : 0));
    } else if (i == 3) {
        const bool on = store && store->GetBool(save::kSoundEffect);
        Show(soundGroupEnable, !on);
        Show(soundGroupDisable, on);
        if (store) store->SetBool(save::kSoundEffect, !on);
    } else if (i == 4 || i == 5) {
        // 4 opens the confirmation window and 5 closes it; the reset itself waits for 6.
        Show(checkWindow, i == 4);
    } else if (i == 6) {
        ControlRaycaster(false);
        CellFun::ResetFromSettings(world);
    }
    Sound("TouchButton");
}

void ConMenuX::TouchAdsTengu() {
    Show(popWindow, true);
}

void ConMenuX::CloseAdsTengu() {
    Show(popWindow, false);
    Sound("TouchButton");
}

void ConMenuX::OpenWebLink(const std::string& tmpStr) {
    std::string scheme;
    // The part before the first colon is lowered in case, so "HTTPS" is accepted too. The cast
    // matters because tolower is undefined for negative char values.
    for (char ch : tmpStr.substr(0, tmpStr.find(':')))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The length test asks for something after "://": a bare "https" with only that behind it has
    // 8 characters, and 8 > 8 fails.
    const bool web = (scheme == "http" || scheme == "https") && tmpStr.size() > scheme.size() + 3 &&
                     tmpStr.compare(scheme.size(), 3, "://") == 0;
    bool clean = true;
    // Spaces, control characters and 0x7f cause a refusal; bytes above 0x7f pass.
    for (char ch : tmpStr) clean = clean && static_cast<unsigned char>(ch) > 0x20 && ch != 0x7f;
    if (!web || !clean) {
        engine::Log::Warning("Web link refused (only http and https addresses open): \"{}\"", tmpStr);
        return;
    }
    engine::Log::Info("Opening web link {}", tmpStr);
    if (!webOpener()(tmpStr)) engine::Log::Warning("The system did not open the web link {}", tmpStr);
}

// --- games service ------------------------------------------------------------------------------

void ConMenuX::TouchGPGS_Controller() {
    auto* games = GetWorld()->Service<engine::GamesService>();
    if (!games) {
        engine::Log::InfoOnce("No games service in this run: the leaderboard button does nothing");
        return;
    }
    games->ShowLeaderboard();
    // When the player is not signed in, the stored callback asks for the leaderboard again after a
    // successful sign-in. A failed one ends quietly.
    if (!games->IsSignedIn()) games->SignIn(leaderboardSignedIn_);
    const auto* settings = GetWorld()->Service<engine::Settings>();
    // The identifier the service issued, a setting of the build; unset, the achievement's own name,
    // which the local client keeps progress under (and says once that the identifiers are unset).
    std::string id = settings ? settings->Get(kFirstAchievement) : std::string();
    if (id.empty()) id = kFirstAchievement;
    games->ReportProgress(id, 100.0, reportDone_);
}

void ConMenuX::TouchGPGS_Achievements() {
    auto* games = GetWorld()->Service<engine::GamesService>();
    if (!games) {
        engine::Log::InfoOnce("No games service in this run: the achievements button does nothing");
        return;
    }
    games->ShowAchievements();
    // Same pattern as the leaderboard: the callback repeats the request once sign-in succeeds.
    if (!games->IsSignedIn()) games->SignIn(achievementsSignedIn_);
}

}  // namespace game
