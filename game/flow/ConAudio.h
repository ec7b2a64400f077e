#pragma once
// The audio controller of "5 Loading Audio": one music source that fades between the clips
// "BGM00" … "BGM13", and named fire-and-forget sound effects made from templates.
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
}

namespace game {

/// The loader scene's music object, found by this name.
inline constexpr const char* kMusicObjectName = "Music BGM";

class ConAudio : public engine::Component {
public:
    std::vector<std::string> _audioBGM;        // music clips by number: "BGM00" … "BGM13"
    std::vector<engine::Prefab> _soundEffect;  // sound-effect templates 0..17
    static void Reflect(engine::Reflector<ConAudio>& r);

    static inline std::vector<std::string> audioBGM;
    static inline std::vector<engine::Prefab> soundEffect;
    static inline engine::Handle<engine::AudioSource> tmpMusicSource;

    void Awake() override;

    /// Switches the music to clip `tmpBGM` with a fade-out and (but for 0) a fade-in, in 0.1 s
    /// steps of game time; -1 stops it (at once when music is off). Run it on the caller's component.
    static engine::Routine PlayBGM(const engine::World& world, int tmpBGM);
    /// Makes one instance of the sound-effect template named `tmpStr` (when sound effects are on).
    static void PlaySoundEffect(engine::World& world, const std::string& tmpStr);
    /// The template index a sound name selects, or -1 for a name not in the table.
    static int SoundIndex(const std::string& tmpStr);
};

/// Plays sounds fired by animation events and touch events of scene objects.
class PlaySound : public engine::Component {
public:
    static void Reflect(engine::Reflector<PlaySound>& r);
    /// Plays this object's audio source.
    void PlaySoundAnimation();
    /// Plays the audio source of `audioSource` (the object that carries it).
    void PlaySoundTouch(engine::Object* audioSource);
};

/// Removes its own object `sec` seconds after it starts (sound-effect instances).
class DeleteSound : public engine::Component {
public:
    float sec = 5;
    static void Reflect(engine::Reflector<DeleteSound>& r) { r.Field("sec", &DeleteSound::sec); }
    void Start() override;
};

}  // namespace game
