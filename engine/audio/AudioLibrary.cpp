/*
 * Finds clips by name in a list of folders, loads each on first request and shares it from a map.
 * Get tries the map, then the list of known failures, then the disk; a name that fails is
 * remembered so that it is neither searched nor logged again. ExpectLate, Arrived and AddFolder
 * clear such failures when a file may yet turn up. DropUnused and ReleaseSamples give memory back.
 */
#include "engine/audio/AudioLibrary.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kExtensions[] = {".wav", ".ogg"};

// Other dots do not count: "step.01" has the extension ".01", so Locate still appends .wav and
// .ogg to it.
bool HasClipExtension(std::string_view name) {
    const std::string ext = fs::path(name).extension().string();
    for (const char* e : kExtensions) {
        if (ext == e) return true;
    }
    return false;
}
}  // namespace

AudioLibrary::AudioLibrary(std::vector<fs::path> folders, bool decode)
    : AudioLibrary(std::move(folders), AudioClip::Mode{.decode = decode}) {}

AudioLibrary::AudioLibrary(std::vector<fs::path> folders, AudioClip::Mode mode)
    : folders_(std::move(folders)), mode_(mode) {}

void AudioLibrary::AddFolder(fs::path folder) {
    folders_.push_back(std::move(folder));
    failed_.clear();  // a name missing so far may be in the new folder
}

// Folder order outranks extension order: a .ogg in the first folder beats a .wav in the second,
// while within one folder .wav wins. Filesystem errors go to ec, so an unreadable folder counts as
// not having the file.
fs::path AudioLibrary::Locate(std::string_view name) const {
    std::error_code ec;
    for (const auto& folder : folders_) {
        if (HasClipExtension(name)) {
            if (fs::is_regular_file(folder / name, ec)) return folder / name;
            continue;
        }
        for (const char* ext : kExtensions) {
            fs::path candidate = folder / (std::string(name) + ext);
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return {};
}

std::shared_ptr<const AudioClip> AudioLibrary::Get(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (name.empty() || failed_.contains(name)) return nullptr;
    const fs::path file = Locate(name);
    // Lateness matters just while no file is found. The name stays out of failed_, so a later Get
    // searches again.
    if (file.empty() && IsLate(name)) return nullptr;
    if (file.empty()) {
        std::string searched;
        for (const auto& folder : folders_) searched += (searched.empty() ? "" : ", ") + folder.string();
        Log::Error("audio clip \"{}\" not found (no .wav or .ogg of that name in {})", name,
                   searched.empty() ? "any folder: none is set" : searched);
        failed_.emplace(name);
        return nullptr;
    }
    try {
        auto clip = AudioClip::Load(file, fs::path(name).stem().string(), mode_);
        clips_.emplace(std::string(name), clip);
        return clip;
    } catch (const LoadError& e) {
        Log::Error("{}", e.what());
        failed_.emplace(name);
        return nullptr;
    }
}

void AudioLibrary::ExpectLate(std::string_view name) {
    std::string stem = fs::path(name).stem().string();
    // failed_ holds names as they were asked for, with or without extension, so both forms are
    // cleared.
    failed_.erase(stem);
    failed_.erase(std::string(name));
    late_.insert(std::move(stem));
}

void AudioLibrary::Arrived(std::string_view name) {
    const std::string stem = fs::path(name).stem().string();
    late_.erase(stem);
    failed_.erase(stem);
    failed_.erase(std::string(name));
}

bool AudioLibrary::IsLate(std::string_view name) const {
    return late_.contains(fs::path(name).stem().string());
}

std::size_t AudioLibrary::DropUnused() {
    // A count of 1 means the map is the sole holder; a source that has resolved its clip keeps it
    // loaded.
    return std::erase_if(clips_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void AudioLibrary::ReleaseSamples() {
    for (auto& [name, clip] : clips_) clip->ReleaseSamples();
}

}  // namespace engine
