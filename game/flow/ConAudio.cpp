/*
 * Controls the game's single music source and spawns sound effects from templates. Awake copies
 * the component's lists and the music source's handle into static fields, which lets callers use
 * the static PlayBGM and PlaySoundEffect without holding the controller. Those two and PlaySound
 * first read the player's saved switches, so a changed setting counts from the next call.
 * PlaySound skips the templates and plays an audio source already in the scene.
 */
#include "game/flow/ConAudio.h"

#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "game/state/SaveKeys.h"

namespace game {

namespace {

// Ties a name to a slot of soundEffect. The slot is stored because it can differ from the row:
// "Tengu碎片" is in row 9, counted from 0, but selects 10.
struct SoundName {
    const char* name;
    int index;
    const char* onlyOneOf;  // skip while an object of this name lives
};

// Template 9 is reached by no name; "Tengu碎片" selects 10.
constexpr std::array<SoundName, 17> kSounds = {{
    {"TouchButton", 0, nullptr},
    {"碎片解鎖", 1, nullptr},
    {"Touch拉桿", 2, nullptr},
    {"Tengu風", 3, nullptr},
    {"Tengu火", 4, nullptr},
    {"Tengu水", 5, nullptr},
    {"Tengu雷入", 6, nullptr},
    {"Tengu雷出", 7, nullptr},
    {"Tengu木樁", 8, nullptr},
    {"Tengu碎片", 10, nullptr},
    {"Tengu大天狗成功", 11, "SOUND Tengu 大天狗碰神獸(Clone)"},
    {"Tengu鴉天狗成功", 12, "SOUND Tengu 鴉天狗碰神獸(Clone)"},
    {"Success A", 13, nullptr},
    {"Success B", 14, nullptr},
    {"StoryTengu", 15, nullptr},
    {"StoryButton", 16, nullptr},
    {"Tengu失敗", 17, nullptr},
}};

// A null world or a world without a SaveStore counts as switched off, so callers stay silent and
// need no check of their own.
bool Flag(const engine::World* world, const char* key) {
    const engine::SaveStore* store = world ? world->Service<engine::SaveStore>() : nullptr;
    return store && store->GetBool(key);
}

}  // namespace

void ConAudio::Reflect(engine::Reflector<ConAudio>& r) {
    r.Field("_audioBGM", &ConAudio::_audioBGM).Field("_soundEffect", &ConAudio::_soundEffect);
}

// If the music object or its audio source is missing, the handle stays empty, and PlayBGM tests
// for that before each use.
void ConAudio::Awake() {
    engine::Object* music = GetWorld()->Find(kMusicObjectName);
    engine::AudioSource* source = music ? music->GetComponent<engine::AudioSource>() : nullptr;
    tmpMusicSource = source ? source->Ref<engine::AudioSource>() : engine::Handle<engine::AudioSource>{};
    audioBGM = _audioBGM;
    soundEffect = _soundEffect;
}

engine::Routine ConAudio::PlayBGM(const engine::World& world, int tmpBGM) {
    const bool music = Flag(&world, save::kMusic);
    // With music off, -1 stops the source at once; other numbers end at the next check without
    // touching it.
    if (tmpBGM == -1 && !music) {
        if (auto* source = tmpMusicSource.Get()) source->Stop();
        co_return;
    }
    if (!music) co_return;
    if (auto* source = tmpMusicSource.Get(); source && source->Volume() > 0) {
        for (;;) {
            co_await engine::Wait(0.1f);
            // Resolved again after each wait, because the source can be destroyed while the
            // routine sleeps.
            source = tmpMusicSource.Get();
            if (!source || source->Volume() == 0) break;
            source->SetVolume(source->Volume() - 0.1f);
        }
    }
    if (tmpBGM == -1) co_return;  // the old clip goes on at volume 0
    auto* source = tmpMusicSource.Get();
    // Checked after the fade-out, so a number outside the list leaves the old clip silent and
    // starts no new one.
    if (!source || tmpBGM < 0 || tmpBGM >= static_cast<int>(audioBGM.size())) co_return;
    source->SetClip(audioBGM[static_cast<std::size_t>(tmpBGM)]);
    source->Stop();
    source->Play();
    // Clip 0 starts at full volume; the others rise from the volume the fade-out left.
    if (tmpBGM == 0) {
        source->SetVolume(1);
        co_return;
    }
    if (source->Volume() < 1) {
        for (;;) {
            co_await engine::Wait(0.1f);
            source = tmpMusicSource.Get();
            if (!source || source->Volume() == 1) co_return;
            source->SetVolume(source->Volume() + 0.1f);
        }
    }
}

int ConAudio::SoundIndex(const std::string& tmpStr) {
    for (const auto& s : kSounds) {
        if (tmpStr == s.name) return s.index;
    }
    return -1;
}

void ConAudio::PlaySoundEffect(engine::World& world, const std::string& tmpStr) {
    if (!Flag(&world, save::kSoundEffect) || tmpStr.empty()) return;
    for (const auto& s : kSounds) {
        if (tmpStr != s.name) continue;
        // While the named object lives, the request is dropped, not queued.
        if (s.onlyOneOf && world.Find(s.onlyOneOf)) return;
        const auto index = static_cast<std::size_t>(s.index);
        // Covers both a list too short for the index and a slot with no template.
        if (index >= soundEffect.size() || !soundEffect[index]) return;
        world.Instantiate(*soundEffect[index].Get());
        return;
    }
}

void PlaySound::Reflect(engine::Reflector<PlaySound>& r) {
    r.Method("PlaySoundAnimation", &PlaySound::PlaySoundAnimation)
        .Method("PlaySoundTouch", &PlaySound::PlaySoundTouch);
}

void PlaySound::PlaySoundAnimation() {
    if (!Flag(GetWorld(), save::kSoundEffect)) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

void PlaySound::PlaySoundTouch(engine::Object* audioSource) {
    if (!Flag(GetWorld(), save::kSoundEffect) || !audioSource) return;
    if (auto* source = audioSource->GetComponent<engine::AudioSource>()) source->Play();
}

void DeleteSound::Start() {
    GetWorld()->Destroy(GetObject(), sec);
}

}  // namespace game
