#pragma once
// Opening a save store from outside the game: the device database of a data folder and its key
// material, loaded without ever changing the key folder. At start-up the game acts on key trouble
// (it sets the store aside and makes fresh key files); a tool that did the same would silently lose
// the player's values, so the key files are only read (SaveStore::UseKeyFiles) and a missing or
// damaged one is reported instead.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/DeviceStore.h"
#include "engine/prefs/SaveStore.h"

namespace savetool {

/// A private folder (owner-only) that is removed with everything in it when this goes.
class ScratchDir {
public:
    /// Made inside `preferred` when that folder takes it, else in the system's temporary folder.
    explicit ScratchDir(const std::filesystem::path& preferred);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    bool Ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

struct OpenedStore {
    std::unique_ptr<engine::DeviceStore> device;
    std::unique_ptr<engine::SaveStore> save;
    /// True when every key file was there and whole, so a value that fails verification was changed.
    bool keysIntact = false;
    /// What is wrong with the key folder when they are not.
    std::string keyProblem;
    /// Which key files are missing, damaged or unreadable.
    engine::SaveStore::KeyFileCheck keyCheck;
};

/// Loads the key material of `names` from `keyDir` into a save store over `device`; `keyDir` is
/// only read, and the store is never set aside.
OpenedStore LoadKeys(std::unique_ptr<engine::DeviceStore> device, const std::filesystem::path& keyDir,
                     const std::vector<std::string>& names);

/// "ok", or the first problem SQLite's integrity check finds in the database at `path` (opened
/// read-only; its write-ahead log is read too). Empty when it cannot be opened at all.
std::string IntegrityCheck(const std::filesystem::path& path, std::string& openError);

/// Copies the database at `from` (read-only, with its write-ahead log) to a new file `to` through
/// SQLite's backup. Empty on success, else the problem.
std::string CopyDatabase(const std::filesystem::path& from, const std::filesystem::path& to);

/// The records that can still be read from a damaged store at `path` (read-only): its key-value
/// table scanned forwards and backwards up to the damage. Verification decides which can be trusted.
std::vector<std::pair<std::string, std::string>> SalvageRecords(const std::filesystem::path& path);

}  // namespace savetool
