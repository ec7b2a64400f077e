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

struct DeviceServices::State {
#ifdef YAMAKAZE_HAS_PREFS
    State(const std::filesystem::path& dir) : device(dir / "device.sqlite"), save(device, dir / "keys") {
        SaveStore::SetCurrent(&save);
    }
    ~State() {
        if (SaveStore::Current() == &save) SaveStore::SetCurrent(nullptr);
    }
    DeviceStore device;
    SaveStore save;
#else
    explicit State(const std::filesystem::path&) {}
#endif
};

DeviceServices::DeviceServices(const std::filesystem::path& dataDir) : state_(std::make_unique<State>(dataDir)) {}
DeviceServices::~DeviceServices() = default;

void InstallEngineSystems(World& world) {
    // Systems run in the order added within each phase of the frame.
#ifdef YAMAKAZE_HAS_TWEEN
    world.AddSystem<TweenSystem>(world);
#endif
    (void)world;
}

}  // namespace engine
