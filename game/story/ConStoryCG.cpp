/*
 * Shows one chapter's picture and text, and switches between reading the text and looking at the
 * bare picture. Start turns the chapter name left by the story browser into an index, which picks
 * both the page under the saved language's root and the sprite. From then on a touch goes through
 * TouchReelButton, which shuts the raycaster and either loads the browser or starts the routine
 * that fades, waits and opens the raycaster again. The fade works on the alpha of one material,
 * not on each text.
 */
#include "game/story/ConStoryCG.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/props/PropChildren.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/story/StoryTexts.h"
#include "game/visuals/Visuals.h"

namespace game {

namespace {

constexpr const char* kReelBack = "ReelBack";
constexpr const char* kPictureMode = "PictureMode";
constexpr const char* kTextMode = "TextMode";
// Has to stay equal to the constant of the same name in ConStory.h. Including that header here
// would make the unqualified name ambiguous.
constexpr const char* kStoryBrowserScene = "3 Story";

void Show(const engine::Handle<engine::Object>& o, bool shown) {
    if (engine::Object* object = o.Get()) object->SetActive(shown);
}

}  // namespace

// The two fields not marked required may be absent: Start checks the index against the size of
// spriteCG, and a null alphaMaterial is skipped both there and in FadeMaterial.
void ConStoryCG::Reflect(engine::Reflector<ConStoryCG>& r) {
    r.Field("scrollView", &ConStoryCG::scrollView)
        .Required()
        .Field("text_ChineseTraditional", &ConStoryCG::text_ChineseTraditional)
        .Required()
        .Field("text_ChineseSimplified", &ConStoryCG::text_ChineseSimplified)
        .Required()
        .Field("text_English", &ConStoryCG::text_English)
        .Required()
        .Field("text_Japanese", &ConStoryCG::text_Japanese)
        .Required()
        .Field("buttonBackReel", &ConStoryCG::buttonBackReel)
        .Required()
        .Field("buttonTextSwitchReel", &ConStoryCG::buttonTextSwitchReel)
        .Required()
        .Field("picture", &ConStoryCG::picture)
        .Required()
        .Field("spriteCG", &ConStoryCG::spriteCG)
        .Field("alphaMaterial", &ConStoryCG::alphaMaterial)
        .Field("mainCamera", &ConStoryCG::mainCamera)
        .Required()
        .Method("TouchReelButton", &ConStoryCG::TouchReelButton)
        .Routine("SwitchReaderMode", &ConStoryCG::SwitchReaderMode);
}

engine::Object* ConStoryCG::LanguageRoot(const std::string& language) const {
    if (language == "ChineseTraditional") return text_ChineseTraditional.Get();
    if (language == "ChineseSimplified") return text_ChineseSimplified.Get();
    if (language == "English") return text_English.Get();
    if (language == "Japanese") return text_Japanese.Get();
    return nullptr;
}

void ConStoryCG::Start() {
    // Zero-based, to index pages and sprites alike: "Chapter 03" gives 2.
    tmpChapterButtonID = CellLib::ChapterOf(tmpChapterName) - 1;
    // The text has to start opaque, whatever alpha the material carries; a fade into picture mode
    // leaves it at 0.
    if (alphaMaterial) alphaMaterial->SetColor({1, 1, 1, 1});

    if (engine::Object* traditional = text_ChineseTraditional.Get()) {
        for (int i = 0; i < kStoryChapters; ++i) {
            if (engine::Object* page = ChildAt(traditional, i)) page->SetActive(false);
        }
    }
    // All roots go off first, so that at most the saved language's root is on afterwards.
    for (const auto* root :
         {&text_ChineseTraditional, &text_ChineseSimplified, &text_English, &text_Japanese})
        Show(*root, false);

    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    const std::string language = store ? store->GetString(save::kLanguage) : std::string();
    // With no save store or an unlisted language no root is switched on, and the reader shows the
    // picture without text.
    if (engine::Object* root = LanguageRoot(language)) {
        root->SetActive(true);
        if (engine::Object* page = ChildAt(root, tmpChapterButtonID)) {
            page->SetActive(true);
            engine::Object* view = scrollView.Get();
            auto* scroll = view ? view->GetComponent<engine::ScrollRect>() : nullptr;
            if (scroll) scroll->SetContent(page->GetComponent<engine::RectTransform>());
            page->transform.SetLocalPosition({0, 0, 0});
        }
    }

    // An index outside the list leaves the renderer with the sprite the scene gave it.
    if (tmpChapterButtonID >= 0 && tmpChapterButtonID < static_cast<int>(spriteCG.size())) {
        engine::Object* shown = picture.Get();
        if (auto* renderer = shown ? shown->GetComponent<engine::SpriteRenderer>() : nullptr)
            renderer->sprite = spriteCG[static_cast<std::size_t>(tmpChapterButtonID)];
    }
}

void ConStoryCG::Update() {
    if (CellLib::animOnComplete) CellLib::animOnComplete = false;
}

void ConStoryCG::TouchReelButton(const std::string& e) {
    SetRaycaster(false);
    if (e == kReelBack) {
        CellFun::LoadingScene(*GetWorld(), kStoryBrowserScene, "", kStoryReaderScene, "");
    } else if (e == kPictureMode || e == kTextMode) {
        StartRoutine("SwitchReaderMode", e);
    }
}

// Takes the mode by value because the coroutine reads it again after the wait, when a reference to
// the caller's string could dangle.
engine::Routine ConStoryCG::SwitchReaderMode(std::string e) {
    if (e == kPictureMode) {
        FadeText(1, 0);
    } else if (e == kTextMode) {
        // The controls must be active before the fade in, or there would be nothing to see
        // appearing. The picture's collider goes off at once, so the picture takes no clicks while
        // the text is up.
        ShowControls(true);
        SetPictureCollider(false);
        FadeText(0, 1);
    }
    // Lasts as long as the tween FadeText started, so what follows runs on a finished fade.
    co_await engine::Wait(kFadeTime);
    if (e == kPictureMode) {
        // Hidden only now: doing it before the wait would cut the fade out short. The collider
        // comes on last, as a click on the picture is the way back to the text.
        ShowControls(false);
        SetPictureCollider(true);
    }
    SetRaycaster(true);
}

void ConStoryCG::SetRaycaster(bool on) const {
    engine::Object* camera = mainCamera.Get();
    if (auto* raycaster = camera ? camera->GetComponent<engine::Physics2DRaycaster>() : nullptr)
        raycaster->SetEnabled(on);
}

void ConStoryCG::SetPictureCollider(bool on) const {
    engine::Object* shown = picture.Get();
    if (auto* collider = shown ? shown->GetComponent<engine::BoxCollider2D>() : nullptr)
        collider->SetEnabled(on);
}

void ConStoryCG::ShowControls(bool shown) const {
    Show(scrollView, shown);
    Show(buttonBackReel, shown);
    Show(buttonTextSwitchReel, shown);
}

void ConStoryCG::FadeText(float from, float to) {
    FadeMaterial(*GetWorld(), alphaMaterial, from, to, kFadeTime);
}

}  // namespace game
