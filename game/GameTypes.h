#pragma once
// The game's component types and the scene the program opens first.

namespace game {

/// The scene the game starts in when no other is asked for.
inline constexpr const char* kFirstScene = "1 Logo";

/// Registers every game component type with the engine's type registry (once).
void RegisterGameTypes();

/// Puts the game's state that outlives a world (CellLib's shared fields, the scene mailboxes, the
/// success count and relays, the audio and transition holders) back as a fresh start of the
/// program leaves it. Call before each run in one process (tests, the stage checker, tools).
void ResetForFreshRun();

}  // namespace game
