#include "engine/prefs/DeviceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
}

DeviceStore::DeviceStore(fs::path path) : path_(std::move(path)) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (OpenFile()) return;

    // The file is not a database we can use: keep it for inspection and start afresh.
    Close();
    for (int n = 1;; ++n) {
        fs::path aside = path_;
        aside += ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(path_, aside, ec);
        if (!ec) movedAside_ = aside;
        break;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = path_;
        side += suffix;
        fs::remove(side, ec);
    }
    Log::Error("the save data in {} could not be read; it was moved to {} and a fresh store was started",
               path_.string(),
               movedAside_.empty() ? std::string("(nowhere: it could not be moved)") : movedAside_.string());
    if (!movedAside_.empty() && OpenFile()) return;

    Close();
    inMemory_ = true;
    Log::Error("cannot create a save store at {}: progress of this run will not be kept", path_.string());
    sqlite3_open(":memory:", &db_);
    Exec(kSchema);
    sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &get_, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &put_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr);
}

DeviceStore::~DeviceStore() {
    Close();
}

bool DeviceStore::OpenFile() {
    if (sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=FULL;") || !Exec(kSchema))
        return false;
    // A truncated or damaged file can open and then fail on reads: check it now.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return false;
    const bool ok = sqlite3_step(check) == SQLITE_ROW &&
                    std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) return false;
    return sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &put_,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr) == SQLITE_OK;
}

void DeviceStore::Close() {
    for (sqlite3_stmt** s : {&get_, &put_, &erase_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool DeviceStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    sqlite3_free(error);
    return false;
}

std::optional<std::string> DeviceStore::Get(std::string_view key) const {
    if (!get_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(get_, 0));
        out.emplace(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    }
    sqlite3_reset(get_);
    return out;
}

bool DeviceStore::Write(const std::vector<std::pair<std::string, std::string>>& values, bool eraseFirst) {
    if (!db_ || !put_) return false;
    const bool batch = values.size() > 1 || eraseFirst;
    if (batch && !Exec("BEGIN IMMEDIATE;")) return false;
    bool ok = !eraseFirst || Exec("DELETE FROM kv;");
    for (const auto& [key, value] : values) {
        if (!ok) break;
        sqlite3_reset(put_);
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(put_) == SQLITE_DONE;
        sqlite3_reset(put_);
    }
    if (batch) ok = ok ? Exec("COMMIT;") : (Exec("ROLLBACK;"), false);
    if (!ok) Log::Error("cannot write the save store {}: {}", path_.string(), sqlite3_errmsg(db_));
    return ok;
}

bool DeviceStore::Set(std::string_view key, std::string_view value) {
    return Write({{std::string(key), std::string(value)}}, false);
}

bool DeviceStore::Erase(std::string_view key) {
    if (!erase_) return false;
    sqlite3_reset(erase_);
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(erase_) == SQLITE_DONE;
    sqlite3_reset(erase_);
    return ok;
}

bool DeviceStore::EraseAll() {
    return Write({}, true);
}

fs::path DeviceStore::BackUp(int keep) {
    if (!db_ || inMemory_) return {};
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
        const std::string number = name.substr(head.size(), name.size() - head.size() - 7);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        existing.emplace_back(std::stol(number), entry.path());
    }
    std::sort(existing.begin(), existing.end());
    const long next = existing.empty() ? 1 : existing.back().first + 1;
    const fs::path copy = folder / (stem + "-" + std::to_string(next) + ".sqlite");

    sqlite3* out = nullptr;
    bool ok =
        sqlite3_open_v2(copy.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(out, "main", db_, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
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
    const auto surplus = static_cast<long>(existing.size()) - std::max(keep, 1);
    for (long i = 0; i < surplus; ++i) fs::remove(existing[static_cast<std::size_t>(i)].second, ec);
    return copy;
}

void DeviceStore::Flush() {
    if (db_ && !inMemory_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

std::vector<std::string> DeviceStore::Keys() const {
    std::vector<std::string> keys;
    sqlite3_stmt* s = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &s, nullptr) != SQLITE_OK)
        return keys;
    while (sqlite3_step(s) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return keys;
}

}  // namespace engine
