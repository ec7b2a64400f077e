/*
 * Runs the title scene from its first frame to the jump to the menu. Touches start off, come on
 * when Update sees CellLib::animOnComplete, and go off again when the play button asks for the
 * next scene. The developer path is a chain: a press starts a timed routine, the routine opens the
 * password field, and a right password swaps the field for the button group. Settings and save
 * data are looked up as world services when needed, and a missing service means nothing to show or
 * nothing allowed.
 */
#include "game/front/ConLogo.h"

#include <string>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/ConAudio.h"
#include "game/front/ConLogoKey.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/ObjectNames.h"
#include "game/state/SaveKeys.h"
#include "game/visuals/Visuals.h"

namespace game {

namespace {
constexpr float kDevelopHoldSeconds = 3.0f;
constexpr const char* kTitleMusic = "BGM00";
constexpr const char* kLogoScene = "1 Logo";
constexpr const char* kMenuScene = "2 Menu";

// The save notice's child for each save status that the player is told about.
const char* SaveNoticeName(engine::SaveStatus::State state) {
    using State = engine::SaveStatus::State;
    // There is no default label, so a compiler that checks enum switches can point out a state
    // added later. Normal ends in nullptr, which means no notice.
    switch (state) {
        case State::SetAside:
            return "Set Aside";
        case State::KeysUnreadable:
            return "Keys Unreadable";
        case State::Busy:
            return "Busy";
        case State::ReadOnly:
            return "Read Only";
        case State::Unavailable:
            return "Unavailable";
        case State::Normal:
            break;
    }
    return nullptr;
}
}  // namespace

void ConLogo::Reflect(engine::Reflector<ConLogo>& r) {
    // saveNotice is the one field not marked Required, so the code tests it before use and uses
    // the others directly. The registered routine name must match the string given to StartRoutine
    // and StopRoutine.
    r.Field("canvasMain", &ConLogo::canvasMain)
        .Required()
        .Field("buttonStart", &ConLogo::buttonStart)
        .Required()
        .Field("versionText", &ConLogo::versionText)
        .Required()
        .Field("saveKeysHolder", &ConLogo::saveKeysHolder)
        .Required()
        .Field("inputFieldDevelop", &ConLogo::inputFieldDevelop)
        .Required()
        .Field("buttonGroupDevelop", &ConLogo::buttonGroupDevelop)
        .Required()
        .Field("saveNotice", &ConLogo::saveNotice)
        .Method("ControlRaycaster", &ConLogo::ControlRaycaster)
        .Method("TouchPlayButton", &ConLogo::TouchPlayButton)
        .Method("TouchDevelopMode", &ConLogo::TouchDevelopMode)
        .Method("CancelDevelopMode", &ConLogo::CancelDevelopMode)
        .Method("CheckPasswordDevelop", &ConLogo::CheckPasswordDevelop)
        .Method("TouchDevelopButton", &ConLogo::TouchDevelopButton)
        .Routine("OpenDevelopMode", &ConLogo::OpenDevelopMode);
}

void ConLogo::Awake() {
    CellFun::KeyHolderStep(*GetWorld(), saveKeysHolder.Get());
    CellFun::InitTheScene(*GetWorld());
    // Both are hidden here whatever state the scene was saved in; the hold and then the password
    // open them in turn.
    inputFieldDevelop->SetActive(false);
    buttonGroupDevelop->SetActive(false);
}

void ConLogo::Start() {
    if (engine::Object* tap = GetWorld()->Find(kTapStartName)) {
        if (auto* label = tap->GetComponent<SettingText>()) {
            // Switching the label off and on makes it apply its language text again.
            label->SetEnabled(false);
            label->SetEnabled(true);
        }
    }
    // Nothing can be pressed until Update sees animOnComplete and opens the raycaster.
    ControlRaycaster(false);
    // The routine runs under the name "PlayBGM", not its method's name, so a stop by name has to
    // use that string.
    StartRoutine(TitleMusic(), "PlayBGM");
    versionText->SetText(CellLib::version);
    ShowSaveNotice();
}

void ConLogo::ShowSaveNotice() {
    if (!saveNotice) return;
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    // This is nullptr without a store, once the status has been told, or in the Normal state; the
    // loop then hides each child.
    const char* wanted = store && !store->StatusTold() ? SaveNoticeName(store->Status().state) : nullptr;
    engine::Transform& notice = saveNotice->transform;
    bool found = false;
    for (int i = 0; i < notice.ChildCount(); ++i) {
        engine::Object& child = notice.GetChild(i)->GetObject();
        // The loop does not stop at a match, because the children after it still have to be
        // hidden.
        const bool shown = wanted && child.name == wanted;
        child.SetActive(shown);
        found = found || shown;
    }
    if (wanted && !found) engine::Log::WarningOnce("the title has no save notice \"{}\"", wanted);
    // Without a matching child the parent is hidden too, so no empty notice appears.
    saveNotice->SetActive(found);
}

engine::Object* ConLogo::SaveNoticeShown() const {
    if (!saveNotice || !saveNotice->ActiveInHierarchy()) return nullptr;
    for (int i = 0; i < saveNotice->transform.ChildCount(); ++i) {
        engine::Object& child = saveNotice->transform.GetChild(i)->GetObject();
        if (child.ActiveInHierarchy()) return &child;
    }
    return nullptr;
}

engine::Routine ConLogo::TitleMusic() {
    engine::World* world = GetWorld();
    // On the first start the loader scene, which holds the music source, is still loading: the
    // music starts as soon as the source is there, not never.
    if (!ConAudio::tmpMusicSource.Get() && world->IsSceneLoading(kLoaderScene)) {
        // The wait also ends when the loader scene is no longer loading and left no source, so a
        // missing source cannot hold the routine for good.
        co_await engine::Until(
            [world] { return ConAudio::tmpMusicSource.Get() || !world->IsSceneLoading(kLoaderScene); });
    }
    // Read again after the wait, since the source may have appeared meanwhile. If it is still
    // null, PlayBGM is called all the same.
    const engine::AudioSource* music = ConAudio::tmpMusicSource.Get();
    if (music && music->IsPlaying() && music->ClipName() == kTitleMusic) co_return;  // kept from the menu
    co_await ConAudio::PlayBGM(*world, 0);
}

void ConLogo::Update() {
    if (!CellLib::animOnComplete) return;
    // Cleared as soon as it is seen, so one raise opens touches once. ConMenuX consumes the same
    // flag in its own Update.
    CellLib::animOnComplete = false;
    ControlRaycaster(true);
}

void ConLogo::ControlRaycaster(bool open) {
    if (auto* raycaster = canvasMain->GetComponent<engine::GraphicRaycaster>()) raycaster->SetEnabled(open);
}

void ConLogo::TouchPlayButton() {
    // Touches go off first, so a second tap does not ask for the same load again.
    ControlRaycaster(false);
    // The player has seen the save notice: it is not shown again in this run.
    if (engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>()) store->MarkStatusTold();
    if (saveNotice) saveNotice->SetActive(false);
    CellLib::touchMenuButton = kMenuScene;
    CellFun::LoadingScene(*GetWorld(), kMenuScene, "", kLogoScene, "");
    ConAudio::PlaySoundEffect(*GetWorld(), "TouchButton");
}

void ConLogo::TouchDevelopMode() {
    StopRoutine("OpenDevelopMode");  // a second press starts the hold again, never twice
    StartRoutine("OpenDevelopMode");
}

void ConLogo::CancelDevelopMode() {
    StopRoutine("OpenDevelopMode");
}

engine::Routine ConLogo::OpenDevelopMode() {
    // A release or a new press stops the routine during this wait: a hold of 2.9 s opens nothing.
    co_await engine::Wait(kDevelopHoldSeconds);
    if (!DevelopModeAllowed()) co_return;
    inputFieldDevelop->SetActive(true);
    // The start button ignores touches from here on; button 4 in TouchDevelopButton gives them
    // back.
    SetStartTakesTouches(false);
}

bool ConLogo::DevelopModeAllowed() const {
    const engine::Settings* settings = GetWorld()->Service<engine::Settings>();
    // The match is exact, so "True" or "yes" leaves the mode off, as does a missing settings
    // service.
    const std::string value = settings ? settings->Get(kDevelopModeSetting) : std::string();
    return value == "true" || value == "1";
}

void ConLogo::CheckPasswordDevelop() {
    auto* field = inputFieldDevelop->GetComponent<engine::InputField>();
    if (!field) return;
    const engine::Settings* settings = GetWorld()->Service<engine::Settings>();
    // A missing service and an unset hash end alike in the early return below, with the field left
    // open.
    const std::string hash = settings ? settings->Get(kDevelopModeKeyHashSetting) : std::string();
    if (hash.empty()) {
        engine::Log::InfoOnce("developer mode: no \"{}\" setting, so no password opens it",
                              kDevelopModeKeyHashSetting);
        return;
    }
    if (!VerifyDeveloperKey(hash, field->text)) return;  // a wrong password is ignored, silently
    field->SetText("");                                  // the password is kept no longer than needed
    inputFieldDevelop->SetActive(false);
    buttonGroupDevelop->SetActive(true);
}

void ConLogo::SetStartTakesTouches(bool on) {
    // Only touches are affected: the image stays enabled and visible.
    if (auto* image = buttonStart->GetComponent<engine::Image>()) image->raycastTarget = on;
}

void ConLogo::TouchDevelopButton(int iButtonID) {
    engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    if (!store) return;
    switch (iButtonID) {
        case 0:
            // ConMenuX::Start divides the saved stage by 5 to find the open chapters, so 0 leaves
            // only the first one open.
            store->SetInt(save::kSaveStage, 0);
            break;
        case 1:
            store->SetInt(save::kSaveStage, CellLib::kChapters * CellLib::kStagesPerChapter);
            break;
        case 2:
            // The value is changed in memory and in the save together. The label on screen is not
            // redrawn here; Start fills it.
            CellLib::version = "RTM";
            store->SetString(save::kVersion, CellLib::version);
            break;
        case 3:
            CellLib::version = "Beta";
            store->SetString(save::kVersion, CellLib::version);
            break;
        case 4:
            buttonGroupDevelop->SetActive(false);
            SetStartTakesTouches(true);
            break;
        case 5:
            store->SetIntArray(save::kSaveStory, std::vector<int>(save::kStoryLength, 2));
            // The parentheses matter: they make kStoryLength elements of value 2, where braces
            // would make a list of two numbers.
            break;
        case 6:
            store->SetIntArray(save::kSaveStory, std::vector<int>(save::kStoryLength, 0));
            break;
        case 7:
            CellFun::ResetFromDeveloper(*GetWorld());
            break;
        case 8:
            // Saved as text, not as a bool, because the settings panel in ConMenuX compares it
            // with the string "false".
            store->SetString(save::kAdsSwitch, "true");
            break;
        case 9:
            store->SetString(save::kAdsSwitch, "false");
            break;
        default:
            break;
    }
}

void RegisterFrontTitleTypes() {
    engine::TypeRegistry::Instance().Register<ConLogo>("ConLogo");
}

}  // namespace game
