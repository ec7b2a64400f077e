#include "game/state/CellFun.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

namespace game {

namespace {
engine::SaveStore& Store() {
    // The app and the test harness open the store before any scene exists.
    return *engine::SaveStore::Current();
}
}  // namespace

void CellFun::InitTheScene() {
    engine::World* world = engine::World::Current();
    // A load already under way counts as loaded: two controllers may be created in one frame.
    if (!world || world->IsSceneLoaded(kLoaderScene) || world->IsSceneLoading(kLoaderScene)) return;
    world->LoadSceneAsync(kLoaderScene);
    CellLib::animOnComplete = true;
    SaveDefaults();
}

void CellFun::LoadingScene(const std::string& loadSceneName_A, const std::string& loadSceneName_B,
                           const std::string& unLoadSceneName_A, const std::string& unLoadSceneName_B) {
    if (engine::World* world = engine::World::Current()) world->CollectUnused();
    CellLib::loadSceneName_A = loadSceneName_A;
    CellLib::loadSceneName_B = loadSceneName_B;
    CellLib::unLoadSceneName_A = unLoadSceneName_A;
    CellLib::unLoadSceneName_B = unLoadSceneName_B;
    CellLib::switchScene = true;
}

void CellFun::SetTimeScaleZero(bool tmpBool) {
    if (engine::World* world = engine::World::Current()) world->time.timeScale = tmpBool ? 0.0f : 1.0f;
}

engine::Vec2 CellFun::Vector2FromAngle(float a) {
    const float r = a * engine::kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

void CellFun::SaveDefaults() {
    auto& store = Store();
    if (store.GetString(save::kVersion).empty()) {
        store.DeleteAll();
        store.Flush();
        store.SetString(save::kLanguage, save::kDefaultLanguage);
        store.SetInt(save::kSaveStage, 0);
        store.SetIntArray(save::kSaveStory, std::vector<int>(save::kStoryLength, 0));
        store.SetVector3(save::kMenuTargetPos, {0, 0, 0});
        store.SetVector3(save::kMenuStoryTargetPos, {0, 0, 15});
        for (const char* key : save::kTrueByDefault) store.SetBool(key, true);
    }
    if (store.GetString(save::kAdsSwitch).empty()) store.SetString(save::kAdsSwitch, "true");
    store.SetString(save::kVersion, CellLib::version);
}

void CellFun::ResetFromSettings() {
    auto& store = Store();
    const std::string ads = store.GetString(save::kAdsSwitch);
    store.DeleteAll();
    store.Flush();
    SaveDefaults();
    store.SetString(save::kAdsSwitch, ads);
    LoadingScene("1 Logo", "", "2 Menu", "");
}

void CellFun::ResetFromDeveloper() {
    auto& store = Store();
    const std::string ads = store.GetString(save::kAdsSwitch);
    store.DeleteAll();
    SaveDefaults();
    store.SetString(save::kAdsSwitch, ads);
}

void CellFun::KeyHolderStep(const engine::Object* saveKeysHolder) {
    engine::World* world = engine::World::Current();
    if (!world || world->Find(kKeyHolderName)) return;
    if (!saveKeysHolder) {
        engine::Log::Error("no key-holder template: the save store gets no keys");
        return;
    }
    engine::Object& holder = world->Instantiate(*saveKeysHolder, engine::Vec3{0, 0, 0}, 0);
    holder.name = kKeyHolderName;
    world->DontDestroyOnLoad(holder);
}

}  // namespace game
