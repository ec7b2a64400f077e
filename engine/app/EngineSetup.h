#pragma once
// Wires the engine modules together: their component types and their per-frame systems.
#include "engine/core/World.h"

namespace engine {

/// Registers the component types of every engine module built into this program (once).
void RegisterEngineTypes();
/// Adds the engine systems (input, physics, pointer events, tweens, ...) to a world, in frame order.
void InstallEngineSystems(World& world);

}  // namespace engine
