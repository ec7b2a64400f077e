#pragma once
// A sound loaded from a file: its name, its length, and, when a device is open, either its samples
// (a short sound, decoded whole into a mixer chunk) or an open stream (long music, decoded by the
// mixer as it plays, so loading it costs no more than reading its headers).
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// How a clip is loaded: measured only (no mixer), or for an open mixer, where an Ogg clip
    /// longer than `streamSeconds` is opened as a stream and every other clip is decoded whole.
    struct Mode {
        bool decode = false;
        double streamSeconds = 10;
    };

    /// Reads a WAV or Ogg Vorbis file as `mode` says. The length of an Ogg clip comes from its
    /// headers in every mode, so that it reads the same with and without a device. Throws LoadError
    /// naming the file and what is wrong with it.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name, Mode mode);

    /// The name sources and scene files know it by ("BGM00"): the file name without extension.
    const std::string& Name() const { return name_; }
    /// Length in seconds at normal speed.
    double Duration() const { return duration_; }
    /// The decoded samples, or nullptr when there are none (no device, a streamed clip, or released
    /// at shutdown).
    Mix_Chunk* Chunk() const { return chunk_; }
    /// The open stream of a streamed clip, or nullptr.
    _Mix_Music* Stream() const { return stream_; }
    /// Frees the samples or closes the stream while the mixer is still open; name and length stay.
    void ReleaseSamples();

private:
    AudioClip(std::string name, double duration, Mix_Chunk* chunk, _Mix_Music* stream)
        : name_(std::move(name)), duration_(duration), chunk_(chunk), stream_(stream) {}

    std::string name_;
    double duration_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    _Mix_Music* stream_ = nullptr;
};

}  // namespace engine
