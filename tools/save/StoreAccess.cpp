/*
 * Opens a save store for the command-line tool and reads, copies or salvages its database with the
 * source opened read-only. LoadKeys ties a device store and a save store into one OpenedStore and
 * turns the outcome of the key check into a single readable problem. The SQLite functions work on
 * a path instead: each opens its own connections and closes them before it returns, so they share
 * no state and can be called in any order. ScratchDir gives such work a private folder that lives
 * as long as its scope.
 */
#include "tools/save/StoreAccess.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <map>
#include <system_error>

namespace savetool {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const fs::path& preferred) {
    std::error_code ec;
    for (const fs::path& parent : {preferred, fs::temp_directory_path(ec)}) {
        // An empty parent would put the folder in the working directory. temp_directory_path also
        // returns an empty path when it fails, so that case ends here too.
        if (parent.empty()) continue;
        // mkdtemp replaces the six X characters in place, so it needs this writable string and
        // leaves the real name in it.
        std::string pattern = (parent / ".yamakaze-save-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {  // mkdtemp makes it owner-only
            path_ = pattern;
            return;
        }
    }
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

OpenedStore LoadKeys(std::unique_ptr<engine::DeviceStore> device, const fs::path& keyDir,
                     const std::vector<std::string>& names) {
    OpenedStore out;
    // The save store is built on *out.device, so the device goes in first. OpenedStore declares
    // `device` before `save`, so the save store is destroyed before the device it uses.
    out.device = std::move(device);
    out.save = std::make_unique<engine::SaveStore>(*out.device, keyDir);
    std::error_code ec;
    const bool folder = fs::is_directory(keyDir, ec);
    out.keyCheck = out.save->UseKeyFiles(names);
    const auto& k = out.keyCheck;
    out.keysIntact = folder && k.Whole() && out.save->HasKeys();
    // The first cause that applies wins, so an absent folder is reported as such and not as a
    // count of missing files.
    if (!folder) {
        out.keyProblem = "there is no key folder " + keyDir.string();
    } else if (k.namesRefused) {
        out.keyProblem = "the game's key holder names no key material (or an empty name)";
    } else if (!k.unreadable.empty()) {
        out.keyProblem = "cannot read the key file " + k.unreadable.front();
    } else if (!k.missing.empty() || !k.damaged.empty()) {
        out.keyProblem = "key material is missing or damaged in " + keyDir.string() + " (" +
                         std::to_string(k.missing.size()) + " key file(s) missing, " +
                         std::to_string(k.damaged.size()) + " damaged" +
                         (k.damaged.empty() ? std::string() : ": " + k.damaged.front()) + ")";
    } else if (!out.save->HasKeys()) {
        out.keyProblem = "the key material in " + keyDir.string() + " could not be loaded";
    }
    return out;
}

std::string IntegrityCheck(const fs::path& path, std::string& openError) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; closing a null one does nothing.
        openError = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return {};
    }
    std::string result;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        // The text belongs to the statement, so it is copied into `result` before the finalize
        // below.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        result = text ? text : "";
    } else {
        openError = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

std::string CopyDatabase(const fs::path& from, const fs::path& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    std::string problem;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = source ? sqlite3_errmsg(source) : "cannot open";
    } else if (sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
               SQLITE_OK) {
        problem = "cannot make a copy at " + to.string();
    } else {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            problem = sqlite3_errmsg(target);
        } else {
            // A step of -1 copies all pages in one call. The finish has to run even after a failed
            // step, because it frees the backup and leaves the error on `target`, where the
            // message is read.
            const int step = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            if (step != SQLITE_DONE || finish != SQLITE_OK) problem = sqlite3_errmsg(target);
        }
    }
    sqlite3_close(target);
    sqlite3_close(source);
    return problem;
}

std::vector<std::pair<std::string, std::string>> SalvageRecords(const fs::path& path) {
    std::map<std::string, std::string> found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Damage in the middle cuts each scan short on its own side: with keys a to f and d
        // unreadable, the first can give a to c and the second f and e. The map merges what both
        // of them found.
        for (const char* sql :
             {"SELECT key, value FROM kv ORDER BY key", "SELECT key, value FROM kv ORDER BY key DESC"}) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(s) == SQLITE_ROW) {  // stops at the first damaged page
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
                if (!key) continue;
                found[key] =
                    std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
            }
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    return {found.begin(), found.end()};
}

}  // namespace savetool
