#pragma once
// Named sound effects of the stage, played through the audio controller. Every name played also
// goes to `stageSoundListener` when one is set, so tests and the stage checker can follow them.
#include <functional>
#include <string>

namespace engine {
class World;
}

namespace game {

inline std::function<void(const std::string&)> stageSoundListener;

/// Plays the sound effect `name` in `world` (when sound effects are on) and tells the listener.
void PlayStageSound(engine::World& world, const std::string& name);

}  // namespace game
