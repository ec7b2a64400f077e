#include "game/state/CellFun.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

namespace game {

namespace {
engine::SaveStore* Store(engine::World& world) {
    // The app and the test harness give the world its store before any scene exists.
    engine::SaveStore* store = world.Service<engine::SaveStore>();
    if (!store) engine::Log::Error("the world has no save store: the save data is left alone");
    return store;
}

// The player asked for the reset; what they had is kept in a backup beside the store first. A
// store on the device that cannot be backed up is not wiped (an in-memory store has no backup).
bool KeepBeforeReset(engine::SaveStore& store) {
    const std::filesystem::path backup = store.BackUp();
    if (!backup.empty()) {
        engine::Log::Info("the save data before the reset is kept in {}", backup.string());
        return true;
    }
    if (store.Device().InMemory()) return true;
    engine::Log::Error("the save data could not be backed up, so it was not reset");
    return false;
}
}  // namespace

void CellFun::InitTheScene(engine::World& world) {
    // A load already under way counts as loaded: two controllers may be created in one frame.
    if (world.IsSceneLoaded(kLoaderScene) || world.IsSceneLoading(kLoaderScene)) return;
    world.LoadSceneAsync(kLoaderScene);
    CellLib::RaiseAnimOnComplete();
    SaveDefaults(world);
}

void CellFun::LoadingScene(engine::World& world, const std::string& loadSceneName_A,
                           const std::string& loadSceneName_B, const std::string& unLoadSceneName_A,
                           const std::string& unLoadSceneName_B) {
    world.CollectUnused();
    CellLib::loadSceneName_A = loadSceneName_A;
    CellLib::loadSceneName_B = loadSceneName_B;
    CellLib::unLoadSceneName_A = unLoadSceneName_A;
    CellLib::unLoadSceneName_B = unLoadSceneName_B;
    CellLib::switchScene = true;
}

bool CellFun::LoadingSceneIfPresent(engine::World& world, const std::string& loadSceneName_A,
                                    const std::string& loadSceneName_B, const std::string& unLoadSceneName_A,
                                    const std::string& unLoadSceneName_B) {
    for (const std::string* name : {&loadSceneName_A, &loadSceneName_B}) {
        if (!name->empty() && !world.CanLoadScene(*name)) {
            engine::Log::WarningOnce("no scene \"{}\" to load: the scene asking for it stays", *name);
            return false;
        }
    }
    LoadingScene(world, loadSceneName_A, loadSceneName_B, unLoadSceneName_A, unLoadSceneName_B);
    return true;
}

void CellFun::SetTimeScaleZero(engine::World& world, bool tmpBool) {
    world.time.timeScale = tmpBool ? 0.0f : 1.0f;
}

engine::Vec2 CellFun::Vector2FromAngle(float a) {
    const float r = a * engine::kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

void CellFun::SaveDefaults(engine::World& world) {
    engine::SaveStore* saved = Store(world);
    if (!saved) return;
    auto& store = *saved;
    if (!store.HasKeys()) {
        engine::Log::Error(
            "the save store has no keys (see the key-holder template): the save data is left alone");
        return;
    }
    // Only a store without any "version" record is new. A record that fails verification reads as
    // empty but is still there: it never calls for the wipe below.
    if (!store.Has(save::kVersion)) {
        // Records without a "version" are not ours to drop unseen: they are kept as a backup
        // generation first and, if even that fails, left in place with only the missing defaults
        // added.
        const bool wipe = store.Keys().empty() || !store.BackUp().empty();
        if (wipe) {
            store.DeleteAll();
            store.Flush();
        } else {
            engine::Log::Error(
                "the save store holds records without a version and could not be backed "
                "up: they are left in place");
        }
        const auto missing = [&](const char* key) { return wipe || !store.Has(key); };
        if (missing(save::kLanguage)) store.SetString(save::kLanguage, save::kDefaultLanguage);
        if (missing(save::kSaveStage)) store.SetInt(save::kSaveStage, 0);
        if (missing(save::kSaveStory))
            store.SetIntArray(save::kSaveStory, std::vector<int>(save::kStoryLength, 0));
        if (missing(save::kMenuTargetPos)) store.SetVector3(save::kMenuTargetPos, {0, 0, 0});
        if (missing(save::kMenuStoryTargetPos)) store.SetVector3(save::kMenuStoryTargetPos, {0, 0, 15});
        for (const char* key : save::kTrueByDefault)
            if (missing(key)) store.SetBool(key, true);
    }
    if (store.GetString(save::kAdsSwitch).empty()) store.SetString(save::kAdsSwitch, "true");
    store.SetString(save::kVersion, CellLib::version);
}

void CellFun::ResetFromSettings(engine::World& world) {
    engine::SaveStore* saved = Store(world);
    if (!saved) return;
    auto& store = *saved;
    const std::string ads = store.GetString(save::kAdsSwitch);
    if (!KeepBeforeReset(store)) return;
    store.DeleteAll();
    store.Flush();
    SaveDefaults(world);
    store.SetString(save::kAdsSwitch, ads);
    LoadingScene(world, "1 Logo", "", "2 Menu", "");
}

void CellFun::ResetFromDeveloper(engine::World& world) {
    engine::SaveStore* saved = Store(world);
    if (!saved) return;
    auto& store = *saved;
    const std::string ads = store.GetString(save::kAdsSwitch);
    if (!KeepBeforeReset(store)) return;
    store.DeleteAll();
    SaveDefaults(world);
    store.SetString(save::kAdsSwitch, ads);
}

void CellFun::KeyHolderStep(engine::World& world, const engine::Object* saveKeysHolder) {
    if (world.Find(kKeyHolderName)) return;
    if (!saveKeysHolder) {
        engine::Log::Error("no key-holder template: the save store gets no keys");
        return;
    }
    engine::Object& holder = world.Instantiate(*saveKeysHolder, engine::Vec3{0, 0, 0}, 0);
    holder.name = kKeyHolderName;
    world.DontDestroyOnLoad(holder);
}

}  // namespace game
