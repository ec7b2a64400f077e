#pragma once
// Wires the engine modules together: their component types and their per-frame systems.
#include <filesystem>
#include <memory>

#include "engine/core/World.h"

namespace engine {

/// Registers the component types of every engine module built into this program (once).
void RegisterEngineTypes();
/// Adds the engine systems (input, physics, pointer events, tweens, ...) to a world, in frame order.
void InstallEngineSystems(World& world);

/// The services that live on the device for the whole run (the save store), opened in a data folder
/// and made current while this object lives.
class DeviceServices {
public:
    explicit DeviceServices(const std::filesystem::path& dataDir);
    ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
