/*
 * Exercises the two layers of the save store: a DeviceStore that keeps raw strings by key in an
 * SQLite file, and a SaveStore above it that writes typed values which verify against key files in
 * a folder of their own. A SaveStore is built over an open DeviceStore and has to receive its key
 * names before it stores anything. The tests reach below the upper layer, by editing raw values,
 * damaging the file or killing the process, and then open the stores again to see what is still
 * readable. Backups are taken on the lower layer alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/prefs/SaveStore.h"
#include "support/TestFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The database and the key folder lie side by side in one folder made fresh for each test, so a
// test can reopen both or swap the keys alone.
class SaveStoreTest : public testing::Test {
protected:
    void SetUp() override { dir = testing_support::FreshTestFolder("store"); }
    void TearDown() override {
        Log::SetSink({});
        fs::remove_all(dir);
    }
    fs::path db() const { return dir / "device.sqlite"; }
    fs::path keys() const { return dir / "keys"; }
    fs::path dir;
};

// A failed read has no error of its own: it gives the type's empty value, so a missing key and a
// key of another type look the same to the caller.
TEST_F(SaveStoreTest, TypedValuesRoundTripAndMissingOrMistypedReadEmpty) {
    DeviceStore device(db());
    SaveStore store(device, keys());
    store.ReceiveKeys({"save"});
    store.SetString("language", "Japanese");
    store.SetInt("save_stage", 7);
    store.SetBool("music", true);
    store.SetIntArray("save_story", std::vector<int>(60, 2));
    store.SetVector3("menuStoryTargetPos", {0, 0, 15});
    EXPECT_EQ(store.GetString("language"), "Japanese");
    EXPECT_EQ(store.GetInt("save_stage"), 7);
    EXPECT_TRUE(store.GetBool("music"));
    EXPECT_EQ(store.GetIntArray("save_story"), std::vector<int>(60, 2));
    EXPECT_EQ(store.GetVector3("menuStoryTargetPos"), (Vec3{0, 0, 15}));

    EXPECT_EQ(store.GetString("nothing"), "");
    // The type is stored with the value; nothing is converted. Even 7, stored as an int, reads as
    // false rather than true.
    EXPECT_EQ(store.GetInt("language"), 0) << "a string read as an int is empty";
    EXPECT_FALSE(store.GetBool("save_stage"));
    EXPECT_TRUE(store.GetIntArray("music").empty());

    store.DeleteAll();
    EXPECT_EQ(store.GetInt("save_stage"), 0);
}

TEST_F(SaveStoreTest, TamperedValuesAndValuesUnderOtherKeysReadEmpty) {
    {
        // The inner scope closes both stores, so the reads below come from the file and from keys
        // loaded anew.
        DeviceStore device(db());
        SaveStore store(device, keys());
        store.ReceiveKeys({"save"});
        store.SetInt("save_stage", 12);
        store.SetInt("other", 60);
        // Someone edits the file: a changed byte, and a value copied from another key.
        auto value = *device.Get("save_stage");
        // Flips the lowest bit of one stored byte. It is written back through the DeviceStore,
        // which takes any string, so the SaveStore has no chance to renew what it verifies.
        value[1] ^= 0x01;
        device.Set("save_stage", value);
        device.Set("copied", *device.Get("other"));
    }
    DeviceStore device(db());
    SaveStore store(device, keys());
    store.ReceiveKeys({"save"});
    EXPECT_EQ(store.GetInt("save_stage"), 0);
    // The copied bytes are valid under "other". Reading them as 0 here shows that the key's name
    // is part of what is verified.
    EXPECT_EQ(store.GetInt("copied"), 0);
    EXPECT_EQ(store.GetInt("other"), 60) << "the untouched value still verifies on the next run";

    const auto mode = fs::status(keys() / "save.key").permissions();
    // The mask keeps the group and others bits; a single one left set would make the result differ
    // from none.
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << "key files are owner-only";

    // The same database and the same key name, but an empty key folder, so this store has to make
    // a new key.
    SaveStore otherInstall(device, dir / "other-keys");
    otherInstall.ReceiveKeys({"save"});
    EXPECT_EQ(otherInstall.GetInt("other"), 0) << "another install's keys do not verify these values";
}

// Killed at any moment, the store keeps every frame that was committed and no part of the one
// that was not.
TEST_F(SaveStoreTest, ACommittedFrameSurvivesTheProcessBeingKilled) {
    // Forked before this test opens a store, because an SQLite connection must not be carried
    // across a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DeviceStore device(db());
        SaveStore store(device, keys());
        store.ReceiveKeys({"save"});
        store.SetInt("save_stage", 42);
        store.SetString("language", "Japanese");
        // A normal exit makes WIFSIGNALED false in the parent, so a failed commit fails the test
        // there. _exit also keeps the child from running the fixture's TearDown, which would
        // delete the folder.
        if (!store.Commit()) ::_exit(1);
        store.SetInt("save_stage", 43);  // the next frame, killed before its end
        store.SetBool("music", true);
        ::raise(SIGKILL);  // no destructors, no flush
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    DeviceStore device(db());
    SaveStore store(device, keys());
    store.ReceiveKeys({"save"});
    // 42 was committed, 43 was still waiting in the child's memory and went with it.
    EXPECT_EQ(store.GetInt("save_stage"), 42);
    EXPECT_EQ(store.GetString("language"), "Japanese");
    EXPECT_FALSE(store.Has("music"));
}

// `damage` leaves a broken file at the store's path; opening a store there has to succeed on a new
// file and keep the broken one.
TEST_F(SaveStoreTest, ABrokenDatabaseFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [&] { std::ofstream(db(), std::ios::binary) << std::string(5000, 'x'); }},
        {"truncated",
         [&] {
             {
                 DeviceStore device(db());
                 for (int i = 0; i < 200; ++i) device.Set("k" + std::to_string(i), std::string(100, 'v'));
                 // Brings the 200 values, some 20,000 bytes, into the database file itself, so
                 // that cutting it really loses pages.
                 device.Flush();
             }
             // Without the log SQLite has nothing to restore the lost pages from.
             fs::remove(fs::path(db()).concat("-wal"));
             // The extra 7 bytes leave a broken page at the end: a file of 40960 bytes is cut to
             // 20487, which is five 4096-byte pages and 7 bytes.
             fs::resize_file(db(), fs::file_size(db()) / 2 + 7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage();
        std::vector<std::string> lines;
        // Takes lines of every level, so the size check below also shows that nothing else was
        // logged while opening.
        Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        DeviceStore device(db());
        Log::SetSink({});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("moved to"), std::string::npos) << lines[0];
        EXPECT_FALSE(device.InMemory());
        EXPECT_TRUE(fs::exists(device.MovedAside()));
        EXPECT_TRUE(device.Set("version", "x"));
        EXPECT_EQ(device.Get("version"), "x");
    }
}

TEST_F(SaveStoreTest, NothingIsStoredBeforeTheKeysArrive) {
    DeviceStore device(db());
    SaveStore store(device, keys());
    // This set is dropped, not queued: the value has to be set again once the keys are there.
    store.SetInt("save_stage", 3);
    EXPECT_TRUE(device.Keys().empty());
    store.ReceiveKeys({"save", "second key"});
    store.SetInt("save_stage", 3);
    EXPECT_EQ(store.GetInt("save_stage"), 3);
    // One file for each key name received, hence two.
    EXPECT_EQ(std::distance(fs::directory_iterator(keys()), fs::directory_iterator()), 2);
}

// Backups before a reset: each a whole copy, numbered, the newest five kept.
TEST_F(SaveStoreTest, BackUpsAreWholeNumberedCopiesAndTheNewestFiveAreKept) {
    DeviceStore device(db());
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(device.Set("round", std::to_string(i)));
        // No Commit comes between the Set and the copy, so BackUp has to write the pending round
        // itself for the copy to hold it.
        EXPECT_EQ(device.BackUp(), dir / "backups" / ("device-" + std::to_string(i) + ".sqlite"));
    }
    device.EraseAll();
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir / "backups")) kept.push_back(entry.path().filename());
    // Directory order is unspecified. Sorting as text is also sorting by number here, as the
    // numbers have one digit.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"device-3.sqlite", "device-4.sqlite", "device-5.sqlite",
                                              "device-6.sqlite", "device-7.sqlite"}));
    // A backup is a complete database, so it opens as a store like any other.
    DeviceStore newest(dir / "backups" / "device-7.sqlite");
    EXPECT_EQ(newest.Get("round"), "7") << "the copy outlives the erase of the store";
    EXPECT_TRUE(device.Keys().empty());
}

}  // namespace
