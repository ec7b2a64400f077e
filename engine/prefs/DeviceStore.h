#pragma once
// The device store: one SQLite database of key -> bytes in WAL mode with synchronous=NORMAL.
//
// Writes are kept pending in memory and reach the database together, in one transaction, when
// Commit() runs: the game commits once at the end of each frame (SaveCommitSystem), so a frame
// that writes ten values costs one commit and none per value. Reads see the pending writes. A
// committed transaction survives a crash of the game (SIGKILL included): it is in the -wal file.
// Flush() commits and then checkpoints with a sync of the -wal and database files, so what was
// written also survives a power loss; between flushes a power loss may take the last commits
// back, never half of one, and never leaves a damaged store. A commit that fails is logged as an
// error and its values stay pending for the next one.
//
// Opening never destroys anything. A store that another program has locked is tried a few times
// and then left alone (the run keeps its values in memory); only a file that SQLite itself reports
// as damaged (SQLITE_CORRUPT, SQLITE_NOTADB or a failing quick_check) is set aside, with its -wal
// and -shm files, in "<folder>/set-aside/<UTC yyyymmdd-hhmmss>-<reason>[-n]/" (see SaveStatus.h);
// a read-only folder or file is opened read-only. Status() says which.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/SaveStatus.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct DeviceStoreOptions {
    /// How long one attempt waits for another program's lock, in milliseconds. Usually 2000.
    int busyTimeoutMs = 2000;
    /// Attempts at opening a locked store before the run goes on without it. Usually 3.
    int openAttempts = 3;
    /// The key folder whose files are copied beside a damaged store when it is set aside (the
    /// live files stay: they still sign the fresh store); empty copies none.
    std::filesystem::path keyDir;
};

class DeviceStore {
public:
    /// Opens or creates the database at `path` (its folder is created). Never throws and never
    /// deletes a file; what happened is in Status() and said in one log line.
    explicit DeviceStore(std::filesystem::path path, DeviceStoreOptions options = {});
    struct MemoryOnly {};
    /// A store that lives in memory for this run only.
    explicit DeviceStore(MemoryOnly);
    ~DeviceStore();
    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;

    /// The value under `key`, the pending writes included.
    std::optional<std::string> Get(std::string_view key) const;
    /// Keeps the value to be written at the next Commit (a read sees it at once). False when the
    /// store cannot take writes: a read-only store refuses every write, saying so once.
    bool Set(std::string_view key, std::string_view value);
    /// Removes the value at the next Commit (reads miss it at once).
    bool Erase(std::string_view key);
    /// Stores all the values and commits them now, with whatever is pending, in one transaction
    /// (after removing every entry when `replaceAll`): all of them are committed when the call
    /// returns true. On false (logged) none of them is, and they are not kept pending either; what
    /// was pending before the call still is.
    bool SetAll(const std::vector<std::pair<std::string, std::string>>& values, bool replaceAll);
    /// Removes every entry and commits now, as SetAll with no values and `replaceAll` (an empty store
    /// with nothing pending has nothing to erase: no commit).
    bool EraseAll() { return SetAll({}, true); }

    /// Writes every pending change in one transaction. True when it was committed (or nothing was
    /// pending); false when the device failed: the error is logged, the changes stay pending and the
    /// next Commit tries again. Once committed, the changes survive a crash of the process.
    bool Commit();
    /// Commits what is pending, then moves every commit into the main database file (a WAL
    /// checkpoint: the -wal file synced, copied, the database file synced): once it returns true,
    /// what was written also survives a power loss. False when the commit failed (logged; the
    /// changes stay pending). When another program reads the store past the busy timeout the
    /// checkpoint cannot end: that is logged, the commit stands and the next flush tries again.
    bool Flush();
    /// True while changes wait for a Commit.
    bool HasPending() const { return !pending_.empty() || pendingWipe_; }
    /// Commits that failed in a row (0 after a successful one).
    int FailedCommits() const { return failedCommits_; }
    /// Transactions committed on the database file so far (by Commit, Flush, SetAll, EraseAll).
    long Commits() const { return commits_; }

    /// Copies the whole database, committed first, to "<folder>/backups/<name>-<n>.sqlite" (the next
    /// free n) and keeps the newest `keep` copies there. Returns the copy's path, or empty (and a
    /// log line) when it could not be made or the pending changes could not be committed. A store
    /// that lives in memory has nothing to copy.
    std::filesystem::path BackUp(int keep = 5);
    /// Every key, the pending writes included, in byte order.
    std::vector<std::string> Keys() const;

    /// How to treat the key folder when the store is set aside.
    enum class KeyFiles { Leave, Copy, Move };
    /// Moves the database with its -wal and -shm files, as they are, into a new set-aside folder
    /// named with `reason` (with the key folder `keyDir` moved or copied in as "keys/", and a
    /// README.txt that says `what` happened and how to bring it back), then starts a fresh empty
    /// store; changes still pending are committed into that one. Returns the folder, or empty when
    /// nothing could be moved (the store then lives in memory and the files stay where they were).
    /// Status() says what happened; one log line.
    std::filesystem::path SetAside(std::string_view reason, std::string_view what,
                                   const std::filesystem::path& keyDir, KeyFiles keys);

    const std::filesystem::path& Path() const { return path_; }
    /// True when the store could not use its file and keeps values in memory only.
    bool InMemory() const { return inMemory_; }
    /// True when the file is read but never written.
    bool ReadOnly() const { return readOnly_; }
    /// The set-aside folder that a broken file was moved to on opening, if it was.
    const std::filesystem::path& MovedAside() const { return movedAside_; }
    const SaveStatus& Status() const { return status_; }
    /// From now on the files are left exactly as they are when the store closes (no checkpoint of
    /// the -wal file), for a run that does not use this store.
    void LeaveUntouched() { leaveUntouched_ = true; }

private:
    enum class Outcome { Ok, Busy, Damaged, CannotWrite, Failed };
    enum class Mode { ReadWrite, ReadOnly, Immutable };
    Outcome TryOpen(Mode mode, std::string& detail);
    void OpenReadOnly();
    void StartInMemory(SaveStatus::State state, std::string message);
    /// Closes the connection; `keepWal` leaves the -wal file as it is (no checkpoint on close).
    void Close(bool keepWal = false);
    bool Exec(const char* sql);
    bool Prepare();
    bool RefuseWrite() const;
    /// Runs `body` between BEGIN IMMEDIATE and COMMIT; on any failure the transaction is rolled back
    /// and `error` says why.
    bool InTransaction(const std::function<bool()>& body, std::string& error);
    bool WritePending();

    std::filesystem::path path_;
    DeviceStoreOptions options_;
    std::filesystem::path movedAside_;
    SaveStatus status_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    bool inMemory_ = false;
    bool readOnly_ = false;
    bool leaveUntouched_ = false;
    mutable bool refusalSaid_ = false;
    /// Changes waiting for the next commit: a value, or nullopt for a removal.
    std::map<std::string, std::optional<std::string>, std::less<>> pending_;
    /// Every entry of the database goes first at the next commit (EraseAll, SetAll replacing).
    bool pendingWipe_ = false;
    int failedCommits_ = 0;
    long commits_ = 0;
};

}  // namespace engine
