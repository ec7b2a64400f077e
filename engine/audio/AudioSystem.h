#pragma once
// The world system behind audio sources: opens the sound device through SDL_mixer at the clips'
// own rate (44100 Hz stereo: nothing is resampled as it plays), owns the clip library and hands
// mixer channels to the sources that sound. Long music streams through the mixer's one music
// stream; the source that started it last holds it (one piece of music sounds at a time).
//
// Without a device (no sound card, no audio driver, or asked for none) the game runs silent: one
// log line, and sources still play on the game clock, so nothing that asks IsPlaying can tell.
// SDL_AUDIODRIVER=dummy opens a device that plays nothing; SDL_AUDIODRIVER=disk writes the mix to
// the file named by SDL_DISKAUDIOFILE. Only one world at a time holds the device; another one
// opened meanwhile runs silent.
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace engine {

class AudioClip;
class AudioSource;

struct AudioSettings {
    /// Folders clips are looked up in, in order; add the folder generated sounds are written to.
    std::vector<std::filesystem::path> folders{std::filesystem::path(YAMAKAZE_ASSETS_DIR) / "audio"};
    /// false: run silent without touching SDL audio (tools, tests).
    bool openDevice = true;
    /// The mixer's rate: that of the clips (the synthesiser writes 44100 Hz), so that none is
    /// converted. The device is asked for exactly this rate.
    int frequency = 44100;
    /// Ogg clips longer than this many seconds stream from their files as they play instead of
    /// being decoded whole when loaded (the music).
    double streamSeconds = 10;
    /// Mixer channels opened at first; more are added while every one is busy, up to 256.
    int channels = 32;
};

class AudioSystem final : public WorldSystem {
public:
    /// Add once per world at set-up: world.AddSystem<AudioSystem>(settings).
    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// True when no device is open: sources play on the game clock only.
    bool IsSilent() const { return !open_; }
    AudioLibrary& Library() { return library_; }
    /// A late clip's file has arrived (AudioLibrary::ExpectLate): the library finds it now, and the
    /// sources that were asked to play it start.
    void ClipArrived(std::string_view name);

    /// Releases the channels of sources whose clip has ended on the game clock; carries the mixer's
    /// master volume (which SDL_mixer applies to channels only) over to the music stream.
    void EndFrame(World& world) override;
    /// Forgets clips no audio source holds.
    void CollectUnused(World& world) override;

private:
    friend class AudioSource;

    static constexpr int kNoChannel = -1;
    static constexpr int kStreamChannel = -2;  // the mixer's music stream

    static bool Open(const AudioSettings& settings);
    // Starts `clip` for `source` on a free channel, or on the music stream for a streamed clip
    // (kStreamChannel); kNoChannel when silent or no channel is free.
    int StartChannel(AudioSource& source, const AudioClip& clip, bool loop, float volume);
    void WaitForClip(AudioSource& source);
    void HaltChannel(int channel);
    void SetChannelVolume(int channel, float volume);
    void PauseChannel(int channel, bool paused);
    int FreeChannel();
    // The music stream's volume: its source's times the mixer's master volume.
    void ApplyStreamVolume();

    AudioSettings settings_;
    bool open_ = false;
    AudioLibrary library_;
    std::vector<Handle<AudioSource>> owners_;   // per mixer channel: the source sounding on it
    Handle<AudioSource> streamOwner_;           // the source sounding on the music stream
    std::vector<Handle<AudioSource>> waiting_;  // sources asked to play a clip still to arrive
    bool warnedStreamTaken_ = false;
    float streamVolume_ = 1;  // the volume of the source on the music stream
    int streamMaster_ = -1;   // the master volume last carried over to the music stream
    bool warnedFull_ = false;
};

}  // namespace engine
