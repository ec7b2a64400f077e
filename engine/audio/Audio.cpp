/*
 * Makes AudioSource creatable by name through the type registry.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Reflection.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Instance().Register<AudioSource>("AudioSource");
}

}  // namespace engine
