/*
 * Runs one clip's playback on the game clock, with a mixer channel as an optional extra. Play
 * resolves the clip through the AudioSystem's library, notes the start time and asks for a
 * channel; IsPlaying and Time are then computed from the clock and the clip's length alone. Stop,
 * Pause and UnPause change the state first of all for the clock and pass the change on when a
 * channel is held. A clip still to arrive puts the source on the system's waiting list.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {
float ClampVolume(float v) {
    // std::clamp would hand NaN back unchanged, so it is turned into silence.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

AudioSystem* AudioSource::System() const {
    World* world = GetWorld();
    return world ? world->GetSystem<AudioSystem>() : nullptr;
}

double AudioSource::Now() const {
    const World* world = GetWorld();
    return world ? world->time.time : 0.0;
}

const AudioClip* AudioSource::Clip() {
    // A failed lookup leaves loaded_ empty, so the next call asks the library again.
    if (!loaded_ && !clip_.empty()) {
        if (AudioSystem* system = System()) loaded_ = system->Library().Get(clip_);
    }
    return loaded_.get();
}

void AudioSource::SetClip(std::string name) {
    // Stops while loaded_ still holds the clip that the channel is playing.
    Stop();
    clip_ = std::move(name);
    loaded_.reset();
}

float AudioSource::Volume() const {
    return ClampVolume(volume_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (channel_ != AudioSystem::kNoChannel) System()->SetChannelVolume(channel_, volume_);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("cannot play the audio source on \"{}\": it is not active and enabled",
                     GetObject().Path());
        return;
    }
    // Gives back the old channel before a new one is requested, and drops any earlier wait for a
    // clip.
    Stop();
    if (clip_.empty()) return;
    AudioSystem* system = System();
    if (!system) {
        Log::Warning("cannot play \"{}\" on \"{}\": the world has no AudioSystem", clip_, GetObject().Path());
        return;
    }
    if (!Clip()) {
        // Missing or unreadable (the library has said so), or still to arrive.
        if (system->Library().IsLate(clip_)) {
            waitingForClip_ = true;
            system->WaitForClip(*this);
        }
        return;
    }
    state_ = State::Playing;
    looping_ = loop;
    startedAt_ = Now();
    // May return kNoChannel; the source still counts as playing on the game clock.
    channel_ = system->StartChannel(*this, *loaded_, looping_, Volume());
}

void AudioSource::ReleaseChannel() {
    if (channel_ == AudioSystem::kNoChannel) return;
    if (AudioSystem* system = System()) system->HaltChannel(channel_);
    channel_ = AudioSystem::kNoChannel;
}

void AudioSource::Stop() {
    // The handle stays on the system's waiting list; the cleared flag makes ClipArrived skip it.
    waitingForClip_ = false;
    ReleaseChannel();
    state_ = State::Stopped;
}

void AudioSource::Pause() {
    // A clip that has run out is not playing even though state_ still says so, and therefore
    // cannot be paused.
    if (!IsPlaying()) return;
    state_ = State::Paused;
    pausedAt_ = Now();
    if (channel_ != AudioSystem::kNoChannel) System()->PauseChannel(channel_, true);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // Moves the start by the length of the pause: started at 10, paused at 13 and resumed at 18
    // gives 15, so 3 seconds have been played, as before the pause.
    startedAt_ += Now() - pausedAt_;
    if (channel_ != AudioSystem::kNoChannel) System()->PauseChannel(channel_, false);
}

bool AudioSource::IsPlaying() const {
    if (state_ != State::Playing || !loaded_) return false;
    return looping_ || Now() - startedAt_ < loaded_->Duration();
}

float AudioSource::Time() const {
    if (state_ == State::Stopped || !loaded_) return 0;
    const double elapsed = (state_ == State::Paused ? pausedAt_ : Now()) - startedAt_;
    const double length = loaded_->Duration();
    // A 4-second loop after 9 seconds reads 1. The length test avoids fmod by zero.
    if (looping_ && length > 0) return static_cast<float>(std::fmod(elapsed, length));
    return elapsed < length ? static_cast<float>(elapsed) : 0.0f;
}

}  // namespace engine
