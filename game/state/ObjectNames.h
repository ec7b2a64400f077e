#pragma once
// Names of the scene objects that components find by name.

namespace game {

/// The stage controller's object in every stage scene (ConGameScene).
inline constexpr const char* kGameSceneScripts = "Scripts(GameScene)";
/// The scene object that carries the ad component and the touch-sound component.
inline constexpr const char* kScriptsObjectName = "Scripts";

/// The title's start label, whose SettingText the title refreshes each time it starts.
inline constexpr const char* kTapStartName = "TapStart";

}  // namespace game
