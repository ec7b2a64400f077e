/*
 * Owns the sound device and lends its channels to audio sources. Short clips get a numbered mixer
 * channel, recorded in owners_, while streamed clips share the one music stream, recorded in
 * streamOwner_. EndFrame takes channels back from sources whose clip is over on the game clock.
 * Without a device owners_ stays empty and StartChannel returns kNoChannel, so sources run on the
 * clock alone. Sources waiting for a late clip are kept in waiting_ until ClipArrived plays them.
 */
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

// One flag for the whole process, since the mixer is global: a second AudioSystem must not open it
// or close it under the first.
bool& DeviceHeld() {
    static bool held = false;
    return held;
}

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64.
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
    // No frequency change allowed: the mixer runs at the clips' rate and converts none of them.
    if (Mix_OpenAudioDevice(settings.frequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames, nullptr,
                            SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log::Warning("audio: cannot open the sound device ({}); running silent", Mix_GetError());
        // Undoes the two earlier steps in reverse, as the destructor does no clean-up when open_
        // is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(std::clamp(settings.channels, 1, kMaxChannels));
    DeviceHeld() = true;
    return true;
}

AudioSystem::AudioSystem(AudioSettings settings)
    : settings_(std::move(settings)),
      open_(Open(settings_)),
      library_(settings_.folders,
               AudioClip::Mode{.decode = open_, .streamSeconds = settings_.streamSeconds}) {
    // An argument of -1 queries the channel count, so owners_ has one entry for each channel the
    // mixer really has.
    if (open_) owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(-1)));
}

AudioSystem::~AudioSystem() {
    if (!open_) return;
    // Playback stops first, so the mixer no longer reads the samples that are about to be freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    library_.ReleaseSamples();  // chunks must go while the mixer is still open
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceHeld() = false;
}

// Reuses a channel that has no owner and is silent; both tests are needed because EndFrame drops
// the owner while the sound may still be ringing out. If none is free the count doubles up to the
// limit: 16 becomes 32 and channel 16 is returned, 200 becomes 256.
int AudioSystem::FreeChannel() {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (!owners_[i] && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    }
    if (owners_.size() >= kMaxChannels) return -1;
    const int first = static_cast<int>(owners_.size());
    const int count = std::min(first * 2, kMaxChannels);
    // Sized by what the mixer reports, which may be less than was asked for.
    owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count)));
    return first < static_cast<int>(owners_.size()) ? first : -1;
}

int AudioSystem::StartChannel(AudioSource& source, const AudioClip& clip, bool loop, float volume) {
    if (!open_) return kNoChannel;
    if (clip.Stream()) {
        AudioSource* previous = streamOwner_.Get();
        if (previous && previous != &source) {
            if (!warnedStreamTaken_)
                Log::Warning(
                    "audio: \"{}\" on \"{}\" takes the music stream from \"{}\" on \"{}\", which "
                    "goes on silent (one streamed clip sounds at a time)",
                    clip.Name(), source.GetObject().Path(), previous->ClipName(),
                    previous->GetObject().Path());
            warnedStreamTaken_ = true;
            // The previous owner loses its channel number, or its next Stop would halt the new
            // music.
            previous->channel_ = kNoChannel;
        }
        // Cleared before the attempt, so a failed start leaves no owner behind.
        streamOwner_ = nullptr;
        streamVolume_ = volume;
        ApplyStreamVolume();
        // Mix_PlayMusic counts plays, so 1 means once, while Mix_PlayChannel below counts repeats,
        // so 0 means once. In both, -1 loops for ever.
        if (Mix_PlayMusic(clip.Stream(), loop ? -1 : 1) != 0) {
            Log::Error("audio: cannot play \"{}\": {}", clip.Name(), Mix_GetError());
            return kNoChannel;
        }
        streamOwner_ = source.Ref<AudioSource>();
        return kStreamChannel;
    }
    if (!clip.Chunk()) return kNoChannel;
    const int channel = FreeChannel();
    if (channel < 0) {
        if (!warnedFull_)
            Log::Warning("audio: all {} channels are busy; \"{}\" on \"{}\" is not heard", owners_.size(),
                         clip.Name(), source.GetObject().Path());
        warnedFull_ = true;
        return kNoChannel;
    }
    // Set before playback, as the channel still has the volume of its last user.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, clip.Chunk(), loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play \"{}\": {}", clip.Name(), Mix_GetError());
        return kNoChannel;
    }
    owners_[static_cast<std::size_t>(channel)] = source.Ref<AudioSource>();
    return channel;
}

void AudioSystem::WaitForClip(AudioSource& source) {
    const auto same = [&](const Handle<AudioSource>& h) { return h.Get() == &source; };
    // Calling Play repeatedly while the clip is late adds the source just once.
    if (std::none_of(waiting_.begin(), waiting_.end(), same)) waiting_.push_back(source.Ref<AudioSource>());
}

void AudioSystem::ClipArrived(std::string_view name) {
    // Must come before the loop, since IsLate and the lookup inside Play depend on it.
    library_.Arrived(name);
    // Play takes the source off the list or puts it back: go over a copy.
    const std::vector<Handle<AudioSource>> waiting = std::move(waiting_);
    waiting_.clear();
    for (const Handle<AudioSource>& handle : waiting) {
        AudioSource* source = handle.Get();
        // Skips sources that are gone or were stopped while waiting.
        if (!source || !source->waitingForClip_) continue;
        if (library_.IsLate(source->ClipName())) {
            waiting_.push_back(handle);  // another clip still to come
            continue;
        }
        source->Play();
    }
}

void AudioSystem::HaltChannel(int channel) {
    if (channel == kStreamChannel) {
        if (open_) Mix_HaltMusic();
        streamOwner_ = nullptr;
        return;
    }
    // Without a device owners_ is empty, so this check also keeps the mixer from being called.
    if (channel < 0 || static_cast<std::size_t>(channel) >= owners_.size()) return;
    Mix_HaltChannel(channel);
    // Makes the channel available to FreeChannel again.
    owners_[static_cast<std::size_t>(channel)] = nullptr;
}

void AudioSystem::SetChannelVolume(int channel, float volume) {
    if (channel == kStreamChannel) {
        streamVolume_ = volume;
        ApplyStreamVolume();
    } else if (channel >= 0 && static_cast<std::size_t>(channel) < owners_.size())
        Mix_Volume(channel, MixVolume(volume));
}

// The mixer's master volume does not act on music, so it is multiplied in here: volume 0.5 gives
// 64, and with a master of 64 the result is 64 * 64 / 128 = 32. EndFrame compares streamMaster_
// with the current master and calls this again when it has changed.
void AudioSystem::ApplyStreamVolume() {
    if (!open_) return;
    streamMaster_ = Mix_MasterVolume(-1);
    Mix_VolumeMusic(static_cast<int>(std::lround(static_cast<float>(MixVolume(streamVolume_)) *
                                                 static_cast<float>(streamMaster_) / MIX_MAX_VOLUME)));
}

void AudioSystem::PauseChannel(int channel, bool paused) {
    if (channel == kStreamChannel) {
        if (paused)
            Mix_PauseMusic();
        else
            Mix_ResumeMusic();
        return;
    }
    if (channel < 0 || static_cast<std::size_t>(channel) >= owners_.size()) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void AudioSystem::EndFrame(World&) {
    // Over on the game clock: whatever is left of the sound plays out on its own.
    const auto over = [](const AudioSource& source) {
        // Requires the Playing state because IsPlaying is false for a paused source too, and that
        // one must keep its channel.
        return source.state_ == AudioSource::State::Playing && !source.IsPlaying();
    };
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        // Skips channels without an owner; a raw target whose Get gives nullptr belongs to a
        // source that no longer exists.
        if (!owners_[i].RawTarget()) continue;
        AudioSource* source = owners_[i].Get();
        if (!source) {
            // Gone without stopping (it cannot normally): silence what it left behind.
            Mix_HaltChannel(static_cast<int>(i));
            owners_[i] = nullptr;
        } else if (over(*source)) {
            // The channel may soon sound for another source, so this one must forget the number,
            // or a later Stop or SetVolume would reach the wrong sound.
            source->channel_ = kNoChannel;
            owners_[i] = nullptr;
        }
    }
    if (open_ && Mix_MasterVolume(-1) != streamMaster_) ApplyStreamVolume();
    if (streamOwner_.RawTarget()) {
        AudioSource* source = streamOwner_.Get();
        if (!source) {
            Mix_HaltMusic();
            streamOwner_ = nullptr;
        } else if (over(*source)) {
            source->channel_ = kNoChannel;
            streamOwner_ = nullptr;
        }
    }
}

void AudioSystem::CollectUnused(World&) {
    // Clips still held by a source survive this, even when the source is stopped.
    library_.DropUnused();
}

}  // namespace engine
