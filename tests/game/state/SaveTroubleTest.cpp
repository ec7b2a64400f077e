// The save data at start when something is wrong with it: whatever happened, no committed record
// is lost, the status says what happened and the files are where the status says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/state/CellFun.h"
#include "game/state/SaveKeys.h"

using namespace game;
namespace fs = std::filesystem;
using State = engine::SaveStatus::State;

namespace {

// The key for this name lives in keys/yamakaze-save.key, the file that the cases below truncate
// and replace.
constexpr const char* kKeyName = "yamakaze-save";  // as the key-holder template names it
using Rows = std::map<std::string, std::string>;

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// concat appends without a separator, giving "device.sqlite-wal"; the / operator would name a
// child of the database file instead.
fs::path Side(const fs::path& db, const char* suffix) {
    return fs::path(db).concat(suffix);
}

// Every row of a store as SQLite reads it (its -wal included), read from a copy so that the files
// themselves are not changed by the reading.
Rows RowsOf(const fs::path& db) {
    // The process id keeps test processes that run side by side out of each other's scratch
    // folder.
    const fs::path scratch = fs::temp_directory_path() / ("yamakaze-rows-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(db, scratch / "r.sqlite");
    // SQLite finds a WAL only by the database's own name plus "-wal", so the copy is renamed along
    // with its database. The -shm file can stay behind, since SQLite rebuilds it from the WAL.
    if (fs::exists(Side(db, "-wal"))) fs::copy_file(Side(db, "-wal"), scratch / "r.sqlite-wal");
    Rows rows;
    sqlite3* conn = nullptr;
    if (sqlite3_open((scratch / "r.sqlite").c_str(), &conn) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // A file that is not a database, or has no kv table, fails here and gives an empty map
        // rather than a test failure.
        if (sqlite3_prepare_v2(conn, "SELECT key, value FROM kv", -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                // SQLite returns a null pointer for a blob of length zero, and a std::string must
                // not be built from null.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
                rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(conn);
    fs::remove_all(scratch);
    return rows;
}

// The immutable flag binds root too, where permission bits do not.
bool SetImmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes. If reading fails,
    // as on a file system without these flags, nothing is set and the result is false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Makes `p` unwritable for this process: permission bits, or the immutable flag when running as
// root. False when neither binds.
bool MakeUnwritable(const fs::path& p) {
    if (::geteuid() == 0) return SetImmutable(p, true);
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return true;
}

// Undoes both forms of MakeUnwritable and does nothing for a missing path. The immutable flag has
// to go first, because the permissions of an immutable file cannot be changed.
void MakeWritable(const fs::path& p) {
    std::error_code ec;
    if (!fs::exists(p, ec)) return;
    if (::geteuid() == 0) SetImmutable(p, false);
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
}

// Gives each test one folder, named after the process, that holds the store, its keys and whatever
// is set aside. The table test goes through many cases inside one fixture object, so it calls
// Clean itself between them.
class SaveTroubleTest : public testing::Test {
public:  // the table of cases reads the fixture
    void SetUp() override {
        RegisterGameTypes();
        dir = fs::temp_directory_path() / ("yamakaze-trouble-" + std::to_string(::getpid()));
        Clean();
    }
    void TearDown() override {
        // Removes a test's sink even when an ASSERT has ended that test early; a sink may refer to
        // the test's local variables.
        engine::Log::SetSink({});
        Clean();
    }
    void Clean() {
        // Access comes back before the deletion, which would otherwise fail on what a case has
        // locked. The folder goes first because its contents are reached through it.
        MakeWritable(dir);
        MakeWritable(db());
        MakeWritable(keys());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path db() const { return dir / "device.sqlite"; }
    fs::path keys() const { return dir / "keys"; }
    engine::DeviceStoreOptions Options() const {
        // The small timeout and attempt count keep the case with a locked store from holding up
        // the run.
        return {.busyTimeoutMs = 50, .openAttempts = 3, .keyDir = keys()};
    }

    // A game that has made progress and was then killed: its last writes are only in the WAL.
    Rows Played() {
        fs::create_directories(dir);
        // The writing happens in a child process so that it can die with the database open. A
        // normal close of the last connection would move the WAL into the main file and delete it,
        // and the tests need it still there.
        const pid_t child = ::fork();
        if (child == 0) {
            engine::DeviceStore device(db(), Options());
            engine::SaveStore store(device, keys());
            store.ReceiveKeys({kKeyName});
            engine::World world;
            world.SetService<engine::SaveStore>(&store);
            CellFun::SaveDefaults(world);
            store.SetString(save::kLanguage, "Japanese");
            store.SetIntArray(save::kSaveStory, std::vector<int>(60, 2));
            // Written last, so this is the record that the tests look for in the WAL.
            store.SetInt(save::kSaveStage, 23);
            if (!store.Commit()) ::_exit(1);  // the frame's end: the game's commit point
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Tells the intended kill from the child's _exit(1), which means that Commit failed.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_GT(fs::file_size(Side(db(), "-wal")), 0u);
        return RowsOf(db());
    }

    // Returns an empty path when there is no set-aside folder or more than one, so callers can
    // check for "exactly one" and "none" with the same call. The error code turns a missing parent
    // folder into an empty listing.
    fs::path OnlySetAsideFolder() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "set-aside", ec)) found.push_back(e.path());
        return found.size() == 1 ? found[0] : fs::path{};
    }

    fs::path dir;
};

struct Case {
    // Shown in traces and skip messages. The flipped-byte case is also recognised by this text, so
    // the two copies of it must stay equal.
    const char* what;
    std::function<bool(SaveTroubleTest&)> trouble;  // false: cannot be made here (skip)
    State state;
    const char* reason;       // SetAside only
    // An empty string is found in every message, so those cases leave the message unchecked.
    const char* messagePart;  // in the status message
    // The template cases pass no name or two names; the test tells them from the others by this
    // list's size.
    std::vector<std::string> keyNames = {kKeyName};
};

// Every case plays a game up to its kill, makes the trouble, starts again on the same files and
// then checks three things: the reported status, how the game behaves during that run, and what
// lies on disk afterwards.
TEST_F(SaveTroubleTest, NoTroubleAtStartLosesACommittedRecord) {
    int sqliteLock = 0;
    // Declared outside the table because the lock must outlive the lambda that takes it and last
    // through the whole start.
    sqlite3* holder = nullptr;
    const std::vector<Case> cases = {
        {"keys/ deleted", [](auto& t) { return fs::remove_all(t.keys()) > 0; }, State::SetAside,
         "keys-missing", "is missing"},
        {"key file truncated",
         [](auto& t) {
             // Half of the 32 bytes that a key file holds.
             fs::resize_file(t.keys() / "yamakaze-save.key", 16);
             return true;
         },
         State::SetAside, "keys-damaged", "shorter than a key"},
        {"key file replaced",
         [](auto& t) {
             // The right length with other content, so the length check passes and only the
             // comparison with the stored records can reveal it.
             WriteBytes(t.keys() / "yamakaze-save.key", std::string(32, 'k'));
             return true;
         },
         State::SetAside, "keys-mismatch", "not one of its"},
        {"key folder unreadable",
         [](auto& t) {
             if (::geteuid() == 0) return false;  // permission bits do not bind root
             fs::permissions(t.keys(), fs::perms::none, fs::perm_options::replace);
             return true;
         },
         State::KeysUnreadable, nullptr, "cannot be read"},
        {"one flipped byte in the version row",
         [](auto&) {
             return true;  // done below through SQLite, on the row itself
         },
         State::Normal, nullptr, ""},
        {"key-holder template with no names", [](auto&) { return true; }, State::Normal, nullptr, "", {}},
        {"key-holder template with an empty name",
         [](auto&) { return true; },
         State::Normal,
         nullptr,
         "",
         {kKeyName, ""}},
        {"store locked by another connection",
         [&](auto& t) {
             sqlite3_open(t.db().c_str(), &holder);
             // In exclusive locking mode the COMMIT ends the transaction but the connection keeps
             // its lock until it is closed. The store is therefore locked with no write pending.
             sqliteLock = sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;",
                                       nullptr, nullptr, nullptr);
             return sqliteLock == SQLITE_OK;
         },
         State::Busy, nullptr, "locked by another program"},
        {"damaged database file",
         [](auto& t) {
             std::string bytes = ReadBytes(t.db());
             // The first 100 bytes are SQLite's file header, without which the file is no longer
             // recognised as a database.
             for (std::size_t i = 0; i < 100 && i < bytes.size(); ++i) bytes[i] = 'x';
             WriteBytes(t.db(), bytes);
             return true;
         },
         State::SetAside, "damaged", "damaged"},
        {"read-only data folder", [](auto& t) { return MakeUnwritable(t.dir); }, State::ReadOnly, nullptr,
         "read-only"},
        {"read-only store file", [](auto& t) { return MakeUnwritable(t.db()); }, State::ReadOnly, nullptr,
         "read-only"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        const Rows committed = Played();
        ASSERT_TRUE(committed.count(save::kSaveStage)) << "the last write is there (in the WAL)";
        const std::string flipped = "one flipped byte in the version row";
        if (c.what == flipped) {
            // One bit changes and the length stays, so the row is still well formed for SQLite and
            // only the store's own check can notice. Closing this connection, the last one, also
            // folds the WAL into the main file; walBefore is then empty, which does not matter as
            // only set-aside cases compare it.
            sqlite3* conn = nullptr;
            sqlite3_open(db().c_str(), &conn);
            std::string value = committed.at(save::kVersion);
            value[3] ^= 0x01;
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(conn, "UPDATE kv SET value = ?1 WHERE key = 'version'", -1, &s, nullptr);
            sqlite3_bind_blob(s, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            sqlite3_step(s);
            sqlite3_finalize(s);
            sqlite3_close(conn);
        }
        // Taken before the trouble, while the database file is read after it: some cases change
        // that file themselves, and the start is judged by what it found.
        const std::string walBefore = ReadBytes(Side(db(), "-wal"));
        if (!c.trouble(*this)) {
            std::cout << "[ skipped ] " << c.what << ": cannot be made for this user\n";
            continue;
        }
        const std::string dbTroubled = ReadBytes(db());

        std::vector<std::string> lines;
        engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        Rows afterRun;
        {
            // This block is the next start of the game. It ends before the files are examined, so
            // the store has closed and written what it had to.
            engine::DeviceStore device(db(), Options());
            engine::SaveStore store(device, keys());
            store.ReceiveKeys(c.keyNames);
            if (c.what == flipped) {
                // Read twice on purpose, and before SaveDefaults writes the label again: the count
                // of log lines further down expects one complaint for both reads.
                EXPECT_EQ(store.GetString(save::kVersion), "") << "the flipped value fails verification";
                EXPECT_EQ(store.GetString(save::kVersion), "");
            }
            engine::World world;
            world.SetService<engine::SaveStore>(&store);
            CellFun::SaveDefaults(world);

            const engine::SaveStatus& status = store.Status();
            EXPECT_EQ(status.state, c.state);
            EXPECT_NE(status.message.find(c.messagePart), std::string::npos) << status.message;
            if (c.reason) {
                EXPECT_EQ(status.reason, c.reason);
            }

            switch (c.state) {
                case State::SetAside:
                case State::KeysUnreadable:
                case State::Busy:
                    // A fresh game (on disk, or in memory for this run) that works.
                    EXPECT_EQ(store.GetInt(save::kSaveStage), 0);
                    store.SetInt(save::kSaveStage, 1);
                    EXPECT_EQ(store.GetInt(save::kSaveStage), 1);
                    break;
                case State::ReadOnly: {
                    EXPECT_EQ(store.GetInt(save::kSaveStage), 23) << "the progress is shown";
                    EXPECT_EQ(store.GetString(save::kLanguage), "Japanese");
                    // At most one line is allowed, not exactly one, because the refusal may
                    // already have been logged while SaveDefaults ran.
                    const auto said = lines.size();
                    for (int i = 0; i < 5; ++i) store.SetInt(save::kSaveStage, 24 + i);
                    EXPECT_EQ(store.GetInt(save::kSaveStage), 23) << "writes are refused";
                    EXPECT_LE(lines.size() - said, 1u) << "one line for the refused writes, not one each";
                    break;
                }
                default:
                    break;
            }
            // Of the cases that end Normal, only the flipped byte has a single key name, so this
            // picks out that case. Stage 23 must survive here although the version reads empty: a
            // version record that fails its check is not treated like a missing one, which would
            // put the stage back to 0.
            if (c.keyNames.size() == 1 && c.state == State::Normal) {
                EXPECT_EQ(store.GetInt(save::kSaveStage), 23) << "only the flipped value reads empty";
                EXPECT_EQ(store.GetIntArray(save::kSaveStory), std::vector<int>(60, 2));
                EXPECT_EQ(store.GetString(save::kLanguage), "Japanese");
                EXPECT_EQ(store.GetString(save::kVersion), "Version 1.1.5 tw") << "written again";
                EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.find("\"version\"") != l.npos; }),
                          1)
                    << "said once, not at every read";
            }
            // The second list does contain a good name, yet one empty name beside it is enough to
            // reject them all.
            if (c.keyNames.size() != 1) {
                EXPECT_FALSE(store.HasKeys()) << "a broken template gives no keys";
            }
        }
        // The sink writes into lines, which ends with this round of the loop.
        engine::Log::SetSink({});
        // Normal is left out because such a run writes to its store, and SetAside because its
        // files have moved.
        if (c.state != State::Normal && c.state != State::SetAside) {
            EXPECT_TRUE(ReadBytes(db()) == dbTroubled) << "the store file is untouched";
            EXPECT_TRUE(fs::exists(Side(db(), "-wal"))) << "the WAL is kept";
        }
        if (holder) {
            // Closed only after the checks above, since closing the last connection may fold the
            // WAL into the main file and remove it.
            sqlite3_close(holder);
            holder = nullptr;
        }
        MakeWritable(dir);
        MakeWritable(db());
        MakeWritable(keys());

        const fs::path aside = OnlySetAsideFolder();
        if (c.state == State::SetAside) {
            ASSERT_FALSE(aside.empty()) << "exactly one set-aside folder";
            EXPECT_TRUE(fs::exists(aside / "README.txt"));
            EXPECT_NE(ReadBytes(aside / "README.txt").find("yamakaze-save import --from"), std::string::npos);
            EXPECT_TRUE(ReadBytes(aside / "device.sqlite-wal") == walBefore) << "the WAL moved as it was";
            EXPECT_TRUE(fs::exists(aside / "device.sqlite-shm"));
            EXPECT_TRUE(ReadBytes(aside / "device.sqlite") == dbTroubled) << "the store moved as it was";
            // With a damaged database the keys are not at fault, so they are copied and stay in
            // use. In the key cases the old file moves away and a new one takes its place. The
            // rows are compared only there, as SQLite cannot read a damaged file.
            if (std::string(c.reason) == "damaged") {
                EXPECT_TRUE(fs::exists(aside / "keys" / "yamakaze-save.key")) << "a copy of the keys";
                EXPECT_TRUE(fs::exists(keys() / "yamakaze-save.key")) << "the live keys stay";
            } else {
                EXPECT_EQ(RowsOf(aside / "device.sqlite"), committed) << "every committed row, set aside";
                if (std::string(c.reason) != "keys-missing") {
                    EXPECT_TRUE(fs::exists(aside / "keys" / "yamakaze-save.key")) << "the old key file moved";
                }
                EXPECT_EQ(fs::file_size(keys() / "yamakaze-save.key"), 32u)
                    << "fresh material for the fresh store";
            }
            // Read from disk after the store has closed, so the stage written during the run did
            // not live in memory alone.
            EXPECT_EQ(RowsOf(db()).count(save::kSaveStage), 1u) << "the fresh store on disk keeps values";
        } else {
            EXPECT_TRUE(aside.empty()) << "nothing set aside";
            Rows now = RowsOf(db());
            for (const auto& [key, value] : committed) {
                if (key == save::kVersion) continue;  // the label is written again on every run
                // Indexing adds an empty entry for a missing key, so a lost record shows up here
                // as a differing value. The size check after the loop then catches rows that were
                // added, and a version row that is gone.
                EXPECT_EQ(now[key], value) << key << " survives";
            }
            EXPECT_EQ(now.size(), committed.size());
        }
    }
}

// The one write that is still only in the WAL when the keys go is in the set-aside folder.
TEST_F(SaveTroubleTest, ACommittedWriteStillOnlyInTheWalSurvivesASetAside) {
    const Rows committed = Played();
    {
        // Without its WAL the main file does not have the last write yet.
        const fs::path alone = fs::temp_directory_path() / ("yamakaze-alone-" + std::to_string(::getpid()));
        fs::remove_all(alone);
        fs::create_directories(alone);
        fs::copy_file(db(), alone / "device.sqlite");
        // There is no -wal beside this copy, so RowsOf sees just what had reached the main file.
        EXPECT_EQ(RowsOf(alone / "device.sqlite").count(save::kSaveStage), 0u);
        fs::remove_all(alone);
    }
    // The key folder goes (here it is kept elsewhere, to check the set-aside store with it later).
    const fs::path original = dir / "original-keys";
    // Moved within the test's folder, so Clean removes it too. For the store this is the same
    // trouble as a deleted key folder.
    fs::rename(keys(), original);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    {
        engine::DeviceStore device(db(), Options());
        engine::SaveStore store(device, keys());
        store.ReceiveKeys({kKeyName});
        ASSERT_EQ(store.Status().state, State::SetAside);
    }
    const fs::path aside = OnlySetAsideFolder();
    ASSERT_FALSE(aside.empty());
    const Rows kept = RowsOf(aside / "device.sqlite");
    ASSERT_TRUE(kept.count(save::kSaveStage));
    // Compares the stored bytes as they are, without keys; the part below checks that they still
    // verify and decode.
    EXPECT_EQ(kept.at(save::kSaveStage), committed.at(save::kSaveStage));

    // With the key files that signed it, the set-aside store reads back whole.
    engine::DeviceStore device(aside / "device.sqlite", Options());
    // Reads with the moved key folder, because keys() by now holds the new key made for the fresh
    // store.
    engine::SaveStore store(device, original);
    store.ReceiveKeys({kKeyName});
    EXPECT_EQ(store.Status().state, State::Normal);
    EXPECT_EQ(store.GetInt(save::kSaveStage), 23);
    EXPECT_EQ(store.GetString(save::kLanguage), "Japanese");
}

// A key-holder template without usable names stops the game at its first scene, naming the
// template's file, and leaves every record as it was.
TEST_F(SaveTroubleTest, ABrokenKeyHolderTemplateStopsTheStartAndTouchesNoRecord) {
    const Rows committed = Played();
    const fs::path assets = dir / "assets";
    // The template is broken in a copy, so the real assets stay as they are for other tests.
    fs::copy(YAMAKAZE_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path holder = assets / "prefabs" / "state" / "save_keys_holder.json";
    const std::string good = ReadBytes(holder);
    // Must match the template's text down to its spaces. If the file is formatted differently, the
    // ASSERT stops the test before it runs the game with an unbroken template.
    const std::string list = "[\n          \"yamakaze-save\"\n        ]";
    ASSERT_NE(good.find(list), std::string::npos);
    for (const char* keys : {"[]", "[\"\"]", "[\"yamakaze-save\", \"\"]"}) {
        SCOPED_TRACE(keys);
        // Each round starts from the good text, since the list to replace is gone from a broken
        // one.
        std::string broken = good;
        broken.replace(broken.find(list), list.size(), keys);
        WriteBytes(holder, broken);
        const fs::path said = dir / "said.txt";
        // Runs the real game on the folder that Played filled, with its error output sent to a
        // file for the checks below.
        const std::string command = std::string(YAMAKAZE_GAME_EXE) + " --headless --seconds 1 --assets \"" +
                                    assets.string() + "\" --data-dir \"" + dir.string() + "\" 2>\"" +
                                    said.string() + "\"";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the start stops";
        const std::string error = ReadBytes(said);
        // A crash can also reach us through the shell as a non-zero exit; the file name and the
        // reason in the output show that the game stopped by its own decision.
        EXPECT_NE(error.find("save_keys_holder.json"), std::string::npos) << error;
        EXPECT_NE(error.find("SaveKeyHolder needs \"keys\""), std::string::npos) << error;
        EXPECT_EQ(RowsOf(db()), committed) << "no record changed";
    }
}

}  // namespace
