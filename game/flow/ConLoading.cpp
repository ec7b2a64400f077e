#include "game/flow/ConLoading.h"

#include "engine/app/EngineSetup.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/state/CellLib.h"

namespace game {

void ConLoading::Reflect(engine::Reflector<ConLoading>& r) {
    r.Method("SwitchTheScene", &ConLoading::SwitchTheScene)
        .Method("OutAnimation", &ConLoading::OutAnimation)
        .Method("OutAnimationCarryOut", &ConLoading::OutAnimationCarryOut)
        .Method("InAnimation", &ConLoading::InAnimation)
        .Method("InAnimationCarryOut", &ConLoading::InAnimationCarryOut)
        .Routine("UnLoadTheScene", &ConLoading::UnLoadTheScene)
        .Routine("LoadTheScene", &ConLoading::LoadTheScene);
}

engine::Image* ConLoading::Cover() const {
    engine::Object* cover = imageTransitions.Get();
    return cover ? cover->GetComponent<engine::Image>() : nullptr;
}

engine::Image* ConLoading::CoverPicture() const {
    engine::Object* cover = imageTransitions.Get();
    engine::Transform* picture = cover ? cover->transform.GetChild(0) : nullptr;
    return picture ? picture->GetObject().GetComponent<engine::Image>() : nullptr;
}

void ConLoading::ShowCoverPicture(bool shown) const {
    engine::Object* cover = imageTransitions.Get();
    if (engine::Transform* picture = cover ? cover->transform.GetChild(0) : nullptr) {
        picture->GetObject().SetActive(shown);
    }
}

void ConLoading::Awake() {
    engine::Object* cover = GetWorld()->Find(kTransitionCoverName);
    imageTransitions = cover ? cover->Ref() : engine::Handle<engine::Object>{};
    // Its picture is read now, on another thread, not in the frame the first transition starts,
    // and kept: every transition shows it in its first frame, and a full page read again then
    // (once let go of as unused between transitions) would hold that frame up by tens of ms.
    if (engine::Image* picture = CoverPicture(); picture && picture->sprite.IsSet())
        engine::ReadSpritesAhead(*GetWorld(), {picture->sprite.Name()}, /*keep=*/true);
    ShowCoverPicture(false);
    if (engine::Image* image = Cover()) {
        image->SetColor(CellLib::gradientInColor);
        image->raycastTarget = false;  // a clear cover lets touches through
    }
}

void ConLoading::Update() {
    // A request made during a transition stays raised until this one has finished.
    if (!CellLib::switchScene || busy_) return;
    CellLib::switchScene = false;
    OutAnimation();
}

void ConLoading::LateUpdate() {
    engine::Image* cover = Cover();
    engine::Image* picture = CoverPicture();
    if (!cover || !picture || !picture->GetObject().ActiveInHierarchy()) return;
    engine::Color c = picture->GetColor();
    c.a = cover->GetColor().a;
    picture->SetColor(c);
}

void ConLoading::OutAnimation() {
    busy_ = true;
    loadA_ = CellLib::loadSceneName_A;
    loadB_ = CellLib::loadSceneName_B;
    unloadA_ = CellLib::unLoadSceneName_A;
    unloadB_ = CellLib::unLoadSceneName_B;
    // The coming scenes' pictures are read during the fade-out and the cover.
    engine::ReadSceneAhead(*GetWorld(), loadA_);
    engine::ReadSceneAhead(*GetWorld(), loadB_);
    ShowCoverPicture(true);
    engine::Image* image = Cover();
    if (!image) {
        OutAnimationCarryOut();
        return;
    }
    image->SetColor(CellLib::gradientInColor);
    image->raycastTarget = true;  // nothing below takes touches while the screen is covered
    engine::Tweens::Color(*image, CellLib::gradientOutColor, CellLib::gradientSecPara)
        .SetEase(engine::Ease::OutCirc)
        .OnComplete([self = Ref<ConLoading>()] {
            if (ConLoading* c = self.Get()) c->OutAnimationCarryOut();
        });
}

void ConLoading::OutAnimationCarryOut() {
    StartRoutine("UnLoadTheScene");
}

engine::Routine ConLoading::UnLoadTheScene() {
    engine::World& world = *GetWorld();
    std::shared_ptr<engine::SceneOperation> first, second;
    if (!unloadA_.empty() && unloadB_.empty()) {
        first = world.UnloadSceneAsync(unloadA_);
    } else if (!unloadA_.empty() && !unloadB_.empty()) {
        first = world.UnloadSceneAsync(unloadA_);
        second = world.UnloadSceneAsync(unloadB_);
    } else {
        StartRoutine("LoadTheScene");
        co_return;
    }
    while (!first->IsDone() && !(second && second->IsDone())) co_await engine::NextFrame();
    StartRoutine("LoadTheScene");
}

engine::Routine ConLoading::LoadTheScene() {
    engine::World& world = *GetWorld();
    world.CollectUnused();
    if (!loadA_.empty() && loadB_.empty()) {
        auto op = world.LoadSceneAsync(loadA_);
        while (!op->IsDone()) co_await engine::NextFrame();
    } else if (!loadA_.empty() && !loadB_.empty()) {
        auto first = world.LoadSceneAsync(loadA_);
        auto second = world.LoadSceneAsync(loadB_);
        while (!first->IsDone() && !second->IsDone()) co_await engine::NextFrame();
    }
    co_await engine::Wait(1.0f);
    InAnimation();
}

void ConLoading::InAnimation() {
    ShowCoverPicture(false);
    engine::Image* image = Cover();
    if (!image) {
        InAnimationCarryOut();
        return;
    }
    image->SetColor(CellLib::gradientOutColor);
    engine::Tweens::Color(*image, CellLib::gradientInColor, CellLib::gradientSecPara)
        .SetEase(engine::Ease::OutCirc)
        .OnComplete([self = Ref<ConLoading>()] {
            if (ConLoading* c = self.Get()) c->InAnimationCarryOut();
        });
}

void ConLoading::InAnimationCarryOut() {
    busy_ = false;
    CellLib::RaiseAnimOnComplete();
    // A request that came during this transition is the next one: its names stay, and the cover
    // keeps taking touches until that one has finished too.
    if (CellLib::switchScene) return;
    if (engine::Image* image = Cover()) image->raycastTarget = false;
    CellLib::loadSceneName_A.clear();
    CellLib::loadSceneName_B.clear();
    CellLib::unLoadSceneName_A.clear();
    CellLib::unLoadSceneName_B.clear();
}

}  // namespace game
