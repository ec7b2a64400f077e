#pragma once
// Each engine module registers its component types with the type registry in one function;
// engine::RegisterEngineTypes (engine/app) calls them all.

namespace engine {

void RegisterCoreTypes();

}  // namespace engine
