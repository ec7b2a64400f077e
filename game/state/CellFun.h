#pragma once
// Shared operations of the game's scenes: start-up, scene-change requests, the save defaults and
// the two resets, and the key-holder step that hands the save store its keys. Each acts on the
// world it is given and on that world's save store.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

inline constexpr const char* kLoaderScene = "5 Loading Audio";
/// The fixed name of the persistent key-holder object.
inline constexpr const char* kKeyHolderName = "Save Keys Holder";

class CellFun : public engine::Component {
public:
    static void Reflect(engine::Reflector<CellFun>& r) {
        r.Method("SetTimeScaleZero", &CellFun::SetTimeScaleZeroEvent);
    }

    /// The first time only: loads the loader scene additively, raises animOnComplete and writes the
    /// save defaults. Does nothing once the loader scene is loaded.
    static void InitTheScene(engine::World& world);
    /// Requests a scene change; "" = no scene for any of the four. The loader carries it out.
    static void LoadingScene(engine::World& world, const std::string& loadSceneName_A,
                             const std::string& loadSceneName_B, const std::string& unLoadSceneName_A,
                             const std::string& unLoadSceneName_B);
    /// The same request, made only when every scene to load exists; otherwise nothing is requested
    /// (the current scene stays whole: unloading it first would leave half a pair on screen), a
    /// warning is said once, and the answer is false.
    static bool LoadingSceneIfPresent(engine::World& world, const std::string& loadSceneName_A,
                                      const std::string& loadSceneName_B,
                                      const std::string& unLoadSceneName_A,
                                      const std::string& unLoadSceneName_B);
    /// true: game time stops (time scale 0); false: time scale 1.
    static void SetTimeScaleZero(engine::World& world, bool tmpBool);
    /// The unit vector (cos a°, sin a°).
    static engine::Vec2 Vector2FromAngle(float a);

    /// Brings the save data to a usable state (defaults on a fresh or erased store).
    static void SaveDefaults(engine::World& world);
    /// The settings panel's reset: wipe, defaults, keep "adsSwitch", back to the title.
    static void ResetFromSettings(engine::World& world);
    /// The developer reset: wipe and defaults, keeping "adsSwitch"; no scene change.
    static void ResetFromDeveloper(engine::World& world);
    /// Makes sure exactly one key-holder object exists (from `saveKeysHolder`), surviving scene changes.
    static void KeyHolderStep(engine::World& world, const engine::Object* saveKeysHolder);

private:
    void SetTimeScaleZeroEvent(bool tmpBool) {
        if (engine::World* world = GetWorld()) SetTimeScaleZero(*world, tmpBool);
    }
};

}  // namespace game
