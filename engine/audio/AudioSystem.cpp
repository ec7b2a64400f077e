#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kMaxChannels = 256;
constexpr int kChunkFrames = 1024;  // about 23 ms at 44.1 kHz: short enough for sound effects

bool& DeviceHeld() {
    static bool held = false;
    return held;
}

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool AudioSystem::Open(const AudioSettings& settings) {
    if (!settings.openDevice) {
        Log::Info("audio: running silent (no sound device asked for)");
        return false;
    }
    if (DeviceHeld()) {
        Log::Warning("audio: the sound device is held by another world; this one runs silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device ({}); running silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        Log::Warning("audio: cannot open the sound device ({}); running silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(std::clamp(settings.channels, 1, kMaxChannels));
    DeviceHeld() = true;
    return true;
}

AudioSystem::AudioSystem(AudioSettings settings)
    : settings_(std::move(settings)), open_(Open(settings_)), library_(settings_.folders, open_) {
    if (open_) owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(-1)));
}

AudioSystem::~AudioSystem() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    library_.ReleaseSamples();  // chunks must go while the mixer is still open
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceHeld() = false;
}

int AudioSystem::FreeChannel() {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (!owners_[i] && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    }
    if (owners_.size() >= kMaxChannels) return -1;
    const int first = static_cast<int>(owners_.size());
    const int count = std::min(first * 2, kMaxChannels);
    owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count)));
    return first < static_cast<int>(owners_.size()) ? first : -1;
}

int AudioSystem::StartChannel(AudioSource& source, const AudioClip& clip, bool loop, float volume) {
    if (!open_ || !clip.Chunk()) return -1;
    const int channel = FreeChannel();
    if (channel < 0) {
        if (!warnedFull_)
            Log::Warning("audio: all {} channels are busy; \"{}\" on \"{}\" is not heard", owners_.size(),
                         clip.Name(), source.GetObject().Path());
        warnedFull_ = true;
        return -1;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, clip.Chunk(), loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play \"{}\": {}", clip.Name(), Mix_GetError());
        return -1;
    }
    owners_[static_cast<std::size_t>(channel)] = source.Ref<AudioSource>();
    return channel;
}

void AudioSystem::HaltChannel(int channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= owners_.size()) return;
    Mix_HaltChannel(channel);
    owners_[static_cast<std::size_t>(channel)] = nullptr;
}

void AudioSystem::SetChannelVolume(int channel, float volume) {
    if (channel >= 0 && static_cast<std::size_t>(channel) < owners_.size())
        Mix_Volume(channel, MixVolume(volume));
}

void AudioSystem::PauseChannel(int channel, bool paused) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= owners_.size()) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void AudioSystem::EndFrame(World&) {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (!owners_[i].RawTarget()) continue;
        AudioSource* source = owners_[i].Get();
        if (!source) {
            // Gone without stopping (it cannot normally): silence what it left behind.
            Mix_HaltChannel(static_cast<int>(i));
            owners_[i] = nullptr;
        } else if (source->state_ == AudioSource::State::Playing && !source->IsPlaying()) {
            // Over on the game clock; whatever is left of the sound plays out on its own.
            source->channel_ = -1;
            owners_[i] = nullptr;
        }
    }
}

void AudioSystem::CollectUnused(World&) {
    library_.DropUnused();
}

}  // namespace engine
