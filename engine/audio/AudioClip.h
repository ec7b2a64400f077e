#pragma once
// A sound loaded from a file: its name, its length, and its samples when a device is open.
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Reads a WAV or Ogg Vorbis file. With `decode` (an open mixer) the samples are decoded into
    /// memory in the mixer's format; without it only the length is measured. Throws LoadError
    /// naming the file and what is wrong with it.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name, bool decode);

    /// The name sources and scene files know it by ("BGM00"): the file name without extension.
    const std::string& Name() const { return name_; }
    /// Length in seconds at normal speed.
    double Duration() const { return duration_; }
    /// The decoded samples, or nullptr when there are none (no device, or released at shutdown).
    Mix_Chunk* Chunk() const { return chunk_; }
    /// Frees the samples while the mixer is still open; name and length stay.
    void ReleaseSamples();

private:
    AudioClip(std::string name, double duration, Mix_Chunk* chunk)
        : name_(std::move(name)), duration_(duration), chunk_(chunk) {}

    std::string name_;
    double duration_ = 0;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace engine
