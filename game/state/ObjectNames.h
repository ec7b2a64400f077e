#pragma once
// Names of the scene objects that components find by name.

namespace game {

/// The stage controller's object in every stage scene (ConGameScene).
inline constexpr const char* kGameSceneScripts = "Scripts(GameScene)";
/// The scene object that carries the ad component and the touch-sound component.
inline constexpr const char* kScriptsObjectName = "Scripts";
/// The tutorial object of a stage, and the level select's hint ("Teaching教學物件/Circle").
inline constexpr const char* kTeachingObjectName = "Teaching教學物件";

/// The title's start label, whose SettingText the title refreshes each time it starts.
inline constexpr const char* kTapStartName = "TapStart";

}  // namespace game
