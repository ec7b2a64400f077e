#include "game/stage/StageSound.h"

#include "game/flow/ConAudio.h"

namespace game {

void PlayStageSound(const std::string& name) {
    if (stageSoundListener) stageSoundListener(name);
    ConAudio::PlaySoundEffect(name);
}

}  // namespace game
