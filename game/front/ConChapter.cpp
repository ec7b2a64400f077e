/*
 * Runs the level select from the name in CellLib::touchMenuButton and the saved progress. Start
 * opens the reached stages, shows the fragment marks and keeps touches off until Update sees the
 * transition flag. The button methods switch touches off again, request the next scenes, and
 * switch touches back on if the request is refused. They change touchMenuButton only after a
 * request is accepted, because the old name is still needed to say which backdrop to leave.
 */
#include "game/front/ConChapter.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/ConAudio.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/ObjectNames.h"
#include "game/state/SaveKeys.h"

namespace game {

namespace {

constexpr const char* kStageMenuScene = "4 Game Scene Menu";
constexpr const char* kMenuScene = "2 Menu";
constexpr const char* kStoryScene = "3 Story";
// While this saved flag is set, Start shows the hint circle; the first stage successfully picked
// clears it.
constexpr const char* kTeachingStageLevel = "teaching_StageLevel[1]";

// Both colours are white and differ only in alpha, so a tween between them is a pure fade.
constexpr engine::Color kShown{1, 1, 1, 1};
constexpr engine::Color kHidden{1, 1, 1, 0};

engine::Image* ImageOf(engine::Object* o) {
    return o ? o->GetComponent<engine::Image>() : nullptr;
}

// Passes a null button through as null, so ApplyMark can chain it with ImageOf and test once at
// the end.
engine::Object* MarkOf(engine::Object* button) {
    engine::Transform* child = button ? button->transform.GetChild(0) : nullptr;
    return child ? &child->GetObject() : nullptr;
}

}  // namespace

void ConChapter::Reflect(engine::Reflector<ConChapter>& r) {
    r.Field("mainCanvas", &ConChapter::mainCanvas)
        .Required()
        .Field("openButton", &ConChapter::openButton)
        .Required()
        .Field("closeButton", &ConChapter::closeButton)
        .Required()
        .Field("saveKeysHolder", &ConChapter::saveKeysHolder)
        .Required()
        .Method("ControlRaycaster", &ConChapter::ControlRaycaster)
        .Method("TouchTheButton", &ConChapter::TouchTheButton)
        .Method("TouchTheLevelButton", &ConChapter::TouchTheLevelButton);
}

// Worked out from touchMenuButton on each call, so the answer follows that name; a number outside
// 1 to kChapters becomes 0.
int ConChapter::Chapter() {
    const int c = CellLib::ChapterOf(CellLib::touchMenuButton);
    return c >= 1 && c <= CellLib::kChapters ? c : 0;
}

// `cleared` counts stages across all chapters. With 7 cleared, q is 1 and r is 2: chapter 1 opens
// all 5, chapter 2 opens 3 (two cleared and the next one), and chapter 3 opens none.
int ConChapter::OpenStages(int chapter, int cleared) {
    const int q = cleared / kStages;
    const int r = cleared % kStages;
    if (chapter <= q) return kStages;
    if (chapter == q + 1) return r + 1;
    return 0;
}

void ConChapter::Awake() {
    CellFun::KeyHolderStep(*GetWorld(), saveKeysHolder.Get());
    CellFun::InitTheScene(*GetWorld());
}

void ConChapter::Start() {
    const int c = Chapter();
    // PlayMusic cuts the name at character 8, and substr throws on a shorter string, so it must
    // run only for a valid chapter.
    if (c > 0) PlayMusic();
    // Comes before the early return, so touches wait for the transition even when there is no
    // chapter or save store.
    ControlRaycaster(false);
    engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    if (c == 0 || !store) return;

    const int open = OpenStages(c, store->GetInt(save::kSaveStage));
    for (int i = 0; i < kStages; ++i) ShowStage(i, i < open);

    std::vector<int> story = store->GetIntArray(save::kSaveStory);
    bool revealed = false;
    for (int i = 0; i < kStages; ++i) {
        // The array is flat, five entries per chapter: the second stage of chapter 3 is entry (3 -
        // 1) * 5 + 1 = 11.
        const auto k = static_cast<std::size_t>((c - 1) * kStages + i);
        // A shorter array ends the loop, and the remaining buttons keep the look the scene gave
        // them.
        if (k >= story.size()) break;
        const int v = story[k];
        ApplyMark(i, v);
        // 2 means collected but not yet revealed. It becomes 1 once the reveal has been started,
        // so the next visit shows the mark without the animation.
        if (v == 2) {
            story[k] = 1;
            revealed = true;
        }
    }
    if (revealed) {
        // `story` is a local copy, so the change lasts only if the whole array is written back.
        store->SetIntArray(save::kSaveStory, story);
        playDebrisSound = true;
    }

    if (store->GetBool(kTeachingStageLevel)) {
        if (engine::Object* hint = GetWorld()->Find(kTeachingObjectName)) {
            if (engine::Transform* circle = hint->transform.Find(kLevelSelectHintChild)) {
                circle->GetObject().SetActive(true);
            }
        }
    }
}

void ConChapter::Update() {
    if (!CellLib::animOnComplete) return;
    // Lowered here so that one finished transition is handled once.
    CellLib::animOnComplete = false;
    ControlRaycaster(true);
    if (!playDebrisSound) return;
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    if (!store || !store->GetBool(save::kSoundEffect)) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

void ConChapter::PlayMusic() {
    const std::string clip = "BGM" + CellLib::touchMenuButton.substr(8, 2);
    const engine::AudioSource* music = ConAudio::tmpMusicSource.Get();
    // For "Chapter 03" the clip is "BGM03". If it is already playing it goes on without a restart,
    // for instance on the way back from a stage with the same music.
    if (music && music->IsPlaying() && music->ClipName() == clip) return;
    // The clip is chosen by number here but compared by name above, so entry 3 of the music list
    // has to be "BGM03" for the two to agree.
    StartRoutine(ConAudio::PlayBGM(*GetWorld(), Chapter()), "PlayBGM");
}

void ConChapter::ShowStage(int index, bool open) const {
    const auto i = static_cast<std::size_t>(index);
    if (i < openButton.size()) {
        if (engine::Object* o = openButton[i].Get()) o->SetActive(open);
    }
    if (i < closeButton.size()) {
        if (engine::Object* o = closeButton[i].Get()) o->SetActive(!open);
    }
}

// Cross-fades or sets two images: the plain button and the mark on its child. If either is
// missing, neither is changed; values other than 0, 1 and 2 also change nothing.
void ConChapter::ApplyMark(int index, int value) {
    const auto i = static_cast<std::size_t>(index);
    engine::Object* button = i < openButton.size() ? openButton[i].Get() : nullptr;
    engine::Image* plain = ImageOf(button);
    engine::Image* mark = ImageOf(MarkOf(button));
    if (!plain || !mark) return;
    switch (value) {
        case 1:
            plain->SetColor(kHidden);
            mark->SetColor(kShown);
            break;
        case 2:
            plain->SetColor(kShown);
            mark->SetColor(kHidden);
            // Both tweens share delay, length and easing, so one image fades in exactly as the
            // other fades out: still for 1 s, finished after 2 s.
            engine::Tweens::Color(*plain, kHidden, 1.0f).SetDelay(1.0f).SetEase(engine::Ease::InOutQuad);
            engine::Tweens::Color(*mark, kShown, 1.0f).SetDelay(1.0f).SetEase(engine::Ease::InOutQuad);
            break;
        case 0:
            plain->SetColor(kShown);
            mark->SetColor(kHidden);
            break;
        default:
            break;
    }
}

void ConChapter::ControlRaycaster(bool open) {
    engine::Object* canvas = mainCanvas.Get();
    if (auto* raycaster = canvas ? canvas->GetComponent<engine::GraphicRaycaster>() : nullptr) {
        raycaster->SetEnabled(open);
    }
}

void ConChapter::TouchTheButton(const std::string& tmpBut) {
    engine::World& world = *GetWorld();
    const std::string backdrop = CellLib::touchMenuButton;
    if (tmpBut == "Back") {
        // Switched off before the request, so a second touch cannot ask for another scene.
        ControlRaycaster(false);
        if (!CellFun::LoadingSceneIfPresent(world, kMenuScene, "", kLevelSelectScene, backdrop)) {
            ControlRaycaster(true);
            return;
        }
        CellLib::touchMenuButton = kMenuScene;
    } else if (tmpBut == "Story") {
        ControlRaycaster(false);
        if (engine::SaveStore* store = world.Service<engine::SaveStore>()) {
            // Story cards lie 160 apart towards negative x: chapter 1 gives 0, chapter 3 gives
            // -320.
            store->SetVector3(save::kMenuStoryTargetPos,
                              {160.0f - 160.0f * static_cast<float>(Chapter()), 0.0f, 15.0f});
        }
        if (!CellFun::LoadingSceneIfPresent(world, kStoryScene, "", kLevelSelectScene, backdrop)) {
            ControlRaycaster(true);
            return;
        }
        CellLib::touchMenuButton = kStoryScene;
    } else {
        // An unknown button leaves before the click sound below.
        return;
    }
    ConAudio::PlaySoundEffect(world, "TouchButton");
}

void ConChapter::TouchTheLevelButton(const std::string& tmpBut) {
    engine::World& world = *GetWorld();
    // Also protects the substr calls below from a name that is too short.
    if (Chapter() == 0) return;
    ControlRaycaster(false);
    // Only the first 10 characters are kept. "Chapter 03" with button "2" asks for the scene
    // "Chapter 03 2", which then becomes the new touchMenuButton.
    const std::string backdrop = CellLib::touchMenuButton.substr(0, 10);
    const std::string stage = "Chapter " + CellLib::touchMenuButton.substr(8, 2) + " " + tmpBut;
    if (!CellFun::LoadingSceneIfPresent(world, stage, kStageMenuScene, kLevelSelectScene,
                                        CellLib::touchMenuButton)) {
        ControlRaycaster(true);  // no such stage yet: the level select stays as it was
        return;
    }
    CellLib::touchMenuButton = backdrop + " " + tmpBut;
    // Reached only when the stage really loads, so a refused pick keeps the hint for the next
    // visit.
    if (engine::SaveStore* store = world.Service<engine::SaveStore>()) {
        if (store->GetBool(kTeachingStageLevel)) store->SetBool(kTeachingStageLevel, false);
    }
    ConAudio::PlaySoundEffect(world, "TouchButton");
}

}  // namespace game
