#pragma once
// Names of the scene objects that components find by name.

namespace game {

/// The stage controller's object in every stage scene (ConGameScene).
inline constexpr const char* kGameSceneScripts = "Scripts(GameScene)";
/// The scene object that carries the ad component and the touch-sound component.
inline constexpr const char* kScriptsObjectName = "Scripts";

}  // namespace game
