/*
 * Reports a stage sound to the listener, then plays it.
 */
#include "game/stage/StageSound.h"

#include "game/flow/ConAudio.h"

namespace game {

void PlayStageSound(engine::World& world, const std::string& name) {
    // Calling an empty std::function would throw.
    if (stageSoundListener) stageSoundListener(name);
    ConAudio::PlaySoundEffect(world, name);
}

}  // namespace game
