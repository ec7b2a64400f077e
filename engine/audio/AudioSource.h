#pragma once
// A sound on an object: plays one clip at a volume, once or looping.
//
// Playback follows the game clock: a source reads as playing for the clip's length in game time
// after Play (for ever when looping), so a paused game (time scale 0) keeps its sources playing and
// a run with no sound device behaves like one with a device. The sound itself goes to a mixer
// channel of the world's AudioSystem when a device is open.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource final : public Component {
public:
    bool loop = false;        ///< read when playback starts: Play again to apply a change
    bool playOnAwake = true;  ///< plays each time the source becomes enabled and active
    static void Reflect(Reflector<AudioSource>& r);

    void OnEnable() override;
    void OnDisable() override;

    /// The clip's name as set (a file name below the audio folders, without extension); "" = none.
    const std::string& ClipName() const { return clip_; }
    /// The clip, loaded on first use; nullptr when there is none, it is missing or the source is in
    /// no world with an AudioSystem.
    const AudioClip* Clip();
    /// Changes the clip by name; stops the source.
    void SetClip(std::string name);

    /// Volume from 0 (silent) to 1 (full); values outside are clamped.
    float Volume() const;
    void SetVolume(float volume);

    /// Plays the clip from its start (again, if it was playing). Does nothing on an inactive or
    /// disabled source, or without a clip (a missing clip is logged once by the library). A clip
    /// still on its way (AudioLibrary::ExpectLate) starts when it arrives, unless the source was
    /// stopped, disabled or given another clip meanwhile.
    void Play();
    /// Whether Play waits for the clip to arrive.
    bool IsWaitingForClip() const { return waitingForClip_; }
    void Stop();
    /// Holds playback where it is (IsPlaying reads false) until UnPause.
    void Pause();
    void UnPause();
    /// True from Play until the clip's length has passed in game time (always while looping),
    /// unless stopped or paused.
    bool IsPlaying() const;
    bool IsPaused() const { return state_ == State::Paused; }
    /// Seconds of the clip played so far (wrapped while looping); 0 when stopped.
    float Time() const;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    std::string clip_;
    float volume_ = 1;

    AudioSystem* System() const;
    double Now() const;
    void ReleaseChannel();

    std::shared_ptr<const AudioClip> loaded_;  // the clip named by clip_, once resolved
    State state_ = State::Stopped;
    bool looping_ = false;  // loop as it was when playback started
    bool waitingForClip_ = false;
    double startedAt_ = 0;  // game time at which the clip's start was (shifted by pauses)
    double pausedAt_ = 0;
    int channel_ = -1;  // mixer channel (or the music stream's) while sounding, -1 otherwise
};

}  // namespace engine
