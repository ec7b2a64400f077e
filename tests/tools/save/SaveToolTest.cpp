// yamakaze-save over small fixture stores: every command on typed and tampered values, imports that
// must change all or nothing, a store set aside whose keys come back, and key folders that must be
// reported rather than remade.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/SaveStore.h"
#include "game/state/SaveKeys.h"
#include "support/TestFolder.h"
#include "tests/support/GameRun.h"
#include "tools/save/GameKeys.h"
#include "tools/save/SaveTool.h"

namespace {

namespace fs = std::filesystem;
using engine::DeviceStore;
using engine::SaveStore;
using engine::Vec3;

// What one call of the tool left behind. The two streams are kept apart because an export without
// a file name puts its JSON on the output, where a message would spoil the parsing.
struct Result {
    int code = -1;
    std::string out, err;
};

// Reads in binary, so key material and store files come back byte for byte. A file that cannot be
// opened gives an empty string and no error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Goes through unsigned char so that a byte above 0x7f gives two digits: 0xff becomes "ff", not a
// negative number.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

// Gives a test its own folder tree, removed afterwards. The tool runs inside the test process
// through Run, while WithStore and Records open the same files directly to prepare them or to
// check what the tool did. These helpers close their store before they return, so the tool and the
// test take turns at it.
class SaveToolTest : public testing::Test {
protected:
    void SetUp() override {
        root = testing_support::FreshTestFolder("savetool");
        data = root / "data";
        fs::create_directories(data);
        // The key names come from the assets. The store in WithStore has to be given the same
        // names as the tool finds, or its values would not verify there.
        names = savetool::FindKeyHolder(YAMAKAZE_SOURCE_DIR "/assets").names;
    }
    void TearDown() override { fs::remove_all(root); }

    Result Run(std::vector<std::string> args) const {
        // Puts the data folder ahead of the command, which is why the list is taken by value. A
        // test passes the command and its own options and cannot reach a real save by leaving the
        // folder out.
        args.insert(args.begin(), {"--data-dir", data.string()});
        std::ostringstream out, err;
        Result r;
        r.code = savetool::RunSaveTool(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // Opens the data folder's store as the game does and hands it to `fn`.
    void WithStore(const std::function<void(SaveStore&, DeviceStore&)>& fn, const fs::path& dir = {}) const {
        // An empty path, the default, stands for the test's data folder; another folder gets a
        // store and keys of its own.
        const fs::path at = dir.empty() ? data : dir;
        // Declared before the store that is built on it, so it is destroyed after it.
        DeviceStore device(at / "device.sqlite");
        SaveStore store(device, at / "keys");
        // In a folder without key files this also creates them, so even a call whose function does
        // nothing leaves keys behind.
        store.ReceiveKeys(names);
        fn(store, device);
    }
    // Every raw record of the data folder's store.
    std::map<std::string, std::string> Records() const {
        // Reads below the signing layer and needs no keys, so it still works when the key files
        // are gone. Comparing two of these maps shows that not a byte of a record has changed. The
        // dereference relies on the key having just been listed.
        std::map<std::string, std::string> out;
        DeviceStore device(data / "device.sqlite");
        for (const auto& k : device.Keys()) out[k] = *device.Get(k);
        return out;
    }
    // Five values that verify and one that does not. Later counts rest on this: an export of the
    // untouched fixture holds five values.
    void WriteFixture() const {
        WithStore([](SaveStore& s, DeviceStore& device) {
            s.SetInt("save_stage", 7);
            s.SetIntArray("save_story", {2, 0, 1});
            s.SetString("language", "Japanese");
            s.SetBool("music", true);
            s.SetVector3("menuStoryTargetPos", {0, 0, 15});
            s.SetString("adsSwitch", "false");
            // Byte 1 of the record is the first letter of the text: 'f' is 0x66, and flipping its
            // lowest bit gives 0x67, 'g'. The record goes back through the device store, which
            // signs nothing, so the old MAC stays beside the new text.
            auto changed = *device.Get("adsSwitch");
            changed[1] ^= 0x01;  // "false" becomes "galse", the MAC no longer fits
            device.Set("adsSwitch", changed);
        });
    }

    fs::path root, data;
    std::vector<std::string> names;
};

TEST_F(SaveToolTest, TheKeyNamesAreTheOnesTheGameHandsItsStore) {
    {
        // The game lives in a block of its own so that it has closed the store before the tool
        // opens it.
        auto options = testing_support::FreshGameRun();
        options.dataDir = data;
        engine::Harness game(options);
        game.Load(game::kFirstScene);  // the key-holder step and the save defaults
        game.Step(2);
    }
    const Result r = Run({"list"});
    // The tool got its key names from the assets and the game got them in its own start-up. A
    // clean list with no value tampered or unverifiable is possible when both lead to the same
    // keys.
    EXPECT_EQ(r.code, savetool::kExitOk) << r.err;
    EXPECT_NE(r.out.find("save_story"), std::string::npos);
    EXPECT_EQ(r.out.find("TAMPERED"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("unverifiable"), std::string::npos) << r.out;
    EXPECT_EQ(Run({"get", "language"}).out, "ChineseTraditional\n");
}

TEST_F(SaveToolTest, CommandsOverAFixtureStore) {
    WriteFixture();
    const fs::path exported = root / "export.json";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;  // expected in the output ("" = nothing asked)
        std::string err;  // expected in the messages
    };
    // The rows run in order on one store, and each builds on those before it. The export holds the
    // five good fixture values and menuTargetPos, set just before, which makes 6. The 59 set
    // afterwards is undone by the import, so save_stage reads 12 again. A plain import leaves the
    // tampered adsSwitch in place, and --replace removes it. The two imports and the reset make
    // backups 1 to 3, so device-3 holds the six values from before the reset. A new row in the
    // middle can change all these numbers.
    const std::vector<Case> cases = {
        {{"list"}, 2, "save_stage          int        verified      7", "1 TAMPERED"},
        {{"list"}, 2, "adsSwitch           ?          TAMPERED      (not shown", ""},
        {{"get", "save_stage"}, 0, "7\n", ""},
        {{"get", "save_story"}, 0, "[2,0,1]\n", ""},
        {{"get", "menuStoryTargetPos"}, 0, "[0,0,15]\n", ""},
        {{"get", "language"}, 0, "Japanese\n", ""},
        {{"get", "adsSwitch"}, 2, "", "\"adsSwitch\" is not shown: TAMPERED"},
        {{"get", "nothing"}, 1, "", "no value is stored under \"nothing\""},
        {{"set", "save_stage", "int", "12"}, 0, "save_stage = 12 (int)", ""},
        {{"set", "save_stage", "int", "-3"}, 0, "save_stage = -3 (int)", ""},
        {{"set", "save_stage", "int", "12"}, 0, "", ""},
        {{"set", "save_stage", "int", "twelve"}, 1, "", "\"twelve\" is not a int value"},
        {{"set", "save_stage", "int", "3000000000"}, 1, "", "expected an integer"},
        {{"set", "save_stage", "int", "1.5"}, 1, "", "expected an integer"},
        {{"set", "music", "bool", "1"}, 1, "", "expected true or false"},
        {{"set", "save_story", "int-array", "[2,\"x\"]"}, 1, "", "element 1 is not a 32-bit integer"},
        {{"set", "menuTargetPos", "vector3", "[1,2]"}, 1, "", "exactly three numbers"},
        {{"set", "menuTargetPos", "float", "1"}, 1, "", "unknown type \"float\""},
        {{"set", "menuTargetPos", "vector3", "[-1000,0,0.5]"},
         0,
         "menuTargetPos = [-1000,0,0.5] (vector3)",
         ""},
        {{"set", "save_story", "int-array", "[2,2,1]"}, 0, "", ""},
        {{"set", "music", "bool", "false"}, 0, "", ""},
        {{"set", "language", "string", "English"}, 0, "", ""},
        {{"export", exported.string()},
         2,
         "exported 6 verified value(s)",
         "left out \"adsSwitch\": TAMPERED"},
        {{"set", "save_stage", "int", "59"}, 0, "", ""},
        {{"import", exported.string()}, 0, "imported 6 value(s)", ""},
        {{"get", "save_stage"}, 0, "12\n", ""},
        {{"get", "adsSwitch"}, 2, "", "TAMPERED"},
        {{"import", exported.string(), "--replace"}, 0, "replacing the whole store", ""},
        {{"get", "adsSwitch"}, 1, "", "no value is stored"},
        {{"reset"}, 0, "erased 6 value(s)", ""},
        {{"list"}, 0, "", ""},
        {{"get", "save_stage"}, 1, "", "no value is stored"},
        {{"import", "--from", (data / "backups" / "device-3.sqlite").string()},  // the reset's backup
         0,
         "6 value(s) verified, 0 did not",
         ""},
    };
    // Taken before the first command, as the bytes to look for in what the commands print.
    // Directory order is not defined, so this is whichever key file comes first.
    const std::string material = ReadAll(fs::directory_iterator(data / "keys")->path());
    // An empty string would be found in any text, so the searches below mean something only with a
    // full key of 32 bytes.
    ASSERT_EQ(material.size(), 32u);
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        // Searching for an empty string succeeds at position 0, so a row with "" places no demand
        // on that stream.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Runs for every row, failures included: neither an error message nor a listing may show
        // the key, raw or as hex, or the text of the value that does not verify.
        for (const std::string* text : {&r.out, &r.err}) {
            EXPECT_EQ(text->find(material), std::string::npos) << "key material shown";
            EXPECT_EQ(text->find(Hex(material)), std::string::npos) << "key material shown";
            EXPECT_EQ(text->find("galse"), std::string::npos) << "a tampered value shown";
        }
    }
    // The export holds only the verified values, typed; after the last import the game reads them.
    const auto doc = nlohmann::json::parse(ReadAll(exported));
    EXPECT_EQ(doc["format"], 1);
    EXPECT_FALSE(doc["values"].contains("adsSwitch"));
    // The value from the time of the export, 12, not the 59 that was set later.
    EXPECT_EQ(doc["values"]["save_stage"], (nlohmann::json{{"type", "int"}, {"value", 12}}));
    // Reads through the game's own store class with the folder's keys, so the values imported from
    // the backup must carry valid signatures and not just be present.
    WithStore([](SaveStore& s, DeviceStore&) {
        EXPECT_EQ(s.GetInt("save_stage"), 12);
        EXPECT_EQ(s.GetIntArray("save_story"), (std::vector<int>{2, 2, 1}));
        EXPECT_EQ(s.GetVector3("menuTargetPos"), (Vec3{-1000, 0, 0.5f}));
        EXPECT_EQ(s.GetVector3("menuStoryTargetPos"), (Vec3{0, 0, 15}));
        EXPECT_FALSE(s.GetBool("music"));
        EXPECT_EQ(s.GetString("language"), "English");
    });
    // Every change kept what was there before.
    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(data / "backups")) backups.push_back(e.path());
    // The import of the reset's backup wrote to the store too, so the check asks for at least
    // three rather than an exact number.
    EXPECT_GE(backups.size(), 3u) << "import, import --replace and reset each keep a backup";
}

// Without a TYPE, set takes the key's type from the game's save data table; a value of another type,
// a TYPE the table contradicts and a key the game does not have are refused, naming what is expected.
TEST_F(SaveToolTest, SetTakesTheTypeFromTheSaveDataTable) {
    WriteFixture();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out, err;
    };
    // Again one store for the rows in order: the refused "true" comes after -2 and must leave -2
    // standing. The last two rows show what an explicit TYPE changes: "high_score" is refused
    // without one, because the table cannot supply it, and accepted with one.
    const std::vector<Case> cases = {
        {{"set", "save_stage", "13"}, 0, "save_stage = 13 (int)", ""},
        {{"set", "save_stage", "-2"}, 0, "save_stage = -2 (int)", ""},
        {{"set", "music", "false"}, 0, "music = false (bool)", ""},
        {{"set", "language", "English"}, 0, "language = \"English\" (string)", ""},
        {{"set", "adsSwitch", "false"}, 0, "adsSwitch = \"false\" (string)", ""},
        {{"set", "save_story", "[2,0,1]"}, 0, "save_story = [2,0,1] (int-array)", ""},
        {{"set", "menuTargetPos", "[-3000,0,0]"}, 0, "menuTargetPos = [-3000,0,0] (vector3)", ""},
        {{"set", "teaching_Game[1-3]", "false"}, 0, "teaching_Game[1-3] = false (bool)", ""},
        {{"set", "save_stage", "true"},
         1,
         "",
         "not set: save_stage is an int in the game's save data: expected an integer from -2147483648"},
        {{"set", "music", "yes"},
         1,
         "",
         "not set: music is a bool in the game's save data: \"yes\" is not a bool value"},
        {{"set", "menuTargetPos", "[1,2]"},
         1,
         "",
         "not set: menuTargetPos is a vector3 in the game's save data: expected exactly three numbers"},
        {{"set", "save_story", "[1,true]"},
         1,
         "",
         "not set: save_story is an int-array in the game's save data: element 1 is not a 32-bit integer"},
        {{"set", "music", "int", "1"}, 1, "", "not set: music is a bool in the game's save data, not an int"},
        {{"set", "high_score", "10"}, 1, "", "not set: \"high_score\" is not a key of the game's save data"},
        {{"set", "high_score", "int", "10"}, 0, "high_score = 10 (int)", ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    WithStore([](SaveStore& s, DeviceStore&) {
        EXPECT_EQ(s.GetInt("save_stage"), -2);
        EXPECT_FALSE(s.GetBool("music"));
        // The fixture's record under this key was tampered with; set replaced it with a newly
        // signed one, so it can be read again.
        EXPECT_EQ(s.GetString("adsSwitch"), "false");
        EXPECT_EQ(s.GetIntArray("save_story"), (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(s.GetVector3("menuTargetPos"), (Vec3{-3000, 0, 0}));
        // Asks for the kind of the stored record, which shows that the type came from the table
        // and that "false" was not kept as text.
        EXPECT_EQ(s.Read("teaching_Game[1-3]").kind, SaveStore::Kind::Bool);
    });
}

// An export brought into a fresh data folder gives back every verified value under the new folder's
// own keys; an export edited into values the game cannot read is refused whole.
TEST_F(SaveToolTest, AnExportRoundTripsIntoAFreshFolderAndATamperedOneIsRefusedWhole) {
    WriteFixture();
    const fs::path exported = root / "export.json";
    // The file is written although the exit code is not 0: the code reports the value left out,
    // and the rest of the export is usable.
    ASSERT_EQ(Run({"export", exported.string()}).code, savetool::kExitUnverified)
        << "the tampered value is left out";
    // The folder does not exist yet; the import has to create it together with its store and keys.
    const fs::path fresh = root / "fresh";
    // Does what Run does, but for a folder of the caller's choice.
    const auto in = [&](const fs::path& dir, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.string()});
        std::ostringstream out, err;
        Result r;
        r.code = savetool::RunSaveTool(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    };
    const Result imported = in(fresh, {"import", exported.string()});
    ASSERT_EQ(imported.code, savetool::kExitOk) << imported.err;
    EXPECT_NE(imported.out.find("imported 5 value(s)"), std::string::npos) << imported.out;
    const Result again = in(fresh, {"export"});
    EXPECT_EQ(again.code, savetool::kExitOk) << again.err;
    // Compared as parsed JSON, so layout and line breaks do not matter, while a changed type or
    // value does.
    EXPECT_EQ(nlohmann::json::parse(again.out), nlohmann::json::parse(ReadAll(exported)));
    // With different key bytes the imported values can verify only if the import signed them anew;
    // records copied as they were would fail in the store opened below.
    EXPECT_NE(ReadAll(fs::directory_iterator(fresh / "keys")->path()),
              ReadAll(fs::directory_iterator(data / "keys")->path()))
        << "the fresh folder signs with keys of its own";
    WithStore(
        [](SaveStore& s, DeviceStore&) {
            EXPECT_EQ(s.GetInt("save_stage"), 7);
            EXPECT_EQ(s.GetIntArray("save_story"), (std::vector<int>{2, 0, 1}));
            EXPECT_EQ(s.GetVector3("menuStoryTargetPos"), (Vec3{0, 0, 15}));
            EXPECT_EQ(s.GetString("language"), "Japanese");
        },
        fresh);

    const auto original = nlohmann::json::parse(ReadAll(exported));
    struct Case {
        const char* what;
        // A JSON pointer to the place in the export that is overwritten. "/values/save_stage"
        // swaps type and value together, while "/values/save_stage/value" leaves the type alone.
        const char* pointer;
        nlohmann::json value;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"a count as text", "/values/save_stage/value", "8", "/values/save_stage/value: expected an integer"},
        {"a count of another type", "/values/save_stage", nlohmann::json{{"type", "bool"}, {"value", true}},
         "/values/save_stage/type: \"bool\", but save_stage is an int in the game's save data"},
        {"a fraction in the story", "/values/save_story/value", nlohmann::json{2, 0.5, 1},
         "/values/save_story/value: element 1 is not a 32-bit integer"},
        {"a position of two numbers", "/values/menuStoryTargetPos/value", nlohmann::json{0, 15},
         "/values/menuStoryTargetPos/value: expected exactly three numbers"},
    };
    // Is not created here, and the refused imports must not create a store in it either.
    const fs::path untouched = root / "untouched";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh copy each time, so that a document carries one fault and the message
        // can be tied to it.
        auto doc = original;
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        const fs::path file = root / "tampered.json";
        // The stream is a temporary, destroyed at the semicolon, so the file is closed and
        // complete before the tool reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << doc.dump(2);
        const Result r = in(untouched, {"import", file.string()});
        EXPECT_EQ(r.code, savetool::kExitError);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(untouched / "device.sqlite")) << "no store was even made";
        // The same file is tried on a store that already has values. Exporting before and after
        // shows that they survive the refusal.
        const auto before = in(fresh, {"export"}).out;
        EXPECT_EQ(in(fresh, {"import", file.string()}).code, savetool::kExitError);
        EXPECT_EQ(in(fresh, {"export"}).out, before) << "a store with values keeps them all";
    }
}

TEST_F(SaveToolTest, ABrokenImportFileChangesNothingAndNamesWhereItBreaks) {
    WriteFixture();
    // Raw records, so the tampered one is part of the comparison too.
    const auto before = Records();
    struct Case {
        const char* what;
        std::string text;
        std::string err;
    };
    // Begins with a valid save_stage of 40. An import that wrote values while still reading would
    // replace the stored 7 before it reached the fault, and the comparison of the records would
    // show it.
    const std::string goodHead = R"({"format": 1, "values": {"save_stage": {"type": "int", "value": 40}, )";
    // Messages name the place as a JSON pointer, in which a slash inside a key is written ~1: the
    // key "a/b" appears as /values/a~1b. That key is not one of the game's, and its value is still
    // checked against the type it states.
    const std::vector<Case> cases = {
        {"cut half-way", goodHead + R"("save_story": {"type": "int-array", "value": [2, 2,)", "not JSON"},
        {"bad value half-way", goodHead + R"("save_story": {"type": "int-array", "value": [2, true]}}})",
         "/values/save_story/value: element 1 is not a 32-bit integer"},
        {"unknown type", goodHead + R"("music": {"type": "boolean", "value": true}}})",
         "/values/music/type: unknown type"},
        {"no value", goodHead + R"("music": {"type": "bool"}}})", "/values/music/value: missing"},
        {"stray member", goodHead + R"("music": {"type": "bool", "value": true, "note": 1}}})",
         "/values/music/note: unknown member"},
        {"key with a slash", goodHead + R"("a/b": {"type": "vector3", "value": [1, 2]}}})",
         "/values/a~1b/value: expected exactly three numbers"},
        {"other format", R"({"format": 2, "values": {}})", "/format: unknown format 2"},
        {"not an object", "[1, 2]", "/: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = root / "broken.json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const Result r = Run({"import", file.string()});
        EXPECT_EQ(r.code, savetool::kExitError);
        // The message leads with the file's path, followed by the place inside it.
        EXPECT_NE(r.err.find(file.string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
        EXPECT_EQ(Records(), before) << "the store changed";
    }
    EXPECT_FALSE(fs::exists(data / "backups")) << "nothing was written, so nothing needed a backup";
    EXPECT_EQ(Run({"import", (root / "missing.json").string()}).code, savetool::kExitError);
}

TEST_F(SaveToolTest, AStoreSetAsideComesBackOnceItsKeysAreBack) {
    // The store moved out of the way and its former keys lie in two separate folders, so the tool
    // has to be told of both.
    const fs::path aside = data / "set-aside" / "20261225T080000Z-keys-lost";
    const fs::path oldKeys = root / "found-keys";
    {
        // The old install, copied while it is open: its last writes are only in the write-ahead log.
        DeviceStore device(data / "device.sqlite");
        SaveStore store(device, data / "keys");
        store.ReceiveKeys(names);
        store.SetInt("save_stage", 33);
        store.SetIntArray("save_story", std::vector<int>(60, 1));
        store.SetString("language", "English");
        store.SetString("adsSwitch", "false");
        auto changed = *device.Get("adsSwitch");
        // Here the last byte of the record is changed, whereas the fixture changes the first
        // letter of its value.
        changed.back() ^= 0x01;
        device.Set("adsSwitch", changed);
        ASSERT_TRUE(device.Commit());  // the frame's end: committed, and only in the log so far
        fs::create_directories(aside);
        // Copied inside the block because SQLite folds the log into the main file and removes it
        // when the last connection closes. The main file alone would lack the latest writes, so
        // the log has to come along.
        for (const char* f : {"device.sqlite", "device.sqlite-wal", "device.sqlite-shm"})
            fs::copy_file(data / f, aside / f);
        fs::copy(data / "keys", oldKeys);
    }
    // With an empty log the test would pass without showing that the tool reads values from there.
    ASSERT_GT(fs::file_size(aside / "device.sqlite-wal"), 0u) << "the fixture needs values in the log";
    std::ofstream(aside / "README.txt") << "Set aside: its key files were lost.\n";
    // The old install is now gone from the data folder, store and keys alike. The call of
    // WithStore that follows sets up a new one with new keys and a single value.
    for (const char* f : {"device.sqlite", "device.sqlite-wal", "device.sqlite-shm"}) fs::remove(data / f);
    fs::remove_all(data / "keys");
    WithStore([](SaveStore& s, DeviceStore&) { s.SetString(game::save::kVersion, "Version 1.1.5 tw"); });
    const auto fresh = Records();
    // Kept to prove at the end that importing from this folder did not write to it.
    const std::string mainFile = ReadAll(aside / "device.sqlite"), log = ReadAll(aside / "device.sqlite-wal");

    // There is no key folder beside the store and none is named, so the four values can be read
    // but not verified. None of them may reach the current store.
    Result r = Run({"import", "--from", aside.string()});
    EXPECT_EQ(r.code, savetool::kExitUnverified);
    EXPECT_NE(r.err.find("0 value(s) verified, 4 did not"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("unverifiable: there is no key folder"), std::string::npos) << r.err;
    EXPECT_EQ(Records(), fresh);

    // The old keys now verify three of the four; the fourth is the one changed above.
    r = Run({"import", "--from", aside.string(), "--keys", oldKeys.string()});
    EXPECT_EQ(r.code, savetool::kExitUnverified) << "one value was tampered with";
    EXPECT_NE(r.out.find("3 value(s) verified, 1 did not"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("left out \"adsSwitch\": TAMPERED"), std::string::npos) << r.err;
    // WithStore uses the new install's keys, so these reads succeed only if the values were signed
    // again on import. The version, which was not in the old store, must still be there, and the
    // tampered value reads as empty.
    WithStore([](SaveStore& s, DeviceStore&) {  // under the current install's keys
        EXPECT_EQ(s.GetInt("save_stage"), 33);
        EXPECT_EQ(s.GetIntArray("save_story"), std::vector<int>(60, 1));
        EXPECT_EQ(s.GetString("language"), "English");
        EXPECT_EQ(s.GetString(game::save::kVersion), "Version 1.1.5 tw");
        EXPECT_EQ(s.GetString("adsSwitch"), "");
    });
    // Opening a SQLite store in place can fold its log into the main file, so both files are
    // compared.
    EXPECT_EQ(ReadAll(aside / "device.sqlite"), mainFile) << "the folder set aside stays as it was";
    EXPECT_EQ(ReadAll(aside / "device.sqlite-wal"), log);
    EXPECT_EQ(Run({"list"}).code, savetool::kExitOk);
}

TEST_F(SaveToolTest, ADamagedStoreSetAsideGivesBackWhatCanStillBeRead) {
    const fs::path aside = root / "set-aside" / "20261225T080000Z-damaged";
    WithStore(
        [](SaveStore& s, DeviceStore& device) {
            std::vector<SaveStore::Entry> entries;
            // A value can be worked out from its key: k027 holds a hundred times 'b', since 27 %
            // 26 = 1. Whatever comes back later can thus be checked without a list of what was
            // lost.
            for (int i = 0; i < 300; ++i)
                entries.push_back({fmt::format("k{:03}", i), SaveStore::Kind::String,
                                   std::string(100, static_cast<char>('a' + i % 26))});
            // The store is made in the folder set aside, and its keys lie there too, so the import
            // below needs no --keys.
            ASSERT_TRUE(s.WriteAll(entries, false));
            device.Flush();
        },
        aside);
    const fs::path file = aside / "device.sqlite";
    const auto size = fs::file_size(file);
    {
        // Opened for reading and writing so that the file keeps its length and its other pages;
        // opening for writing alone would empty it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - 4096));  // the last page, a leaf of the table
        f << std::string(4096, '\xff');
    }
    const Result r = Run({"import", "--from", aside.string()});
    EXPECT_EQ(r.code, savetool::kExitUnverified) << "a damaged store is never reported as a clean import";
    EXPECT_NE(r.err.find(file.string() + " is damaged"), std::string::npos) << r.err;
    int back = 0;
    // Nothing has been written to the data folder's store before the import, so each key found
    // here came out of the damaged file.
    WithStore([&](SaveStore& s, DeviceStore& device) {
        for (const auto& key : device.Keys()) {
            // The number after the "k" is read as decimal in spite of its leading zeros: "k027"
            // gives 27.
            const int i = std::stoi(key.substr(1));
            EXPECT_EQ(s.GetString(key), std::string(100, static_cast<char>('a' + i % 26))) << key;
            ++back;
        }
    });
    // A page of 4096 bytes has room for 40 values of 100 bytes at the very most, so the loss of
    // one still leaves well over 200. The upper bound makes sure that the damage did hit some
    // values.
    EXPECT_GT(back, 200) << r.out << r.err;
    EXPECT_LT(back, 300) << "the fixture should lose the damaged page";

    // This time not even a SQLite header is left, so the result is a plain error and not the "some
    // values did not verify" of a partial recovery.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(6000, 'x');
    const Result garbage = Run({"import", "--from", aside.string()});
    EXPECT_EQ(garbage.code, savetool::kExitError);
    EXPECT_NE(garbage.err.find("nothing can be read"), std::string::npos) << garbage.err;
}

TEST_F(SaveToolTest, MissingOrDamagedKeyFilesAreReportedAndNotRemade) {
    struct Case {
        const char* what;
        // Does the damage to the key folder it is given, after the fixture has been written with
        // whole keys.
        std::function<void(const fs::path& keys)> lose;
    };
    const std::vector<Case> cases = {
        {"key folder gone", [](const fs::path& keys) { fs::remove_all(keys); }},
        {"key file cut short",
         [](const fs::path& keys) { fs::resize_file(fs::directory_iterator(keys)->path(), 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case, because the one before has ruined its keys.
        fs::remove_all(data);
        fs::create_directories(data);
        WriteFixture();
        c.lose(data / "keys");
        const auto before = Records();
        // Maps the key files to their bytes, and gives an empty map when the folder is gone. A
        // folder made anew with a key in it therefore shows up as a difference.
        const auto keyFiles = [&] {
            std::map<std::string, std::string> files;
            if (fs::exists(data / "keys"))
                for (const auto& e : fs::directory_iterator(data / "keys"))
                    files[e.path().string()] = ReadAll(e.path());
            return files;
        };
        const auto keysBefore = keyFiles();
        Result r = Run({"list"});
        EXPECT_EQ(r.code, savetool::kExitUnverified);
        EXPECT_NE(r.out.find("save_stage          ?          unverifiable"), std::string::npos) << r.out;
        // Without the keys nobody can tell a changed value from a good one, so adsSwitch must be
        // listed as unverifiable like the others.
        EXPECT_EQ(r.out.find("TAMPERED"), std::string::npos) << "lost keys are not tampering: " << r.out;
        EXPECT_NE(r.err.find("no value can be verified"), std::string::npos) << r.err;
        // Signing a new value would need a key, and the tool must refuse rather than make one: the
        // comparison of the key files below would find it.
        r = Run({"set", "save_stage", "int", "8"});
        EXPECT_EQ(r.code, savetool::kExitError);
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        r = Run({"export"});
        EXPECT_EQ(r.code, savetool::kExitUnverified);
        // The output is still a valid document, with no values in it.
        EXPECT_EQ(nlohmann::json::parse(r.out)["values"].size(), 0u);
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(keyFiles(), keysBefore) << "the key folder was changed";
        // rfind with position 0 tests for a prefix: npos means that the name does not begin with
        // it. The tool must not leave files of its own in the data folder, even after a refusal.
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().rfind(".yamakaze-save", 0), std::string::npos)
                << "left behind";
    }
}

// The tool's way in to the key material: it reads, and takes the keys only when every file is whole;
// none of the game's start-up steps (set-aside, new key files) happen, whatever is wrong.
TEST_F(SaveToolTest, KeyFilesAreOnlyReadByTheToolsEntry) {
    // With no names the "key folder gone" case would expect 0 missing files, the same as a whole
    // folder.
    ASSERT_FALSE(names.empty());
    struct Case {
        const char* what;
        std::function<void(const fs::path& keys)> lose;
        bool whole;
        std::size_t missing, damaged;
    };
    // A missing file and one of the wrong length are counted separately. Whole key files have 32
    // bytes; both a cut to 5 and one byte too many count as damaged.
    const std::vector<Case> cases = {
        {"whole", [](const fs::path&) {}, true, 0, 0},
        {"key folder gone", [](const fs::path& keys) { fs::remove_all(keys); }, false, names.size(), 0},
        {"one key file gone", [](const fs::path& keys) { fs::remove(fs::directory_iterator(keys)->path()); },
         false, 1, 0},
        {"key file cut short",
         [](const fs::path& keys) { fs::resize_file(fs::directory_iterator(keys)->path(), 5); }, false, 0, 1},
        {"key file too long",
         [](const fs::path& keys) {
             std::ofstream(fs::directory_iterator(keys)->path(), std::ios::app) << 'x';
         },
         false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        WriteFixture();
        c.lose(data / "keys");
        // Leaves out the files that begin with "device.sqlite", since merely opening the store may
        // touch them or its log. Their contents are compared through Records instead.
        const auto snapshot = [&] {
            std::map<std::string, std::string> files;
            for (const auto& e : fs::recursive_directory_iterator(data))
                if (e.is_regular_file() && e.path().filename().string().rfind("device.sqlite", 0) != 0)
                    files[e.path().string()] = ReadAll(e.path());
            return files;
        };
        const auto before = snapshot();
        const auto records = Records();
        {
            DeviceStore device(data / "device.sqlite");
            SaveStore store(device, data / "keys");
            // Used in place of ReceiveKeys, which WithStore calls and which would create key files
            // where there are none.
            const SaveStore::KeyFileCheck check = store.UseKeyFiles(names);
            EXPECT_EQ(check.Whole(), c.whole);
            EXPECT_EQ(check.missing.size(), c.missing);
            EXPECT_EQ(check.damaged.size(), c.damaged);
            for (const auto& named : check.damaged)
                EXPECT_NE(named.find((data / "keys").string()), std::string::npos) << named;
            // One bad file is enough for the store to take none of the keys.
            EXPECT_EQ(store.HasKeys(), c.whole);
            EXPECT_EQ(store.Status().state, engine::SaveStatus::State::Normal);
            // Whole keys verify exactly what the game wrote; anything else verifies nothing.
            EXPECT_EQ(store.GetInt("save_stage"), c.whole ? 7 : 0);
            // Holds in every case: with whole keys the changed value does not fit its MAC, and
            // without them nothing verifies.
            EXPECT_EQ(store.Read("adsSwitch").state, SaveStore::ValueState::Failed);
        }
        EXPECT_TRUE(snapshot() == before) << "the data folder was changed";  // key bytes never printed
        EXPECT_FALSE(fs::exists(data / "set-aside"));
        EXPECT_EQ(Records(), records);
    }
    // An empty store with a damaged key file: the tool makes no key over it and writes nothing.
    fs::remove_all(data);
    fs::create_directories(data / "keys");
    // The function does nothing; the call is made for its side effect of creating the store and
    // whole key files, with no value written.
    WithStore([](SaveStore&, DeviceStore&) {});
    ASSERT_FALSE(fs::exists(data / "set-aside"));
    const fs::path cut = fs::directory_iterator(data / "keys")->path();
    fs::resize_file(cut, 5);
    const std::string cutBytes = ReadAll(cut);
    const Result r = Run({"set", "save_stage", "int", "8"});
    EXPECT_EQ(r.code, savetool::kExitError);
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    // The message has to name the exact file and what is wrong with it.
    EXPECT_NE(r.err.find(cut.string() + " (shorter than a key)"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadAll(cut) == cutBytes) << "the damaged key file was changed";  // its bytes never printed
    EXPECT_FALSE(fs::exists(data / "set-aside"));
    EXPECT_TRUE(Records().empty());
}

TEST_F(SaveToolTest, ClearErrorsForMissingStoresAndBadCommandLines) {
    // The data folder exists, made in SetUp, but has no store in it.
    EXPECT_NE(Run({"list"}).err.find("there is no save store in " + data.string()), std::string::npos);
    EXPECT_EQ(Run({"reset"}).code, savetool::kExitError);
    EXPECT_FALSE(fs::exists(data / "device.sqlite")) << "reading commands make no store";
    // An unknown command, a set without a value and an import without a file. Just a failure is
    // asked for, not a particular code.
    EXPECT_NE(Run({"frobnicate"}).code, 0);
    EXPECT_NE(Run({"set", "save_stage"}).code, 0);
    EXPECT_NE(Run({"import"}).code, 0);
    const Result help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("import"), std::string::npos);
    const Result badAssets = Run({"--assets", (root / "nowhere").string(), "list"});
    EXPECT_EQ(badAssets.code, savetool::kExitError);
    EXPECT_NE(badAssets.err.find("cannot find the game's key names"), std::string::npos) << badAssets.err;
    // A damaged store: named, and left exactly as it is by reading and writing commands alike.
    {
        std::ofstream(data / "device.sqlite", std::ios::binary) << std::string(6000, 'x');
        // The first element spells out its type because the element type of the list is deduced
        // from it; the braces after it could not supply one.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list"}, {"export"}, {"set", "save_stage", "int", "1"}}) {
            const Result r = Run(args);
            EXPECT_EQ(r.code, savetool::kExitError) << args.front();
            EXPECT_NE(r.err.find(data.string() + "/device.sqlite is damaged"), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadAll(data / "device.sqlite"), std::string(6000, 'x'));
        // The damaged file must be the only entry: no key folder, log or backup may have appeared
        // beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
        // Clears the way for the last part, which needs a folder without a store.
        fs::remove(data / "device.sqlite");
    }
    // A fresh data folder: set makes the store and its keys, as the game's first start does.
    const Result first = Run({"set", "save_stage", "int", "1"});
    EXPECT_EQ(first.code, savetool::kExitOk) << first.err;
    // Opened with the keys the tool has just made, so the value is one the game would accept.
    WithStore([](SaveStore& s, DeviceStore&) { EXPECT_EQ(s.GetInt("save_stage"), 1); });
}

}  // namespace
