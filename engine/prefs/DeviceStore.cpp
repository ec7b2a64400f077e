/*
 * Keeps string keys and byte values in one SQLite table, with changes gathered in memory first.
 * Set and Erase only fill pending_; Commit writes it in one transaction, and Get and Keys lay it
 * over the table so callers see their own changes at once. Opening runs through TryOpen, whose
 * outcome decides between normal use, a read-only store, a fresh store after SetAside, and a store
 * in memory that lasts for this run. The flags inMemory_ and readOnly_ record that choice, and
 * later calls test them. Flush and BackUp commit first, then work on what the database holds.
 */
#include "engine/prefs/DeviceStore.h"

#include <sqlite3.h>
#include <unistd.h>
#if YAMAKAZE_WEB
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The browser build's files live in memory: each commit is copied to the browser's storage
// (IndexedDB) by the page, which starts a copy after the frame and runs one at a time.
#if YAMAKAZE_WEB
EM_JS(void, PersistToBrowserStorage, (), {
    if (Module.yamakazePersist) Module.yamakazePersist();
});
#else
// Outside the browser SQLite writes to real files, so a commit needs no further copy.
void PersistToBrowserStorage() {}
#endif
// Run at each writable open, so it must do nothing when the table is already there. The prepared
// statements compile against this table, so it has to exist before Prepare.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";

// A bare file name has an empty parent path, which access() would reject, so "save.sqlite" yields
// "." instead.
fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// False for a missing path too, so a caller must check separately whether the file exists before
// reading this as "write-protected".
bool Writable(const fs::path& p) {
    return ::access(p.c_str(), W_OK) == 0;
}

// A file name as an SQLite URI path: everything but unreserved characters and '/' escaped, so a
// '?' or '#' in a folder name stays part of the name.
std::string UriPath(const fs::path& file) {
    // Each escaped byte becomes '%' and two hex digits, high half first: a space (0x20) gives
    // "%20". Bytes are taken as unsigned, since a negative char would break both isalnum and the
    // index into kHex.
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The formatted text must fit in 32 bytes with its terminator, because strftime leaves the buffer
// undefined otherwise. The longest format used here gives 23 characters.
std::string UtcStamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// Appends to the whole file name rather than replacing the extension, because SQLite names its
// side files that way: "save.sqlite" has "save.sqlite-wal".
fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// A new, empty folder "<data>/set-aside/<UTC stamp>-<reason>[-n]", or empty when none can be made.
fs::path NewSetAsideFolder(const fs::path& dataDir, std::string_view reason) {
    std::error_code ec;
    const fs::path parent = dataDir / "set-aside";
    fs::create_directories(parent, ec);
    const std::string base = UtcStamp("%Y%m%d-%H%M%S") + "-" + std::string(reason);
    // The first try has no number, so a second folder with the same stamp and reason ends in "-2".
    for (int n = 1; n < 1000; ++n) {
        const fs::path folder = parent / (n == 1 ? base : base + "-" + std::to_string(n));
        // create_directory returns false without an error when the folder already exists, which
        // moves on to the next number. A real error ends the search, since another name would
        // hardly help.
        if (fs::create_directory(folder, ec)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
            return folder;
        }
        if (ec) return {};
    }
    return {};
}

// Copies the files of one folder level and limits the copies to their owner. An unreadable source
// skips the loop with ec set, so it is reported as a failure.
bool CopyKeyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return true;  // nothing to copy
    fs::create_directory(to, ec);
    if (ec) return false;
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::replace, ec);
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        const fs::path copy = to / entry.path().filename();
        // The copy stands before "&& ok" so that the remaining files are still tried after one has
        // failed.
        ok = fs::copy_file(entry.path(), copy, ec) && ok;
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    }
    return ok && !ec;
}

// keysInside must tell what really happened to the key files, as it picks the instructions for
// restoring: with keys/ present the import needs no --keys, otherwise the player has to name the
// folder.
void WriteReadme(const fs::path& folder, const fs::path& db, std::string_view what, bool keysInside) {
    const std::string dbName = db.filename().string();
    std::ofstream out(folder / "README.txt");
    out << "Yamakaze set this save data aside on " << UtcStamp("%Y-%m-%d %H:%M:%S UTC") << ".\n\n"
        << "What happened: the save data in " << db.string() << " could not be used: " << what << ".\n\n"
        << "Nothing in here was changed: " << dbName << " is the save store as it was, with " << dbName
        << "-wal and " << dbName << "-shm when they were there";
    if (keysInside) out << ", and keys/ holds the key files that signed it";
    out << ".\nThe game started again with a fresh store.\n\n"
        << "To bring this save data back, close the game and run:\n\n"
        << "    yamakaze-save import --from \"" << folder.string() << "\"\n\n"
        << (keysInside
                ? "(add --keys DIR to check it with the key files in DIR instead of keys/).\n"
                : "Its key files are not in here: add --keys DIR, the folder of the key files that signed "
                  "it\n(the data folder's keys/ unless they were set aside since).\n")
        << "Keep the files of this folder together: the -wal file may hold the latest progress.\n";
}
}  // namespace

// Tests write access before SQLite touches anything, then tries to open for writing. Only a
// damaged store is moved aside; a busy or failing one stays in place, because its data may be
// perfectly good, and the run continues in memory.
DeviceStore::DeviceStore(fs::path path, DeviceStoreOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    const bool exists = fs::exists(path_, ec);
    if (!Writable(FolderOf(path_)) || (exists && !Writable(path_))) {
        OpenReadOnly();
        return;
    }

    std::string detail;
    Outcome outcome = Outcome::Failed;
    // At least one attempt is made, even when the option is zero or negative.
    const int attempts = std::max(options_.openAttempts, 1);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        outcome = TryOpen(Mode::ReadWrite, detail);
        // Only a lock is worth another try; the other outcomes would come out the same. Each
        // attempt already waits up to the busy timeout inside SQLite, so the loop has no sleep of
        // its own.
        if (outcome != Outcome::Busy) break;
        Close(true);
        if (attempt < attempts) {
            Log::Warning("the save store {} is locked by another program; trying again ({} of {})",
                         path_.string(), attempt + 1, attempts);
        }
    }
    switch (outcome) {
        case Outcome::Ok:
            return;
        case Outcome::Busy:
            StartInMemory(SaveStatus::State::Busy,
                          fmt::format("the save store {} stays locked by another program: it is left as it "
                                      "is and progress of this run will not be kept",
                                      path_.string()));
            return;
        case Outcome::Damaged:
            Close(true);
            // The key files are copied, not moved, so the fresh store can go on using the same
            // keys.
            SetAside("damaged", fmt::format("SQLite reports it as damaged: {}", detail), options_.keyDir,
                     KeyFiles::Copy);
            return;
        case Outcome::CannotWrite:
            Close(true);
            OpenReadOnly();
            return;
        case Outcome::Failed:
            StartInMemory(SaveStatus::State::Unavailable,
                          fmt::format("cannot open the save store {} ({}): it is left as it is and progress "
                                      "of this run will not be kept",
                                      path_.string(), detail));
            return;
    }
}

// A store without a file from the start: the table is made before Prepare, whose statements name
// it.
DeviceStore::DeviceStore(MemoryOnly) : path_(":memory:") {
    inMemory_ = true;
    sqlite3_open(":memory:", &db_);
    Exec(kSchema);
    Prepare();
}

// Makes a last attempt to write pending changes. With leaveUntouched_ set it skips that and also
// keeps the -wal file, so closing does not alter the files.
DeviceStore::~DeviceStore() {
    if (!leaveUntouched_ && HasPending() && !Commit())
        Log::Error("the save store {} closes with changes of this run that could not be written",
                   path_.string());
    Close(leaveUntouched_);
}

// Opens path_ in the given mode and sorts a failure into an outcome the callers can act on, with
// the reason in detail. A failure can leave the connection open; the next TryOpen, Close or
// StartInMemory releases it.
DeviceStore::Outcome DeviceStore::TryOpen(Mode mode, std::string& detail) {
    Close(true);
    readOnly_ = mode != Mode::ReadWrite;
    const auto classify = [&](int code) {
        // sqlite3_open_v2 usually hands back a connection even when it fails, and its message is
        // more exact than the general text for the code.
        detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        // The low byte of an extended code is its primary code: SQLITE_BUSY_RECOVERY is 261, and
        // 261 & 0xff gives 5, SQLITE_BUSY.
        switch (code & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return Outcome::Busy;
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
                return Outcome::Damaged;
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
            case SQLITE_AUTH:
                return Outcome::CannotWrite;
            default:
                return Outcome::Failed;
        }
    };
    int flags = SQLITE_OPEN_FULLMUTEX;
    std::string name = path_.string();
    if (mode == Mode::ReadWrite) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        // Immutable tells SQLite that nobody changes the file, so it uses no locks and ignores a
        // -wal file; commits still waiting there are not seen. That is why mode=ro is tried first.
        name = "file:" + UriPath(path_) + (mode == Mode::Immutable ? "?immutable=1" : "?mode=ro");
    }
    const int opened = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (opened != SQLITE_OK) return classify(opened);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    if (mode == Mode::ReadWrite) {
        // In the browser the files are in memory, and no other process opens them: the WAL index
        // is kept in the connection's own memory instead of a shared-memory file.
        if (kWebBuild && !Exec("PRAGMA locking_mode=EXCLUSIVE;"))
            return classify(sqlite3_extended_errcode(db_));
        if (!Exec("PRAGMA synchronous=NORMAL;") || !Exec("PRAGMA journal_mode=WAL;") || !Exec(kSchema))
            return classify(sqlite3_extended_errcode(db_));
        // SQLite may quietly open a file read-only when the system refuses write access, even
        // though READWRITE was asked for.
        if (sqlite3_db_readonly(db_, "main") == 1) return Outcome::CannotWrite;
    }
    // A truncated or damaged file can open and then fail on reads: check it now.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return classify(sqlite3_extended_errcode(db_));
    const int stepped = sqlite3_step(check);
    // One row is enough: a sound database gives the single row "ok", a damaged one a description
    // of the first problem. The text is copied here because finalizing the statement frees it.
    std::string verdict = stepped == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : "";
    sqlite3_finalize(check);
    if (stepped != SQLITE_ROW) return classify(sqlite3_extended_errcode(db_));
    if (verdict != "ok") {
        detail = "quick_check: " + verdict;
        return Outcome::Damaged;
    }
    // The read-only modes do not create the table, so a file without kv passes the check above and
    // fails here.
    if (!Prepare()) return classify(sqlite3_extended_errcode(db_));
    return Outcome::Ok;
}

// Shows existing progress without allowing changes. When the store is missing or unreadable it
// falls back to memory, which does accept changes for the run.
void DeviceStore::OpenReadOnly() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        StartInMemory(SaveStatus::State::ReadOnly,
                      fmt::format("the data folder {} cannot be written and holds no save store: progress of "
                                  "this run will not be kept",
                                  FolderOf(path_).string()));
        return;
    }
    std::string detail;
    Outcome outcome = TryOpen(Mode::ReadOnly, detail);
    // A WAL store in a folder where the -shm file cannot be made opens only as an unchanging file.
    if (outcome == Outcome::CannotWrite) outcome = TryOpen(Mode::Immutable, detail);
    if (outcome == Outcome::Ok) {
        status_.state = SaveStatus::State::ReadOnly;
        status_.message = fmt::format(
            "the save store {} cannot be written (read-only): progress is shown but changes will not be kept",
            path_.string());
        Log::Warning("{}", status_.message);
        return;
    }
    StartInMemory(outcome == Outcome::Busy ? SaveStatus::State::Busy : SaveStatus::State::Unavailable,
                  fmt::format("cannot read the save store {} ({}): it is left as it is and progress of this "
                              "run will not be kept",
                              path_.string(), detail));
}

// The fallback shared by the failed openings. It clears readOnly_ so that Set and Erase work
// again, and leaves pending_ alone, so changes not yet committed go into the memory store at the
// next Commit.
void DeviceStore::StartInMemory(SaveStatus::State state, std::string message) {
    Close(true);
    inMemory_ = true;
    readOnly_ = false;
    status_ = {};
    status_.state = state;
    status_.message = std::move(message);
    if (state == SaveStatus::State::Unavailable)
        Log::Error("{}", status_.message);
    else
        Log::Warning("{}", status_.message);
    sqlite3_open(":memory:", &db_);
    Exec(kSchema);
    Prepare();
}

// Moves the unusable store into its own folder, then opens a fresh one at the same path. Returns
// the folder, also when the fresh store could not be made, or an empty path when nothing was
// moved.
fs::path DeviceStore::SetAside(std::string_view reason, std::string_view what, const fs::path& keyDir,
                               KeyFiles keys) {
    if (inMemory_ || readOnly_) return {};
    Close(true);  // the -wal file is moved as it is, never folded in or deleted
    std::error_code ec;
    const fs::path folder = NewSetAsideFolder(FolderOf(path_), reason);
    bool moved = false;
    if (!folder.empty()) {
        // The database file goes first: if this rename fails nothing has moved yet, and the still
        // empty folder can be removed again.
        fs::rename(path_, folder / path_.filename(), ec);
        moved = !ec;
    }
    if (!moved) {
        fs::remove(folder, ec);
        StartInMemory(
            SaveStatus::State::Unavailable,
            fmt::format("the save data in {} cannot be used ({}) and could not be moved aside: it is "
                        "left as it is and progress of this run will not be kept",
                        path_.string(), what));
        return {};
    }
    // The side files get the same new base name as the database, since SQLite finds a -wal file by
    // name only.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = WithSuffix(path_, suffix);
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, WithSuffix(folder / path_.filename(), suffix), ec);
        if (ec) Log::Error("cannot move {} to {}: {}", side.string(), folder.string(), ec.message());
    }
    bool keysInside = false;
    // Losing the key files is logged but does not stop the move; the README then tells the player
    // to supply them.
    if (keys != KeyFiles::Leave && !keyDir.empty() && fs::exists(keyDir, ec)) {
        if (keys == KeyFiles::Move) {
            fs::rename(keyDir, folder / "keys", ec);
            keysInside = !ec;
        } else {
            keysInside = CopyKeyFolder(keyDir, folder / "keys");
        }
        if (!keysInside)
            Log::Error("cannot keep the key files of {} in {}", keyDir.string(), folder.string());
    }
    WriteReadme(folder, path_, what, keysInside);
    // Recorded before the fresh store is tried, so the place of the old data is known even if that
    // fails.
    movedAside_ = folder;

    std::string detail;
    if (TryOpen(Mode::ReadWrite, detail) != Outcome::Ok) {
        StartInMemory(SaveStatus::State::Unavailable,
                      fmt::format("the save data in {} was moved to {}, but no fresh store can be made ({}): "
                                  "progress of this run will not be kept",
                                  path_.string(), folder.string(), detail));
        return folder;
    }
    status_ = {};
    status_.state = SaveStatus::State::SetAside;
    status_.reason = std::string(reason);
    status_.setAside = folder;
    status_.message = fmt::format(
        "the save data in {} could not be used ({}); it was moved to {} and a fresh "
        "store was started",
        path_.string(), what, folder.string());
    Log::Error("{}", status_.message);
    return folder;
}

// Needs an open connection with the kv table. If a later statement fails, the earlier ones stay
// prepared until Close finalizes them.
bool DeviceStore::Prepare() {
    return sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &put_,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr) == SQLITE_OK;
}

// May be called at any time, also twice, since finalizing a null statement does nothing. The
// statements go before the connection, because sqlite3_close_v2 would otherwise put off the real
// closing until they are gone. pending_ is not written here.
void DeviceStore::Close(bool keepWal) {
    for (sqlite3_stmt** s : {&get_, &put_, &erase_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        // Normally the last connection to close copies the -wal file into the database and deletes
        // it; this switch leaves both as they are.
        if (keepWal) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
}

// Drops the message text, as the connection keeps its last error: callers read it from there
// before running anything else.
bool DeviceStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    sqlite3_free(error);
    return false;
}

// Warns only once per store, however many writes are turned away.
bool DeviceStore::RefuseWrite() const {
    if (!readOnly_) return false;
    if (!refusalSaid_) {
        refusalSaid_ = true;
        Log::Warning("the save store {} is read-only: changes of this run are not kept", path_.string());
    }
    return true;
}

// A pending change wins over the table, and a pending erase holds nullopt, so the key reads as
// missing. After a pending wipe the table's rows count as gone, though they are still there until
// the commit.
std::optional<std::string> DeviceStore::Get(std::string_view key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (!get_ || pendingWipe_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(get_, 0));
        // SQLite returns a null pointer for a blob of length zero; an empty value must still
        // differ from a missing key.
        out.emplace(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    }
    // Ends the read, which would otherwise stay open and could hold back a checkpoint.
    sqlite3_reset(get_);
    return out;
}

// True means the change was accepted, not that it is on disk: only Commit writes it.
bool DeviceStore::Set(std::string_view key, std::string_view value) {
    if (!db_ || !put_ || RefuseWrite()) return false;
    pending_.insert_or_assign(std::string(key), std::string(value));
    return true;
}

// Stores a nullopt marker instead of dropping the pending entry, as the table may hold an older
// value that has to be deleted too.
bool DeviceStore::Erase(std::string_view key) {
    if (!db_ || !erase_ || RefuseWrite()) return false;
    pending_.insert_or_assign(std::string(key), std::nullopt);
    return true;
}

// Commits at once, together with whatever was already pending unless replaceAll drops it. With a=1
// pending and b=2 passed, replaceAll leaves just b in the store; without it both are written.
bool DeviceStore::SetAll(const std::vector<std::pair<std::string, std::string>>& values, bool replaceAll) {
    if (!db_ || !put_ || RefuseWrite()) return false;
    if (values.empty() && replaceAll && !HasPending() && Keys().empty()) return true;  // nothing to erase
    // All or nothing: when the commit fails, what was pending before the call is put back.
    auto before = pending_;
    const bool wipeBefore = pendingWipe_;
    if (replaceAll) {
        pending_.clear();
        pendingWipe_ = true;
    }
    // If a key occurs twice in values, the later one wins.
    for (const auto& [key, value] : values) pending_.insert_or_assign(key, value);
    if (Commit()) return true;
    pending_ = std::move(before);
    pendingWipe_ = wipeBefore;
    return false;
}

bool DeviceStore::InTransaction(const std::function<bool()>& body, std::string& error) {
    // IMMEDIATE takes the write lock up front, so a lock held by another program shows here and
    // not halfway through the rows.
    if (!Exec("BEGIN IMMEDIATE;")) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (body() && Exec("COMMIT;")) return true;
    // Read before the rollback, which would replace the connection's last error.
    error = sqlite3_errmsg(db_);
    // A failed COMMIT (busy, I/O) may leave the transaction open: end it so the next try starts clean.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK;");
    return false;
}

// Runs inside Commit's transaction. The wipe has to come first, or it would delete the rows just
// written; a false return makes InTransaction roll everything back.
bool DeviceStore::WritePending() {
    if (pendingWipe_ && !Exec("DELETE FROM kv;")) return false;
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* s = value ? put_ : erase_;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_blob(s, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        // Resetting also releases the statement when the step failed, so it does not stand in the
        // way of the rollback.
        sqlite3_reset(s);
        if (!done) return false;
    }
    return true;
}

// Pending changes are cleared only after the transaction has succeeded, so a failed commit loses
// nothing and can simply be called again.
bool DeviceStore::Commit() {
    if (!HasPending()) return true;
    std::string error = "the store is not open";
    if (db_ && put_ && erase_ && InTransaction([this] { return WritePending(); }, error)) {
        pending_.clear();
        pendingWipe_ = false;
        ++commits_;
        if (!inMemory_) PersistToBrowserStorage();
        if (failedCommits_ > 0)
            Log::Warning("the save store {} is written again after {} failed attempt(s)", path_.string(),
                         failedCommits_);
        failedCommits_ = 0;
        return true;
    }
    // Said at the first failure of a run of them and at each tenfold: a frame loop retries every frame.
    ++failedCommits_;
    // From 1000 on, every thousandth failure is logged: 2000 is, 1500 is not. A pending wipe
    // counts as one change in the message.
    if (failedCommits_ == 1 || failedCommits_ == 10 || failedCommits_ == 100 || failedCommits_ % 1000 == 0)
        Log::Error(
            "cannot write the save store {}: {}; {} change(s) are kept and tried again ({} failed "
            "attempt(s) so far)",
            path_.string(), error, pending_.size() + (pendingWipe_ ? 1 : 0), failedCommits_);
    return false;
}

// Writes a numbered copy beside the store and removes the oldest ones beyond keep. Returns the new
// file, or an empty path for a store in memory or after a failure.
fs::path DeviceStore::BackUp(int keep) {
    if (!db_ || inMemory_) return {};
    if (!Commit()) {
        Log::Error("cannot back up the save data of {}: its latest changes cannot be written",
                   path_.string());
        return {};
    }
    std::error_code ec;
    const fs::path folder = path_.parent_path() / "backups";
    fs::create_directories(folder, ec);
    const std::string stem = path_.stem().string();
    // Numbered copies: the highest number is the newest.
    std::vector<std::pair<long, fs::path>> existing;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string head = stem + "-";
        if (name.rfind(head, 0) != 0 || entry.path().extension() != ".sqlite") continue;
        // The 7 is the length of ".sqlite": "save-12.sqlite" has 14 characters, less 5 for "save-"
        // and 7 leaves "12". Names with anything but digits there are not ours to count or delete.
        const std::string number = name.substr(head.size(), name.size() - head.size() - 7);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        existing.emplace_back(std::stol(number), entry.path());
    }
    // Sorts by number, so 10 follows 9, which sorting by name would get wrong.
    std::sort(existing.begin(), existing.end());
    const long next = existing.empty() ? 1 : existing.back().first + 1;
    const fs::path copy = folder / (stem + "-" + std::to_string(next) + ".sqlite");

    sqlite3* out = nullptr;
    bool ok =
        sqlite3_open_v2(copy.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(out, "main", db_, "main");
        // Copies all pages in one step through SQLite, which includes commits still in the -wal
        // file; copying the database file alone would miss them.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // Finish stands before "&& ok" so that it runs after a failed step as well; it frees the
        // backup object.
        if (backup) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    if (out) sqlite3_close(out);
    if (!ok) {
        fs::remove(copy, ec);
        Log::Error("cannot back up the save data of {} to {}", path_.string(), copy.string());
        return {};
    }
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    existing.emplace_back(next, copy);
    // With copies 1 to 3, a new 4 and keep 3, the surplus is 1 and copy 1 goes. The minimum of 1
    // protects the copy just made.
    const auto surplus = static_cast<long>(existing.size()) - std::max(keep, 1);
    for (long i = 0; i < surplus; ++i) fs::remove(existing[static_cast<std::size_t>(i)].second, ec);
    return copy;
}

// False only when the commit fails. An incomplete checkpoint still returns true, because the
// changes are already committed.
bool DeviceStore::Flush() {
    if (!Commit()) {
        Log::Error("the save store {} could not be flushed: its latest changes are not written yet",
                   path_.string());
        return false;
    }
    if (!db_ || inMemory_ || readOnly_) return true;
    // The checkpoint syncs the -wal file, copies it into the database file and syncs that: from here
    // on a power loss cannot take the commits back. It does nothing (and syncs nothing) when every
    // commit was already copied.
    const int checkpoint = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (checkpoint != SQLITE_OK)
        Log::Warning(
            "the save store {}: the checkpoint did not run to its end ({}); what was committed is kept in "
            "its -wal file and the next flush tries again",
            path_.string(), sqlite3_errmsg(db_));
    return true;
}

// Merges the table's keys with the pending changes in a sorted set: pending values add their key,
// pending erases remove it. A pending wipe skips the table, matching what Get reports.
std::vector<std::string> DeviceStore::Keys() const {
    std::set<std::string, std::less<>> keys;
    sqlite3_stmt* s = nullptr;
    if (db_ && !pendingWipe_ &&
        sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    for (const auto& [key, value] : pending_) {
        if (value)
            keys.insert(key);
        else
            keys.erase(key);
    }
    return {keys.begin(), keys.end()};
}

}  // namespace engine
