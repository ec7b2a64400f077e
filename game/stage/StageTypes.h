#pragma once
// The stage play components: the stage controller, the Tengu, the ball and the revealed figures.

namespace game {

/// Registers the stage component types with the engine's type registry (once).
void RegisterStageTypes();

}  // namespace game
