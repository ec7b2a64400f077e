#include "engine/app/EngineSetup.h"

#include "engine/core/CoreTypes.h"

namespace engine {

void RegisterEngineTypes() {
    static const bool registered = [] {
        RegisterCoreTypes();
        return true;
    }();
    (void)registered;
}

void InstallEngineSystems(World& world) {
    (void)world;
}

}  // namespace engine
