// The stage-won presentation: fragment judgement and story progress, the seal, the follow-up
// buttons, the ending after the last stage, and the notice that closes chapters for "Beta" builds.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/props/PropChildren.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/state/Tutorials.h"

namespace game {

namespace {

constexpr const char* kSuccessCanvasName = "Canvas Success";

// Searches depth first and tests a child before going into it. The root itself is not tested, and
// the first match wins when a name occurs twice.
engine::Object* Descendant(engine::Object* root, std::string_view name) {
    if (!root) return nullptr;
    for (int i = 0; i < root->transform.ChildCount(); ++i) {
        engine::Object& child = root->transform.GetChild(i)->GetObject();
        if (child.name == name) return &child;
        if (engine::Object* found = Descendant(&child, name)) return found;
    }
    return nullptr;
}

engine::SaveStore& Store(const engine::World& world) {
    return *world.Service<engine::SaveStore>();
}

void Fade(engine::Object* o, engine::Color to, float seconds, engine::Ease ease,
          std::function<void()> done = {}) {
    if (auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr) {
        const engine::Tween tween = engine::Tweens::Color(*g, to, seconds).SetEase(ease);
        if (done) tween.OnComplete(std::move(done));
    }
}

// Shows or hides the labels (the children) of a button.
void ShowLabels(engine::Object* button, bool shown) {
    for (int i = 0; button && i < button->transform.ChildCount(); ++i)
        button->transform.GetChild(i)->GetObject().SetActive(shown);
}

void SetColor(engine::Object* o, engine::Color c) {
    if (auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr) g->SetColor(c);
}

}  // namespace

// The order matters: InspectTheDebris picks the seal's sprite before the canvas appears. The two
// buttons are hidden until the seal's animation reports its end and EndAnimSeal brings them back,
// so the player cannot move on earlier.
void ConGameSceneMenu::RunSuccess() {
    InspectTheDebris();
    engine::Object* canvas = successCanvas.Get();
    canvas->SetActive(true);
    if (engine::Object* next = ChildAt(canvas, 2)) next->SetActive(false);
    if (engine::Object* again = ChildAt(canvas, 3)) again->SetActive(false);
    engine::Object* seal = ChildAt(canvas, 1);
    if (seal) seal->SetActive(true);

    const std::string& stage = CellLib::touchMenuButton;
    // "Chapter " takes 8 characters, so "Chapter 09 3" gives "09". The length check makes sure
    // both digits exist and keeps substr from throwing on a very short name.
    const std::string chapter = stage.size() >= 10 ? stage.substr(8, 2) : "";
    const bool brightBackground = chapter == "01" || chapter == "09" || chapter == "10" || chapter == "11" ||
                                  chapter == "12" || stage == "Chapter 08 5";
    // The order of successBackground matters: the stages listed above start from index 2, the
    // others from 0. "Chapter 08 5" starts from 2 but "Chapter 08 4" from 0. An index past the
    // list leaves the sprite as it was.
    const int pick = (brightBackground ? 2 : 0) + GetWorld()->random.Range(0, 2);
    if (auto* background = ChildAt(canvas, 0) ? ChildAt(canvas, 0)->GetComponent<engine::Image>() : nullptr) {
        if (pick < static_cast<int>(successBackground.size()))
            background->SetSprite(successBackground[static_cast<std::size_t>(pick)]);
    }
    if (auto* animator = seal ? seal->GetComponent<engine::Animator>() : nullptr) animator->SetTrigger("Run");

    // Cleared whichever seal was given: a win without all the fragments also ends the stage's
    // tutorial.
    if (const StageTutorial* t = TutorialOf(stage)) Store(*GetWorld()).SetBool(t->flag, false);
}

// Compares the fragments picked up with the stage's full count; only an exact match earns the
// success seal and a story entry.
void ConGameSceneMenu::InspectTheDebris() {
    const std::string& stage = CellLib::touchMenuButton;
    const int c = CellLib::ChapterOf(stage), s = CellLib::StageOf(stage);
    engine::Object* seal = ChildAt(successCanvas.Get(), 1);
    auto* sealImage = seal ? seal->GetComponent<engine::Image>() : nullptr;
    const bool known = c >= 1 && c <= CellLib::kChapters && s >= 1 && s <= CellLib::kStagesPerChapter;
    // The known test comes first and short-circuits, so a name outside the tables never indexes
    // debrisQuantity; it gets the failed seal.
    if (!known ||
        CellLib::tmpGetDebrisQuantity !=
            CellLib::debrisQuantity[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(s - 1)]) {
        if (sealImage) sealImage->SetSprite(sealFailed);
        return;
    }
    auto story = Store(*GetWorld()).GetIntArray(save::kSaveStory);
    story.resize(save::kStoryLength, 0);  // a damaged or missing array reads as empty
    // Chapters and stages count from 1, the array from 0: at five stages per chapter, "Chapter 03
    // 4" is (3 - 1) * 5 + 3 = 13.
    const auto index = static_cast<std::size_t>((c - 1) * CellLib::kStagesPerChapter + (s - 1));
    // Only an entry still at 0 becomes 2, so winning a stage again does not overwrite a value
    // already there.
    if (story[index] == 0) {
        story[index] = 2;
        Store(*GetWorld()).SetIntArray(save::kSaveStory, story);
    }
    if (sealImage) sealImage->SetSprite(sealSuccess);
    // Counted after the update, so the fragment just won is included.
    if (save::CollectedFragments(story) >= save::kFragmentsForNoAds)
        Store(*GetWorld()).SetString(save::kAdsSwitch, "false");
}

void ConGameSceneMenu::EndAnimSeal() {
    // After the last stage the two buttons stay hidden and the ending leaves by itself.
    if (GetWorld()->IsSceneLoaded("Chapter 12 5")) {
        StartRoutine("StartEndAnimation");
        return;
    }
    engine::Object* canvas = successCanvas.Get();
    for (int i : {2, 3}) {
        engine::Object* button = ChildAt(canvas, i);
        if (!button) continue;
        button->SetActive(true);
        SetColor(button, {1, 1, 1, 0});
        // The label comes only onto the finished frame: never dark ink on a half-drawn plate over
        // the dark background, where it would not read.
        ShowLabels(button, false);
        // Half a second later the button may be gone, so the callback keeps a handle, and
        // ShowLabels accepts null.
        Fade(button, {1, 1, 1, 1}, 0.5f, engine::Ease::OutQuad,
             [ref = button->Ref()] { ShowLabels(ref.Get(), true); });
    }
}

engine::Routine ConGameSceneMenu::StartEndAnimation() {
    co_await engine::Wait(3.0f);
    if (engine::Object* ending = Descendant(GetWorld()->Find(kSuccessCanvasName), "ImageEndGame"))
        ending->SetActive(true);
    co_await engine::Wait(62.0f);
    // touchMenuButton still names the stage to unload, so it is overwritten only after the
    // request.
    CellFun::LoadingScene(*GetWorld(), "1 Logo", "", "4 Game Scene Menu", CellLib::touchMenuButton);
    CellLib::touchMenuButton = "1 Logo";
}

engine::Routine ConGameSceneMenu::DelayToHome() {
    engine::Object* veil = betaUI.Get();
    engine::Object* notice = ChildAt(veil, 0);
    veil->SetActive(true);
    SetColor(veil, {0, 0, 0, 0});
    SetColor(notice, {1, 1, 1, 0});
    Fade(veil, {0, 0, 0, 200.0f / 255.0f}, 1.0f, engine::Ease::Linear);
    Fade(notice, {1, 1, 1, 1}, 1.0f, engine::Ease::Linear);
    // The wait includes the 1 s fade-in, so the notice stands in full for 2 s.
    co_await engine::Wait(3.0f);
    Fade(veil, {0, 0, 0, 0}, 1.0f, engine::Ease::Linear);
    Fade(notice, {1, 1, 1, 0}, 1.0f, engine::Ease::Linear);
    co_await engine::Wait(1.0f);
    CellFun::LoadingScene(*GetWorld(), "2 Menu", "", "4 Game Scene Menu", CellLib::touchMenuButton);
    CellLib::touchMenuButton = "2 Menu";
}

}  // namespace game
