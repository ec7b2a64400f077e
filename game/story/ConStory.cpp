/*
 * Runs the story browser: a row of chapter cards on a slider, moved by drag or arrow buttons,
 * whose cards open a chapter's story once its five fragments are collected. Start lays out the
 * cards from the save data with input off; Update turns input on when the transition flag is
 * raised. Drags and arrows both end in MoveButtonTarget, whose tween saves the resting position
 * through OnCompleteMoveSlider. Slider x is 0 at the first card and falls to LastPosition() at the
 * last. Paths that leave the scene switch input off first, then request the scene change.
 */
#include "game/story/ConStory.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/ConAudio.h"
#include "game/front/CardSlider.h"
#include "game/props/PropChildren.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/story/ConStoryCG.h"
#include "game/story/RecordTenguText.h"

namespace game {

namespace {

constexpr const char* kTourFlag = "teaching_Story[0]";
constexpr const char* kTenguFlag = "teaching_Story[1]";
constexpr const char* kCardFlag = "teaching_Story[2]";
constexpr const char* kTengu = "BOOK";
// The track Start asks for; Start also compares the playing clip with "BGM13", so change the two
// together.
constexpr int kMusic = 13;
constexpr float kCardFade = 0.5f;
// Seconds between the reel's "Play" trigger and the request for the reader scene.
constexpr float kReelWait = 1.0f;
// The speech bubble's pop each time the Tengu speaks: it grows from kBubbleFrom to full size while
// its text fades in.
constexpr float kBubbleFrom = 0.6f;
constexpr float kBubblePop = 0.25f;
constexpr float kTextFade = 0.35f;

// The slider's position comes from tweens and dragging, so it is compared with a card's position
// within 0.01 instead of exactly.
bool Near(float a, float b) {
    return std::fabs(a - b) <= 0.01f;
}

// A handle whose object is gone is skipped, so callers need no check of their own.
void Show(const engine::Handle<engine::Object>& o, bool shown) {
    if (engine::Object* object = o.Get()) object->SetActive(shown);
}

void Show(engine::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void ConStory::Reflect(engine::Reflector<ConStory>& r) {
    r.Field("mainCamera", &ConStory::mainCamera)
        .Required()
        .Field("canvasCameraRaycaster", &ConStory::canvasCameraRaycaster)
        .Required()
        .Field("mainCameraRaycaster", &ConStory::mainCameraRaycaster)
        .Required()
        .Field("canvasRaycaster", &ConStory::canvasRaycaster)
        .Required()
        .Field("silderChapter", &ConStory::silderChapter)
        .Required()
        .Field("chapterUI", &ConStory::chapterUI)
        .Required()
        .Field("rightButton", &ConStory::rightButton)
        .Required()
        .Field("leftButton", &ConStory::leftButton)
        .Required()
        .Field("reelObject", &ConStory::reelObject)
        .Required()
        .Field("tenguText", &ConStory::tenguText)
        .Required()
        .Field("turnSceneWindow", &ConStory::turnSceneWindow)
        .Required()
        .Field("chapterTipsWindow", &ConStory::chapterTipsWindow)
        .Required()
        .Field("tenguPrompt", &ConStory::tenguPrompt)
        .Required()
        .Field("chapterButtonPrompt", &ConStory::chapterButtonPrompt)
        .Required()
        .Field("saveKeysHolder", &ConStory::saveKeysHolder)
        .Required()
        .Method("ControlRaycaster", &ConStory::ControlRaycaster)
        .Method("InitUI", &ConStory::InitUI)
        .Method("BeginDragScroll", &ConStory::BeginDragScroll)
        .Method("EndDragScroll", &ConStory::EndDragScroll)
        .Method("LimintScroll", &ConStory::LimintScroll)
        .Method("OnCompleteMoveSlider", &ConStory::OnCompleteMoveSlider)
        .Method("TouchChapterButton", &ConStory::TouchChapterButton)
        .Method("CompleteChapterButAnim", &ConStory::CompleteChapterButAnim)
        .Method("TouchMainButton", &ConStory::TouchMainButton)
        .Method("TurnSceneWindowFun", &ConStory::TurnSceneWindowFun)
        .Method("ChapterTipsWindowFun", &ConStory::ChapterTipsWindowFun)
        .Routine("CompleteReelAnim", &ConStory::CompleteReelAnim);
}

// The key holder comes first because it hands the save store its keys, and InitTheScene may then
// write the save defaults to that store.
void ConStory::Awake() {
    CellFun::KeyHolderStep(*GetWorld(), saveKeysHolder.Get());
    CellFun::InitTheScene(*GetWorld());
}

engine::Transform* ConStory::Slider() const {
    engine::Object* slider = silderChapter.Get();
    return slider ? &slider->transform : nullptr;
}

float ConStory::SliderX() const {
    const engine::Transform* slider = Slider();
    return slider ? slider->LocalPosition().x : 0.0f;
}

// The hint is child 0 of each arrow button, so the order of the buttons' children in the scene
// matters. The first-visit tour shows the hints and the first arrow press hides them.
void ConStory::SetArrowHints(bool shown) const {
    Show(ChildAt(rightButton.Get(), 0), shown);
    Show(ChildAt(leftButton.Get(), 0), shown);
}

void ConStory::Sound(const char* name) const {
    ConAudio::PlaySoundEffect(*GetWorld(), name);
}

void ConStory::Start() {
    engine::World& world = *GetWorld();
    // Input stays off until Update sees animOnComplete, so no touch reaches the cards during the
    // transition.
    ControlRaycaster(false);
    engine::AudioSource* music = ConAudio::tmpMusicSource.Get();
    // BGM13 is left alone if it is already playing, so coming back to this scene doesn't restart
    // it.
    if (!music || !music->IsPlaying() || music->ClipName() != "BGM13")
        StartRoutine(ConAudio::PlayBGM(world, kMusic));
    InitUI();
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    if (!store) return;
    // On the first visit the slider starts at the last card, ready for the glide back to the
    // first. This must follow InitUI, which sets the saved position, and the flag must stay set
    // here because Update still has to read it.
    if (store->GetBool(kTourFlag)) {
        if (engine::Transform* slider = Slider()) slider->SetLocalPosition({LastPosition(), 0, kSliderZ});
        SetArrowHints(true);
    }
    if (store->GetBool(kTenguFlag)) Show(tenguPrompt, true);
    if (store->GetBool(kCardFlag)) Show(chapterButtonPrompt, true);
}

void ConStory::Update() {
    // Lowering the flag makes this block run once per raise. The tour flag is cleared here too, so
    // the five-second glide across the cards is played only once for a given save.
    if (CellLib::animOnComplete) {
        CellLib::animOnComplete = false;
        ControlRaycaster(true);
        engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
        if (store && store->GetBool(kTourFlag)) {
            store->SetBool(kTourFlag, false);
            tmpTargetPosX = 0;
            MoveButtonTarget(5.0f);
        } else {
            // A glide to where the slider already stands: it moves nothing, but it sets the arrows
            // and saves the position through the usual path.
            tmpTargetPosX = SliderX();
            MoveButtonTarget(0.001f);
        }
    }
    if (dragSwitch) DragScroll();
}

void ConStory::ControlRaycaster(bool open) {
    if (auto* r = canvasCameraRaycaster.Get()) r->SetEnabled(open);
    if (auto* r = mainCameraRaycaster.Get()) r->SetEnabled(open);
    if (auto* r = canvasRaycaster.Get()) r->SetEnabled(open);
}

// Sets each card from "save_story": fragment marks, the links between them, and whether the story
// can be opened. It fills storyOpen, which TouchChapterButton relies on. Without a save store it
// returns after hiding the reel, leaving the cards as they are.
void ConStory::InitUI() {
    engine::World& world = *GetWorld();
    Show(reelObject, false);
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    if (!store) return;
    if (engine::Transform* slider = Slider()) {
        slider->SetLocalPosition(store->GetVector3(save::kMenuStoryTargetPos));
        tmpTargetPosX = slider->LocalPosition().x;
    }
    const std::vector<int> story = store->GetIntArray(save::kSaveStory);
    // An index beyond the saved array counts as not collected, so a short or empty "save_story"
    // leaves stories closed instead of reading out of bounds.
    const auto collected = [&story](int c) {
        return c >= 0 && c < static_cast<int>(story.size()) &&
               save::IsCollected(story[static_cast<std::size_t>(c)]);
    };
    for (int d = 0; d < Cards() && d < kChapters; ++d) {
        engine::Object* card = chapterUI[static_cast<std::size_t>(d)].Get();
        if (!card) continue;
        engine::Object* picture = ChildAt(card, 1);
        engine::Object* marks = ChildAt(card, 2);
        engine::Object* links = ChildAt(card, 3);
        int j = 0;
        for (int k = 0; k < CellLib::kStagesPerChapter; ++k) {
            const int c = CellLib::kStagesPerChapter * d + k;
            engine::Object* link = ChildAt(links, k);
            engine::Animator* linkAnimator = link ? link->GetComponent<engine::Animator>() : nullptr;
            if (collected(c)) {
                Show(ChildAt(marks, k), true);
                ++j;
                // The links form a ring, so the fifth fragment is followed by the chapter's first.
                // For the third card (d = 2) the entries are 10 to 14, and after 14 comes 10. A
                // link plays only if the fragments at both its ends are collected.
                const int next = k == CellLib::kStagesPerChapter - 1 ? CellLib::kStagesPerChapter * d : c + 1;
                if (linkAnimator) linkAnimator->SetTrigger(collected(next) ? "Play" : "Stop");
            } else {
                Show(ChildAt(marks, k), false);
            }
            if (auto* sprite = picture ? picture->GetComponent<engine::SpriteRenderer>() : nullptr)
                sprite->SetColor({1, 1, 1, 1});
        }
        const bool open = j == CellLib::kStagesPerChapter;
        storyOpen[static_cast<std::size_t>(d)] = open;
        // The trigger name carries the chapter number counted from 1: the third card gets "Play3"
        // when open and "Stop3" when not.
        if (auto* animator = picture ? picture->GetComponent<engine::Animator>() : nullptr)
            animator->SetTrigger((open ? "Play" : "Stop") + std::to_string(d + 1));
    }
}

// Follows the pointer only while the slider is within the track, both ends included. Once a step
// has carried it past an end it stays there until LimintScroll brings it back.
void ConStory::DragScroll() {
    const float x = SliderX();
    if (x <= 0 && x >= LastPosition()) MoveSlider();
}

void ConStory::MoveSlider() {
    engine::Camera* camera = mainCamera.Get();
    engine::Transform* slider = Slider();
    if (camera && slider)
        slider::FollowPointer(*GetWorld(), *camera, *slider, lastInputWorldPos, currentInputWorldPos,
                              deltaInputWorldPos);
}

void ConStory::BeginDragScroll(bool /*beginDrag*/) {
    engine::World& world = *GetWorld();
    // A glide still running would pull the slider against the finger, so it is stopped before the
    // drag takes over.
    if (engine::Transform* slider = Slider()) engine::Tweens::Kill(world, *slider, false);
    dragSwitch = true;
    timeDown = static_cast<float>(world.time.time);
    if (const auto x = slider::PointerX(world)) touchDownPos = *x;
    // A drag is reported once the finger has already moved a little, after the frame it went
    // down: follow it from where it is now, not from where an earlier drag left off.
    if (engine::Camera* camera = mainCamera.Get())
        if (const auto point = slider::PointerWorld(world, *camera)) lastInputWorldPos = *point;
}

std::string ConStory::ReturnSlideDirection(float tmpDown, float tmpUp) const {
    return slider::SwipeClass(touchDownPos, touchUpPos, engine::Input::ScreenWidth(*GetWorld()), tmpDown,
                              tmpUp);
}

// Picks the card to settle on. A touch of 0.25 s or more, or one that isn't a swipe, goes to the
// nearest card; a short swipe goes to the neighbour in its direction; a long one goes to that end
// of the row.
void ConStory::EndDragScroll(bool /*endDrag*/) {
    engine::World& world = *GetWorld();
    timeUp = static_cast<float>(world.time.time);
    if (const auto x = slider::PointerX(world)) touchUpPos = *x;
    const std::string swipe = ReturnSlideDirection(touchDownPos, touchUpPos);
    const float x = SliderX();
    const float t = timeUp - timeDown;
    const float last = LastPosition();
    const float track = -last;
    float duration = 0.2f;
    if (t >= 0.25f || swipe.empty()) {
        tmpTargetPosX = slider::NearestCard(x, kCardSpacing);
    } else if (swipe == "Right") {
        // Positions are negative, so rounding up leads towards the first card: at -2.4 card
        // spacings, "Right" settles at -2 and "Left", which rounds down, at -3.
        tmpTargetPosX = std::ceil(x / kCardSpacing) * kCardSpacing;
        duration = 0.3f;
    } else if (swipe == "Left") {
        tmpTargetPosX = std::floor(x / kCardSpacing) * kCardSpacing;
        duration = 0.3f;
    } else if (swipe == "RightLong") {
        tmpTargetPosX = 0;
        // The whole track takes 3 s and a part takes its share: from one third of the way along,
        // going back to the first card takes 1 s and going on to the last takes 2 s. With a track
        // of zero length the check avoids a division by zero.
        duration = track > 0 ? 3 * -x / track : 0.0f;
    } else {  // LeftLong
        tmpTargetPosX = last;
        duration = track > 0 ? 3 * (x + track) / track : 0.0f;
    }
    MoveButtonTarget(duration);
    // Must come after MoveButtonTarget: if the slider was released outside the track, this
    // replaces the glide just started with a near-instant return.
    LimintScroll();
}

void ConStory::TweenSlider(float target, float duration) {
    engine::Transform* slider = Slider();
    if (!slider) return;
    // One glide at a time: the old one is stopped so that two tweens never drive the same x.
    engine::Tweens::Kill(*GetWorld(), *slider, false);
    engine::Handle<ConStory> self = Ref<ConStory>();
    // The duration can arrive negative, for example after a long right swipe released with x above
    // 0, so it is raised to 0. The callback holds a handle and does nothing if this component is
    // gone by then.
    engine::Tweens::MoveLocalX(*GetWorld(), *slider, target, std::max(duration, 0.0f))
        .SetEase(engine::Ease::OutQuart)
        .OnComplete([self] {
            if (ConStory* story = self.Get()) story->OnCompleteMoveSlider();
        });
}

// Starts the glide to tmpTargetPosX, which the caller sets first. The arrows are chosen from the
// target, not the current position, so they change as the glide begins. dragSwitch stays true
// until OnCompleteMoveSlider clears it.
void ConStory::MoveButtonTarget(float duration) {
    dragSwitch = true;
    TweenSlider(tmpTargetPosX, duration);
    const slider::Arrows arrows = slider::ArrowsFor(tmpTargetPosX, LastPosition());
    Show(rightButton, arrows.right);
    Show(leftButton, arrows.left);
}

void ConStory::LimintScroll() {
    const auto target = slider::BackIntoTrack(SliderX(), LastPosition());
    if (!target) return;
    tmpTargetPosX = *target;
    TweenSlider(*target, 0.001f);
}

void ConStory::OnCompleteMoveSlider() {
    dragSwitch = false;
    engine::Transform* slider = Slider();
    if (!slider) return;
    // InitUI reads this position back, so the browser reopens at the card where it was left.
    if (auto* store = GetWorld()->Service<engine::SaveStore>())
        store->SetVector3(save::kMenuStoryTargetPos, slider->LocalPosition());
}

// The card is known by the name of the button's parent: "Chapter 03" gives id 2, and a name
// without a chapter number gives -1 and is ignored. The name is stored even if the card isn't
// centred, because TurnSceneWindowFun and the story scene's code use it later.
void ConStory::TouchChapterButton(engine::Object* buttonObj) {
    if (!buttonObj) return;
    engine::Transform* parent = buttonObj->transform.Parent();
    if (!parent) return;
    const std::string name = parent->GetObject().name;
    const int id = CellLib::ChapterOf(name) - 1;
    if (id < 0 || id >= kChapters || id >= Cards()) return;  // not one of the twelve cards
    tmpChapterButtonName = name;
    ConStoryCG::tmpChapterName = name;
    tmpChapterButtonID = id;
    engine::World& world = *GetWorld();
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    // Only the centred card responds; card 2 is centred when the slider is at minus two spacings.
    if (Near(SliderX(), -kCardSpacing * static_cast<float>(id))) {
        if (storyOpen[static_cast<std::size_t>(id)]) {
            ControlRaycaster(false);
            Show(reelObject, true);
            if (auto* sprite = buttonObj->GetComponent<engine::SpriteRenderer>()) {
                // The tween reaches the sprite through a handle, so a card destroyed during the
                // fade is skipped.
                engine::Handle<engine::SpriteRenderer> target = sprite->Ref<engine::SpriteRenderer>();
                engine::Handle<ConStory> self = Ref<ConStory>();
                engine::Tweens::Color(
                    world, *sprite,
                    [target] {
                        const engine::SpriteRenderer* s = target.Get();
                        return s ? s->GetColor() : engine::Color{1, 1, 1, 1};
                    },
                    [target](engine::Color c) {
                        if (engine::SpriteRenderer* s = target.Get()) s->SetColor(c);
                    },
                    {1, 1, 1, 0}, kCardFade)
                    .OnComplete([self] {
                        if (ConStory* story = self.Get()) story->CompleteChapterButAnim();
                    });
            } else {
                // With no sprite to fade, the next step runs at once; otherwise input would stay
                // off with no scene change to follow.
                CompleteChapterButAnim();
            }
            Sound("StoryButton");
        } else if (store && store->GetInt(save::kSaveStage) < CellLib::kStagesPerChapter * id) {
            Show(chapterTipsWindow, true);
        } else {
            Show(turnSceneWindow, true);
        }
    }
    // A touch on any valid card retires the prompt, centred or not.
    if (store && store->GetBool(kCardFlag)) {
        store->SetBool(kCardFlag, false);
        Show(chapterButtonPrompt, false);
    }
}

void ConStory::CompleteChapterButAnim() {
    if (engine::Object* reel = reelObject.Get()) {
        if (auto* animator = reel->GetComponent<engine::Animator>()) animator->SetTrigger("Play");
    }
    // Started by name, so the string must match the routine registered in Reflect. It starts even
    // when the reel has no animator, so the scene change doesn't depend on the animation.
    StartRoutine("CompleteReelAnim");
}

engine::Routine ConStory::CompleteReelAnim() {
    co_await engine::Wait(kReelWait);
    CellFun::LoadingScene(*GetWorld(), kStoryReaderScene, "", kStoryBrowserScene, "");
}

// Restarts the bubble's pop and its text's fade from the beginning. Running tweens are stopped
// first, so quick repeated taps don't leave two of them working on the same scale or alpha.
void ConStory::ReplayBubble() const {
    engine::Object* bubble = tenguText.Get();
    if (!bubble) return;
    engine::World& world = *GetWorld();
    bubble->SetActive(true);
    engine::Transform& t = bubble->transform;
    engine::Tweens::Kill(world, t, false);
    t.SetLocalScale({kBubbleFrom, kBubbleFrom, 1});
    engine::Handle<engine::Object> handle = bubble->Ref();
    engine::Tweens::Float(
        world, t,
        [handle] {
            const engine::Object* o = handle.Get();
            return o ? o->transform.LocalScale().x : 1.0f;
        },
        [handle](float s) {
            if (engine::Object* o = handle.Get()) o->transform.SetLocalScale({s, s, 1});
        },
        1.0f, kBubblePop)
        .SetEase(engine::Ease::OutBack);
    if (auto* text = ChildComponent<engine::Text>(*bubble, 0)) {
        engine::Tweens::Kill(world, *text, false);
        engine::Color c = text->GetColor();
        c.a = 0;
        text->SetColor(c);
        engine::Tweens::Fade(*text, 1.0f, kTextFade).SetEase(engine::Ease::OutQuad);
    }
}

void ConStory::TouchMainButton(const std::string& e) {
    engine::World& world = *GetWorld();
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    if (e == "MainBack") {
        ControlRaycaster(false);
        CellFun::LoadingScene(world, "2 Menu", "", kStoryBrowserScene, "");
        Sound("TouchButton");
    } else if (e == "Right" || e == "Left") {
        // The row moves opposite to the button, so "Right" lowers x. The step is added to the
        // target, not the current position, so two quick presses from the first card lead to minus
        // two spacings even while the first glide is running.
        tmpTargetPosX += e == "Right" ? -kCardSpacing : kCardSpacing;
        MoveButtonTarget(0.5f);
        SetArrowHints(false);
    } else if (e == "Tengu") {
        if (engine::Object* book = world.Find(kTengu)) {
            if (auto* animator = book->GetComponent<engine::Animator>()) animator->SetTrigger("TALK");
        }
        ReplayBubble();
        engine::Object* textObject = ChildAt(tenguText.Get(), 0);
        const RecordTenguText* record = textObject ? textObject->GetComponent<RecordTenguText>() : nullptr;
        if (record && store) {
            if (const std::vector<std::string>* lines = record->Lines(store->GetString(save::kLanguage))) {
                auto* text = textObject->GetComponent<engine::Text>();
                // The index wraps by the Traditional Chinese list below, so a shorter list in
                // another language may not have this line; the bubble then keeps its previous
                // text.
                if (text && tenguTextId >= 0 && tenguTextId < static_cast<int>(lines->size()))
                    text->SetText((*lines)[static_cast<std::size_t>(tenguTextId)]);
            }
        }
        ++tenguTextId;
        const int count = record ? static_cast<int>(record->text_ChineseTraditional.size()) : 0;
        if (tenguTextId > count - 1) tenguTextId = 0;
        if (store && store->GetBool(kTenguFlag)) {
            store->SetBool(kTenguFlag, false);
            Show(tenguPrompt, false);
        }
        Sound("StoryTengu");
    }
}

// "turn" relies on the name stored by TouchChapterButton, which opened this window. That name
// serves both as the new current location and as the scene to load beside "3 Chapter".
void ConStory::TurnSceneWindowFun(const std::string& str) {
    if (str == "close") {
        Show(turnSceneWindow, false);
    } else if (str == "turn") {
        ControlRaycaster(false);
        CellLib::touchMenuButton = tmpChapterButtonName;
        CellFun::LoadingScene(*GetWorld(), tmpChapterButtonName, "3 Chapter", kStoryBrowserScene, "");
    }
}

// Only closes the window; TouchChapterButton opens it for a chapter the saved stage hasn't
// reached.
void ConStory::ChapterTipsWindowFun() {
    Show(chapterTipsWindow, false);
}

}  // namespace game
