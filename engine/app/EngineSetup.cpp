#include "engine/app/EngineSetup.h"

#include "engine/core/CoreTypes.h"
#ifdef YAMAKAZE_HAS_TWEEN
#include "engine/tween/Tweens.h"
#include "engine/tween/TweenSystem.h"
#endif
#ifdef YAMAKAZE_HAS_PREFS
#include "engine/prefs/SaveStore.h"
#endif

namespace engine {

void RegisterEngineTypes() {
    static const bool registered = [] {
        RegisterCoreTypes();
#ifdef YAMAKAZE_HAS_TWEEN
        RegisterTweenTypes();
#endif
#ifdef YAMAKAZE_HAS_PREFS
        RegisterPrefsTypes();
#endif
        return true;
    }();
    (void)registered;
}

void InstallEngineSystems(World& world) {
    // Systems run in the order added within each phase of the frame.
#ifdef YAMAKAZE_HAS_TWEEN
    world.AddSystem<TweenSystem>(world);
#endif
    (void)world;
}

}  // namespace engine
