#pragma once
// The game's answers to the platform: sent to the background, a stage in play is paused with its
// own lever; the back key does what the shown scene's own back control does. Both act only where a
// touch could act now: never behind the transition cover, never while a scene's touches are closed.
#include "engine/app/Lifecycle.h"

namespace engine {
class World;
}

namespace game {

/// The hooks the yamakaze program gives its app.
engine::PlatformHooks GamePlatformHooks();

/// Going to the background: a stage whose lever is at Play and can be touched goes to Stop, as a
/// touch on the lever would; anywhere else nothing changes (the app fades the sound itself).
void PauseForBackground(engine::World& world);

/// The back key, by the scene shown: the stage's lever (Stop, or Play while paused), the story
/// reader's and browser's and the level select's back buttons, the main menu's open panel's close
/// button (its back button when none is open); on the title, the player is asked whether to quit.
engine::BackAnswer BackKey(engine::World& world);

}  // namespace game
