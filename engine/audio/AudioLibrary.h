#pragma once
// The audio clips of a run, loaded once by name from a list of folders.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioLibrary {
public:
    /// Clips are looked up in `folders` in order; with `decode` their samples are loaded (or, for
    /// long Ogg clips, their streams opened) for an open mixer, otherwise only their lengths are
    /// measured.
    AudioLibrary(std::vector<std::filesystem::path> folders, bool decode);
    AudioLibrary(std::vector<std::filesystem::path> folders, AudioClip::Mode mode);

    /// The clip called `name`: <folder>/<name>.wav or <folder>/<name>.ogg (or <name> itself when it
    /// has one of those extensions) in the first folder that has it; loaded on first use. nullptr
    /// when there is none or it cannot be read: that is logged once per name.
    std::shared_ptr<const AudioClip> Get(std::string_view name);
    /// Adds a folder searched after the others (the folder generated sounds are written to).
    void AddFolder(std::filesystem::path folder);
    const std::vector<std::filesystem::path>& Folders() const { return folders_; }

    /// A clip whose file is on its way (the browser build fetches its music after the game has
    /// started): until Arrived, asking for it gives nullptr without a word. Names are compared
    /// without their extension.
    void ExpectLate(std::string_view name);
    /// Its file is there now: the next Get loads it.
    void Arrived(std::string_view name);
    bool IsLate(std::string_view name) const;

    /// Clips loaded now.
    std::size_t Count() const { return clips_.size(); }
    /// Forgets the clips nothing else holds; they load again when asked for. Returns how many.
    std::size_t DropUnused();
    /// Frees every clip's samples (before the mixer closes); the clips keep their lengths.
    void ReleaseSamples();

private:
    std::filesystem::path Locate(std::string_view name) const;

    std::vector<std::filesystem::path> folders_;
    AudioClip::Mode mode_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::set<std::string, std::less<>> failed_;  // names already reported missing or broken
    std::set<std::string, std::less<>> late_;    // names (without extension) still to arrive
};

}  // namespace engine
