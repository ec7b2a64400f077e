// The stage controller's success sequence and its relays.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/services/AdManagerAdmob.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/StageSound.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/state/Tutorials.h"

namespace game {

namespace {

constexpr float kGlideSeconds = 0.6f;
constexpr int kBetaStageCap = 28;  // "Beta" builds record at most 29 stages

// Fades to transparent white over the same 0.6 seconds as the glide, so ball and figure vanish
// just as they meet. A tinted sprite also loses its tint on the way.
void FadeSprite(engine::Object& object) {
    auto* sprite = object.GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    engine::Tweens::Color(
        *sprite, [sprite] { return sprite->color; }, [sprite](engine::Color c) { sprite->color = c; },
        engine::Color{1, 1, 1, 0}, kGlideSeconds);
}

// 0 stands for no type: SoundOf and TriggerOf both answer it with null, and the callers then skip
// the sound or the animation.
int ReinforcementsType(const engine::Object& reinforcements) {
    auto* control = reinforcements.GetComponent<SuccessAnimControl>();
    return control ? control->tenguType : 0;
}

}  // namespace

const char* SuccessAnimControl::TriggerOf(int tenguType) {
    switch (tenguType) {
        case 1:
            return "RunTenguSun";
        case 2:
            return "RunTenguMoon";
        case 3:
            return "RunBlackTenguSun";
        case 4:
            return "RunBlackTenguMoon";
        default:
            return nullptr;
    }
}

// Types 1 and 2 share a sound, as do 3 and 4, while TriggerOf keeps all four apart.
const char* SuccessAnimControl::SoundOf(int tenguType) {
    if (tenguType == 1 || tenguType == 2) return "Tengu大天狗成功";
    if (tenguType == 3 || tenguType == 4) return "Tengu鴉天狗成功";
    return nullptr;
}

void ConGameScene::Success() {
    // WatchTheBall compares this count with the one it took at its start and ends when they
    // differ, so a ball that has won is not reported as stuck during the sequence.
    ++successCount;
    StartRoutine("SuccessIEnumerator");
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    if (!store || store->GetString(save::kAdsSwitch) != "true") return;
    engine::Object* scripts = GetWorld()->Find(kScriptsObjectName);
    if (auto* ads = scripts ? scripts->GetComponent<AdManagerAdmob>() : nullptr) ads->RequestInterstitial();
}

// Plays the win: ball and figure merge, the cloud runs, input closes and progress is saved, all
// before the wait. The next stage of the sequence does not start here but when the cloud's
// animation reports its end through EndAnimGameScene.
engine::Routine ConGameScene::SuccessIEnumerator() {
    engine::Object* ball = Ball();
    engine::Object* figure = reveal.Get();
    CancelWindPull();  // the ball glides onto the figure instead
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) {
        // Keeps physics from moving the ball while the tween carries it to the figure.
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezePosition);
    }
    engine::Tweens::Move(ball->transform, figure->transform.Position(), kGlideSeconds);
    FadeSprite(*ball);
    FadeSprite(*figure);
    if (const char* sound = SuccessAnimControl::SoundOf(ReinforcementsType(*reinforcements)))
        PlayStageSound(*GetWorld(), sound);
    clound->SetActive(true);
    if (auto* animator = clound->GetComponent<engine::Animator>()) animator->SetTrigger("Run");
    ControlRaycaster(input::kClosed);

    // Progress: a stage counts once, in order; "Beta" builds stop at 29 stages.
    if (engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>()) {
        const int n = CellLib::StageNumber(CellLib::touchMenuButton);
        const int cleared = store->GetInt(save::kSaveStage);
        const std::string version = store->GetString(save::kVersion);
        // Only the first four characters decide. A shorter version text gives an empty head, and
        // then no progress is stored.
        const std::string head = version.size() >= 4 ? version.substr(0, 4) : std::string();
        // A replayed stage has cleared at or above n and changes nothing. Otherwise the count
        // grows by one rather than jumping to n: with 5 cleared, winning stage 6 stores 6, but
        // with 3 cleared it stores 4.
        if (cleared < n) {
            // The count before the win is tested: 28 still becomes 29, and 29 stays.
            if (head == "Beta" && cleared <= kBetaStageCap)
                store->SetInt(save::kSaveStage, cleared + 1);
            else if (head == "Vers")
                store->SetInt(save::kSaveStage, cleared + 1);
        }
    }

    // Outlasts the 0.6 second glide and fade, so the ball is already invisible when it is switched
    // off.
    co_await engine::Wait(1.5f);
    Ball()->SetActive(false);
    if (engine::Object* goal = CellLib::tmpProps.Get()) {
        if (engine::Transform* parent = goal->transform.Parent()) parent->GetObject().SetActive(false);
    }
}

// Second part of the sequence, reached by the "CloundEnd" message. An unknown type still shows the
// object, only without an animation.
void ConGameScene::CloundAnimEnd() {
    engine::Object* o = reinforcements.Get();
    o->SetActive(true);
    if (const char* trigger = SuccessAnimControl::TriggerOf(ReinforcementsType(*o))) {
        if (auto* animator = o->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
    }
}

void ConGameScene::ReinforcementsAnimEnd() {
    ConGameSceneMenu::eventStr = "Success";
    PlayStageSound(*GetWorld(), "Success A");
}

// The lookup by name is done once and kept as a handle. If nothing is found the handle stays
// empty, and FinishAnim then ignores the two stage messages but still handles the two menu ones.
void EndAnimGameScene::Start() {
    engine::Object* scripts = GetWorld()->Find(kGameSceneScripts);
    scriptsObj = scripts ? scripts->Ref() : engine::Handle<engine::Object>{};
}

// Receives the texts sent at the end of animations and passes each to its handler; an unknown text
// does nothing.
void EndAnimGameScene::FinishAnim(const std::string& tmpStr) {
    engine::Object* scripts = scriptsObj.Get();
    auto* stage = scripts ? scripts->GetComponent<ConGameScene>() : nullptr;
    if (stage && tmpStr == "CloundEnd") stage->CloundAnimEnd();
    if (stage && tmpStr == "ReinforcementsEnd") stage->ReinforcementsAnimEnd();

    if (tmpStr == "GameMenuPauseEnd") {
        ConGameSceneMenu::eventStr = ControlRaycasterMessage(input::kMenuOnly);
    } else if (tmpStr == "GameMenuPlayEnd") {
        // Resuming must give back the input that was open before. The saved mask is compared with
        // the masks of the known codes; if neither fits, a pending walkthrough may supply its own
        // code, and otherwise kSetUp stands.
        const int saved = ConGameSceneMenu::mainCameraEventMask;
        std::string code = input::kSetUp;
        if (saved == InputMaskOf(input::kSetUp)) {
            code = input::kSetUp;
        } else if (saved == InputMaskOf(input::kRolling)) {
            code = input::kRolling;
        } else {
            // A walkthrough tutorial (stages 1-1 and 1-2) keeps the input to itself while it is
            // pending and its current step still holds it; after its last step the stage opens as usual.
            const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
            const StageTutorial* tutorial = TutorialOf(CellLib::touchMenuButton);
            const bool pending = store && tutorial && tutorial->kind == StageTutorial::Kind::Walkthrough &&
                                 store->GetBool(tutorial->flag);
            if (pending && stage && !stage->teachingInput.empty()) code = stage->teachingInput;
        }
        ConGameSceneMenu::eventStr = ControlRaycasterMessage(code);
        engine::Time& time = GetWorld()->time;
        // Tutorial steps freeze time with this same constant, so a step frozen before the pause
        // stays frozen after it. Any other scale goes back to normal speed. The exact comparison
        // holds because the value is assigned from the constant, not calculated.
        time.timeScale = time.timeScale == kFrozenTimeScale ? kFrozenTimeScale : 1.0f;
    }
}

}  // namespace game
