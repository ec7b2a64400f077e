// The save store's commit point: a frame's writes wait in memory (reads see them), reach the file in
// one transaction at the frame's end, and a scene change flushes them with a synced checkpoint. A
// commit that fails says so and keeps the values for the next one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "support/TestFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A VFS over the default one that counts the syncs of every file and fails writes on demand, made
// the default for the test's process (each test runs in a process of its own).
struct Disk {
    // Raised by xSync on any file opened through this VFS. The tests compare the value before and
    // after a step, so syncs made while a store opens do not disturb them.
    static inline int syncs = 0;
    // While true, xWrite reports SQLITE_IOERR_WRITE. Syncs, truncation, locks and shared memory
    // still reach the real file, so reads and recovery keep working.
    static inline bool failWrites = false;
    // The VFS that was the default before Install registered this one. Static, because SQLite
    // takes plain function pointers and the lambdas below can therefore capture nothing.
    static inline sqlite3_vfs* real = nullptr;

    // SQLite allocates szOsFile bytes per file and passes them around as sqlite3_file*. `base` has
    // to stay the first member so that the pointer can be cast to File* and back; the wrapped
    // VFS's own file object lies directly behind this struct.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static const sqlite3_io_methods* Methods() {
        // Filled by position, so the entries must keep the order of sqlite3_io_methods. Version 3
        // declares the shared-memory methods, which WAL mode needs, and the fetch pair after them.
        // Static, because each open file keeps a pointer to the table.
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
            [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                return R(f)->pMethods->xRead(R(f), p, n, at);
            },
            [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                // Fails before the real write is called, so a refused write leaves the bytes of
                // the file as they were.
                return failWrites ? SQLITE_IOERR_WRITE : R(f)->pMethods->xWrite(R(f), p, n, at);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); },
            [](sqlite3_file* f, int flags) {
                // Counted before forwarding, so a sync that fails counts as well.
                ++syncs;
                return R(f)->pMethods->xSync(R(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
            [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
            [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
            [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
            [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
            [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                // WAL mode keeps its index in this shared memory. It does not pass through xWrite,
                // so failWrites leaves it alone.
                return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
            },
            [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
            [](sqlite3_file* f, int remove) { return R(f)->pMethods->xShmUnmap(R(f), remove); },
            [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return R(f)->pMethods->xFetch(R(f), at, n, out);
            },
            [](sqlite3_file* f, sqlite3_int64 at, void* p) { return R(f)->pMethods->xUnfetch(R(f), at, p); },
        };
        return &m;
    }

    static void Install() {
        // Built once per process, on the first call. Looking up the default again after
        // registration would find this VFS itself, and xOpen would then call itself without end.
        static sqlite3_vfs vfs = [] {
            real = sqlite3_vfs_find(nullptr);
            // Starts as a copy, so whatever is not replaced below, such as time, sleep and
            // randomness, stays the default's.
            sqlite3_vfs v = *real;
            v.iVersion = 2;
            v.zName = "yamakaze-test-disk";
            // One allocation holds both parts: the File header first, then as many bytes as the
            // real VFS asks for its own file object.
            v.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            v.pAppData = nullptr;
            // The functions set here hand `real` on in place of the VFS they are called with, so
            // the wrapped code finds its own name and pAppData rather than the changed ones of the
            // copy.
            v.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
                auto* file = reinterpret_cast<File*>(f);
                // One File past the start, which is the first byte of the room reserved through
                // szOsFile.
                file->real = reinterpret_cast<sqlite3_file*>(file + 1);
                const int rc = real->xOpen(real, name, file->real, flags, outFlags);
                // SQLite calls xClose whenever pMethods is set, even after a failed open.
                // Following the real file's pointer means a file that was not opened is not closed
                // through a null table.
                file->base.pMethods = file->real->pMethods ? Methods() : nullptr;
                return rc;
            };
            v.xDelete = [](sqlite3_vfs*, const char* name, int dirSync) {
                return real->xDelete(real, name, dirSync);
            };
            v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
                return real->xAccess(real, name, flags, out);
            };
            v.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
                return real->xFullPathname(real, name, n, out);
            };
            return v;
        }();
        // The 1 makes it the default, so stores that name no VFS open through it. Registering the
        // same object again for a later test is allowed.
        sqlite3_vfs_register(&vfs, 1);
    }
};

// Gives each test an empty folder and the counting VFS with its counters at zero. The VFS has to
// be in place before a test opens its store, because a connection keeps the VFS it was opened
// with.
class FrameCommitTest : public testing::Test {
protected:
    void SetUp() override {
        Disk::Install();
        Disk::syncs = 0;
        Disk::failWrites = false;
        dir = testing_support::FreshTestFolder("commit");
    }
    void TearDown() override {
        // A test's sink refers to that test's local variables, which are gone by now. Clearing it
        // here also covers a test that an ASSERT ended early.
        Log::SetSink({});
        fs::remove_all(dir);
    }
    fs::path db() const { return dir / "device.sqlite"; }

    // What another connection finds in the file (the committed values only).
    std::vector<std::string> OnDisk() const {
        // Reads through a connection of its own, which cannot see what the store under test holds
        // in memory. A file that cannot be opened or has no kv table gives an empty list, the same
        // as an empty store.
        sqlite3* other = nullptr;
        std::vector<std::string> rows;
        if (sqlite3_open_v2(db().c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            // Joins each row into "key=value" and sorts by key, so the result can be compared with
            // a literal list.
            if (sqlite3_prepare_v2(other, "SELECT key || '=' || value FROM kv ORDER BY key", -1, &s,
                                   nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW)
                    rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
            // own.
            sqlite3_finalize(s);
        }
        // A failed open usually still hands back a connection, so it is closed in either case.
        sqlite3_close(other);
        return rows;
    }
    fs::path dir;
};

using Rows = std::vector<std::string>;

// Follows one store through several frames, checking at each step the reads, the file as another
// connection sees it, the number of transactions and the number of syncs.
TEST_F(FrameCommitTest, WritesWaitForTheCommitAndReadsSeeThemAtOnce) {
    DeviceStore device(db());
    ASSERT_TRUE(device.Set("a", "1"));
    ASSERT_TRUE(device.Set("b", "2"));
    // Two sets, one commit: the count goes to 1, not 2. Opening the store does not count.
    ASSERT_TRUE(device.Commit());
    EXPECT_EQ(device.Commits(), 1);

    // One frame: several sets, a set over a set, an erase, none of it on the file yet.
    const int syncsBefore = Disk::syncs;
    device.Set("c", "3");
    device.Set("a", "first");
    device.Set("a", "second");
    device.Erase("b");
    EXPECT_EQ(device.Get("a"), "second");
    EXPECT_EQ(device.Get("b"), std::nullopt);
    EXPECT_EQ(device.Get("c"), "3");
    // The keys merge memory with the file: "a" is in both and listed once, "b" is on the file but
    // erased in memory, "c" is in memory alone.
    EXPECT_EQ(device.Keys(), (Rows{"a", "c"}));
    EXPECT_TRUE(device.HasPending());
    EXPECT_EQ(OnDisk(), (Rows{"a=1", "b=2"}));

    ASSERT_TRUE(device.Commit());
    EXPECT_EQ(device.Commits(), 2) << "the whole frame is one transaction";
    EXPECT_EQ(Disk::syncs, syncsBefore) << "a commit in WAL mode with synchronous=NORMAL does not sync";
    EXPECT_FALSE(device.HasPending());
    EXPECT_EQ(OnDisk(), (Rows{"a=second", "c=3"}));
    // Having nothing to write is a success, but it opens no transaction, so the count stays at 2.
    ASSERT_TRUE(device.Commit());
    EXPECT_EQ(device.Commits(), 2) << "a frame without writes commits nothing";

    // A flush syncs what was committed; one with nothing new to copy syncs nothing.
    device.Set("d", "4");
    // "d" is still pending here, so the flush has to commit it before it can copy the log into the
    // database file and sync.
    ASSERT_TRUE(device.Flush());
    EXPECT_GT(Disk::syncs, syncsBefore);
    const int syncsAfterFlush = Disk::syncs;
    ASSERT_TRUE(device.Flush());
    EXPECT_EQ(Disk::syncs, syncsAfterFlush);

    // Erasing everything and writing again within one frame: the reads follow, the file too.
    device.Set("e", "5");
    // The erase reaches the file without a Commit and takes the pending "e" along; otherwise "e"
    // would come back with the next commit.
    ASSERT_TRUE(device.EraseAll());
    EXPECT_TRUE(device.Keys().empty());
    EXPECT_TRUE(OnDisk().empty());
    device.Set("f", "6");
    EXPECT_EQ(device.Keys(), (Rows{"f"}));
    // "f" is still pending when SetAll is called, and both keys are on the file afterwards with no
    // separate Commit.
    ASSERT_TRUE(device.SetAll({{"g", "7"}}, false));
    EXPECT_EQ(OnDisk(), (Rows{"f=6", "g=7"})) << "SetAll commits what was pending with its own values";
}

TEST_F(FrameCommitTest, TheFramesEndCommitsAndASceneChangeFlushes) {
    EngineServices services(dir);
    SaveStore& save = services.Save();
    // A SaveStore stores nothing until it has its keys, so this comes before the first set.
    save.ReceiveKeys({"save"});
    World world;
    InstallServices(world, services, nullptr);
    world.RegisterScene("Other", [](Scene&) {});
    // Lets the first frame commit whatever starting up wrote, so the count taken next is a steady
    // base for the cases.
    world.Tick(1.0f / 60);
    const long commits = save.Device().Commits();

    // `during` does what the game would do within a frame, and `synced` says whether the end of
    // that frame should reach the disk with a sync.
    struct Case {
        const char* frame;
        std::function<void()> during;
        bool synced;
    };
    // The cases run in this order against one world: the unload needs the scene loaded by the case
    // before it. save_stage gets a new value each time, so every frame has something to commit.
    const std::vector<Case> cases = {
        {"writes only",
         [&] {
             save.SetInt("save_stage", 3);
             save.SetBool("music", true);
         },
         false},
        {"writes and a scene load",
         [&] {
             save.SetInt("save_stage", 4);
             world.LoadSceneAsync("Other");
         },
         true},
        {"writes and a scene unload",
         [&] {
             save.SetInt("save_stage", 5);
             world.UnloadSceneAsync("Other");
         },
         true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].frame);
        const int syncs = Disk::syncs;
        cases[i].during();
        EXPECT_TRUE(save.Device().HasPending());
        world.Tick(1.0f / 60);
        EXPECT_FALSE(save.Device().HasPending());
        // For example, with a base of 2 the three cases end at 3, 4 and 5. A flushing frame also
        // adds one, since the flush makes the frame's commit itself.
        EXPECT_EQ(save.Device().Commits(), commits + static_cast<long>(i) + 1) << "one commit per frame";
        EXPECT_EQ(Disk::syncs > syncs, cases[i].synced);
    }
    // A second store on the same file, with the first still open, reads the values back through
    // the same key folder.
    DeviceStore reader(db());
    SaveStore again(reader, dir / "keys");
    again.ReceiveKeys({"save"});
    EXPECT_EQ(again.GetInt("save_stage"), 5);
    EXPECT_TRUE(again.GetBool("music"));
}

TEST_F(FrameCommitTest, AFailedCommitIsSaidAndItsValuesWaitForTheNext) {
    // `begin` brings the fault about and `end` takes it away again; the steps between them are the
    // same for both faults.
    struct Case {
        const char* fault;
        std::function<void()> begin, end;
    };
    // Outside the lambdas because `begin` opens the connection and `end` closes it.
    sqlite3* other = nullptr;
    const std::vector<Case> cases = {
        {"another program holds the write lock",
         [&] {
             sqlite3_open(db().c_str(), &other);
             // IMMEDIATE takes the write lock at once without writing anything, so the store can
             // still read but cannot begin a commit.
             sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
         },
         [&] {
             sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
        {"the disk fails writes", [] { Disk::failWrites = true; }, [] { Disk::failWrites = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The store of the previous case was destroyed at the end of its loop turn, so its files
        // can go.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The lock is held through every attempt below, so each one would wait out the full busy
        // timeout; 20 ms keeps that short.
        DeviceStore device(db(), {.busyTimeoutMs = 20, .openAttempts = 1, .keyDir = {}});
        device.Set("kept", "old");
        ASSERT_TRUE(device.Commit());

        std::vector<std::string> errors;
        Log::SetSink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
        c.begin();
        device.Set("kept", "new");
        device.Set("added", "1");
        EXPECT_FALSE(device.Commit());
        EXPECT_FALSE(device.Commit());
        // Counts failures in a row: two here, and back to 0 after the successful commit below.
        EXPECT_EQ(device.FailedCommits(), 2);
        EXPECT_FALSE(device.Flush()) << "a flush that could not commit is not reported as done";
        // SetAll takes its own values back when it fails, while "kept" and "added", which were
        // pending before it, go on waiting.
        EXPECT_FALSE(device.SetAll({{"all", "x"}}, true));
        EXPECT_EQ(device.BackUp(), fs::path()) << "no copy that leaves the latest changes out";
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("cannot write the save store"), std::string::npos) << errors.front();
        EXPECT_EQ(device.Get("kept"), "new") << "the frame's values stay readable while they wait";
        EXPECT_EQ(device.Get("all"), std::nullopt) << "a SetAll that failed leaves nothing of itself";
        c.end();
        // Removed before `errors` goes out of scope at the end of this loop turn.
        Log::SetSink({});
        // Read once the fault is over: five failed attempts have left nothing of the new values on
        // the file.
        EXPECT_EQ(OnDisk(), (Rows{"kept=old"}));

        ASSERT_TRUE(device.Commit()) << "the next frame's commit writes them";
        EXPECT_EQ(device.FailedCommits(), 0);
        EXPECT_EQ(OnDisk(), (Rows{"added=1", "kept=new"}));
    }
}

}  // namespace
