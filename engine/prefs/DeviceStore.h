#pragma once
// The device store: one SQLite database of key -> bytes. Each write is its own transaction in WAL
// mode with full sync, so a write that has returned survives a crash and no value is ever half
// written. A file that is not a readable database is moved aside and a fresh store starts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class DeviceStore {
public:
    /// Opens or creates the database at `path` (its folder is created). Never throws: a broken
    /// file is renamed to "<name>.corrupt-<n>" with one log line; if even a fresh file cannot be
    /// made the store lives in memory for this run (and says so).
    explicit DeviceStore(std::filesystem::path path);
    ~DeviceStore();
    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;

    std::optional<std::string> Get(std::string_view key) const;
    /// Stores the value; durable when the call returns. False (and a log line) if the device failed.
    bool Set(std::string_view key, std::string_view value);
    bool Erase(std::string_view key);
    /// Stores all the values in one transaction (after removing every entry when `replaceAll`): all
    /// of them are durable when the call returns true, none of them when it returns false.
    bool SetAll(const std::vector<std::pair<std::string, std::string>>& values, bool replaceAll) {
        return Write(values, replaceAll);
    }
    /// Removes every entry.
    bool EraseAll();
    /// Copies the whole database to "<folder>/backups/<name>-<n>.sqlite" (the next free n) and keeps
    /// the newest `keep` copies there. Returns the copy's path, or empty (and a log line) when it
    /// could not be made. A store that lives in memory has nothing to copy.
    std::filesystem::path BackUp(int keep = 5);
    /// Moves everything written into the main database file (a WAL checkpoint).
    void Flush();
    std::vector<std::string> Keys() const;

    const std::filesystem::path& Path() const { return path_; }
    /// True when the store could not use its file and keeps values in memory only.
    bool InMemory() const { return inMemory_; }
    /// Where a broken file was moved on opening, if it was.
    const std::filesystem::path& MovedAside() const { return movedAside_; }

private:
    bool OpenFile();
    void Close();
    bool Exec(const char* sql);
    bool Write(const std::vector<std::pair<std::string, std::string>>& values, bool eraseFirst);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    bool inMemory_ = false;
};

}  // namespace engine
