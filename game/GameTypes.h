#pragma once
// The game's component types and the scene the program opens first.

namespace game {

/// The scene the game starts in when no other is asked for.
inline constexpr const char* kFirstScene = "Engine Sandbox";

/// Registers every game component type with the engine's type registry (once).
void RegisterGameTypes();

}  // namespace game
