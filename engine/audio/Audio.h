#pragma once
// Audio: clips loaded once by name, audio sources on objects, and the system that plays them
// through SDL_mixer (or silently, on the game clock, when there is no sound device).
//
//   world.AddSystem<engine::AudioSystem>(engine::AudioSettings{.folders = {assets / "audio", generated}});
//   source->SetClip("BGM03");
//   source->Play();
//   if (source->IsPlaying() && source->ClipName() == "BGM03") ...
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

/// Registers the audio component types (AudioSource) for scene files and Instantiate; once is enough.
void RegisterAudioTypes();

}  // namespace engine
