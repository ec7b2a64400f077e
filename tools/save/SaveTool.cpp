/*
 * Carries out the save tool's commands on a game data folder: listing, reading, setting,
 * exporting, importing and erasing stored values. RunSaveTool parses the arguments into a Context
 * and hands it to one command function, whose result is the exit code. List, Get and Export take
 * an OpenedStore from OpenCurrent, over a copy in a ScratchDir, and pass each key through Look,
 * which decides whether its value may be shown. Set and the imports check their input before they
 * open the store in place, then write through a single WriteAll. Reset works on the device store
 * directly and needs no keys.
 */
#include "tools/save/SaveTool.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "engine/app/App.h"
#include "game/state/SaveTable.h"
#include "tools/save/GameKeys.h"
#include "tools/save/SaveValues.h"
#include "tools/save/StoreAccess.h"

namespace savetool {

namespace fs = std::filesystem;
using engine::SaveStore;
using nlohmann::json;

namespace {

// What the command functions share. The streams are references, so a Context must not outlive the
// caller's. Results go to out and remarks to err, which keeps messages out of an export or a value
// that is piped elsewhere.
struct Context {
    fs::path data;
    fs::path assets;
    std::ostream& out;
    std::ostream& err;

    fs::path Database() const { return data / "device.sqlite"; }
    fs::path KeyDir() const { return data / "keys"; }
    /// One line on the error stream, "yamakaze-save: …".
    void Say(const std::string& line) const { err << "yamakaze-save: " << line << '\n'; }
};

// A stored value as the tool sees it.
struct Shown {
    // Starts as Tampered, so a Shown that Look has not filled in does not count as verified.
    enum class State { Verified, Tampered, Unverifiable, Malformed } state = State::Tampered;
    // Meaningful for Verified and Malformed. In the other two states it is still the default and
    // says nothing about the stored value.
    Kind kind = Kind::String;
    json value;
};

// Sorts one stored value into a state by three tests in turn: does it verify, does its payload
// decode as its kind, does the result have a JSON form. A value that does not verify is called
// Tampered only while the key material is intact; without that the value itself cannot be blamed,
// so it is Unverifiable.
Shown Look(const OpenedStore& store, const std::string& key) {
    Shown s;
    const SaveStore::StoredValue v = store.save->Read(key);
    if (v.state != SaveStore::ValueState::Verified) {
        s.state = store.keysIntact ? Shown::State::Tampered : Shown::State::Unverifiable;
        return s;
    }
    s.kind = v.kind;
    auto decoded = Decode(v.kind, v.payload);
    if (!decoded) {
        s.state = Shown::State::Malformed;
        return s;
    }
    // Text that is not UTF-8 has no JSON form: say so rather than change it.
    try {
        (void)decoded->dump();
    } catch (const json::exception&) {
        s.state = Shown::State::Malformed;
        return s;
    }
    s.value = std::move(*decoded);
    s.state = Shown::State::Verified;
    return s;
}

// Gives the reason that messages put after a key, and an empty string for a verified value. The
// text for Unverifiable comes from the store, because a key problem concerns all its values and
// not this one alone.
std::string WhyNotShown(const Shown& s, const OpenedStore& store) {
    switch (s.state) {
        case Shown::State::Verified:
            return {};
        case Shown::State::Tampered:
            return "TAMPERED: it does not verify under the game's keys";
        case Shown::State::Unverifiable:
            return "unverifiable: " + store.keyProblem;
        case Shown::State::Malformed:
            return std::string("it verifies but does not have the layout of a ") + TypeName(s.kind) +
                   " (or has no JSON form)";
    }
    // Each enumerator returns inside the switch; this line gives the function a result on the path
    // the compiler still sees after it.
    return {};
}

// Turns an exception into a message and nullopt, so that a command can end with an exit code. It
// catches any std::exception, which is wider than the runtime_error FindKeyHolder throws itself.
std::optional<KeyHolder> Names(const Context& c) {
    try {
        return FindKeyHolder(c.assets);
    } catch (const std::exception& e) {
        c.Say(std::string("cannot find the game's key names: ") + e.what());
        return std::nullopt;
    }
}

// Opens the data folder's store. Reading commands work on a private copy made through SQLite (with
// its write-ahead log), so nothing they do can change the data folder; the key files are only read.
// Writing needs an existing store to be whole, and opens it in place; a missing one is made, as the
// game would. It also needs the key files whole unless the store is still empty (then missing ones
// are made, as the game makes them on its first start).
std::optional<OpenedStore> OpenCurrent(const Context& c, const KeyHolder& keys, bool forWriting,
                                       const ScratchDir& scratch) {
    // With an error code the check yields false instead of throwing, so a folder that cannot be
    // looked at counts as one without a store.
    std::error_code ec;
    const bool exists = fs::is_regular_file(c.Database(), ec);
    if (!forWriting && !exists) {
        c.Say("there is no save store in " + c.data.string() + " (no device.sqlite)");
        return std::nullopt;
    }
    if (!scratch.Ok()) {
        c.Say("cannot make a private folder to read the store in");
        return std::nullopt;
    }
    if (exists) {
        std::string openError;
        // The answer is "ok" for a whole store. An empty answer means there is no finding to show,
        // and the message falls back to openError. The check has to come before DeviceStore opens
        // the file, because DeviceStore may move a file it cannot use aside.
        const std::string integrity = IntegrityCheck(c.Database(), openError);
        if (integrity != "ok") {
            c.Say(c.Database().string() + " is damaged (" + (integrity.empty() ? openError : integrity) +
                  "); nothing was " + (forWriting ? "written" : "read") +
                  ". The game sets such a store aside when it next starts; its values can then be brought "
                  "back with import --from");
            return std::nullopt;
        }
    }
    fs::path open = c.Database();
    if (!forWriting) {
        // From here on the variable names the copy, so the DeviceStore below is not given the path
        // of the real file when reading.
        open = scratch.Path() / "store.sqlite";
        if (const std::string problem = CopyDatabase(c.Database(), open); !problem.empty()) {
            c.Say("cannot read " + c.Database().string() + ": " + problem);
            return std::nullopt;
        }
    }
    auto device = std::make_unique<engine::DeviceStore>(open);
    // Either condition means that what is now open is not the file that was asked for. Going on
    // would show an empty store as the player's, or write values to the wrong place.
    if (device->InMemory() || !device->MovedAside().empty()) {
        c.Say("cannot open the save store " + c.Database().string());
        return std::nullopt;
    }
    // The device moves into LoadKeys, so the local pointer is empty afterwards and the code below
    // goes through store.device.
    OpenedStore store = LoadKeys(std::move(device), c.KeyDir(), keys.names);
    // Reading goes on without intact keys, which lets List still name the keys and mark their
    // values unverifiable. Writing continues past this line only when the key files are not whole.
    if (!forWriting || store.keysIntact) return store;
    if (!store.device->Keys().empty()) {
        c.Say("nothing written: " + store.keyProblem +
              ". The values stored there could no longer be told from new ones; put the key files back "
              "first (or move the store aside and bring its values over with import --from … --keys …)");
        return std::nullopt;
    }
    // An empty store: missing key files are made as the game's first start makes them. A damaged or
    // unreadable one is left as it is (backups may be signed with it; the game sets it aside itself).
    if (store.keyCheck.namesRefused || !store.keyCheck.damaged.empty() ||
        !store.keyCheck.unreadable.empty()) {
        c.Say("nothing written: " + store.keyProblem + ". The key files are left as they are");
        return std::nullopt;
    }
    // A new SaveStore on the same device takes the place of the one LoadKeys returned. ReceiveKeys
    // makes the missing files and HasKeys then tells whether that worked, so a store returned for
    // writing has keysIntact set.
    store.save = std::make_unique<SaveStore>(*store.device, c.KeyDir());
    store.save->ReceiveKeys(keys.names);
    store.keysIntact = store.save->HasKeys();
    if (!store.keysIntact) {
        c.Say("cannot make the key files in " + c.KeyDir().string());
        return std::nullopt;
    }
    return store;
}

// A copy of the store before a command changes it; the path, or nullopt (said) when it could not
// be made. An empty store needs none.
std::optional<fs::path> BackUpFirst(const Context& c, OpenedStore& store) {
    // An optional that holds an empty path means no backup was needed, while nullopt means the
    // command must stop. Callers therefore test the optional and not the path; KeptIn turns the
    // empty path into no text.
    if (store.device->Keys().empty()) return fs::path{};
    fs::path copy = store.device->BackUp();
    if (copy.empty()) {
        c.Say("nothing changed: the store could not be backed up first");
        return std::nullopt;
    }
    return copy;
}

// The same, finding the game's key names first.
std::optional<OpenedStore> OpenCurrent(const Context& c, bool forWriting, const ScratchDir& scratch) {
    const auto keys = Names(c);
    if (!keys) return std::nullopt;
    return OpenCurrent(c, *keys, forWriting, scratch);
}

std::string KeptIn(const fs::path& backup) {
    return backup.empty() ? std::string() : " (the store as it was is kept in " + backup.string() + ")";
}

// Prints one row per key and counts the states. A value in any state but Verified makes the result
// kExitUnverified, although the listing itself is complete.
int List(const Context& c) {
    // Declared before the store so that it outlives it: locals are destroyed in reverse order, and
    // the store works on a copy inside this folder. The other commands that use a ScratchDir keep
    // the same order.
    const ScratchDir scratch(c.data);
    auto store = OpenCurrent(c, false, scratch);
    if (!store) return kExitError;
    const auto names = store->device->Keys();
    // The longest key sets the column width, with three as the least: the keys "hp" and "stage_1"
    // give 7.
    std::size_t width = 3;
    for (const auto& k : names) width = std::max(width, k.size());
    int verified = 0, tampered = 0, unverifiable = 0, malformed = 0;
    for (const auto& key : names) {
        const Shown s = Look(*store, key);
        switch (s.state) {
            case Shown::State::Verified:
                ++verified;
                // The nested braces take the column width from the argument after the key, so key
                // and width must stay next to each other in the argument list.
                c.out << fmt::format("{:<{}}  {:<9}  verified      {}\n", key, width, TypeName(s.kind),
                                     s.value.dump());
                break;
            case Shown::State::Tampered:
                ++tampered;
                // The type is shown as "?" because it is part of what did not verify.
                c.out << fmt::format("{:<{}}  {:<9}  TAMPERED      (not shown: it does not verify)\n", key,
                                     width, "?");
                break;
            case Shown::State::Unverifiable:
                ++unverifiable;
                c.out << fmt::format("{:<{}}  {:<9}  unverifiable  (not shown: no key material)\n", key,
                                     width, "?");
                break;
            case Shown::State::Malformed:
                ++malformed;
                c.out << fmt::format("{:<{}}  {:<9}  malformed     (not shown: {})\n", key, width,
                                     TypeName(s.kind), WhyNotShown(s, *store));
                break;
        }
    }
    // Said once for the whole store, since the same key problem explains each unverifiable row.
    if (unverifiable) c.Say(store->keyProblem + ": no value can be verified");
    if (tampered || unverifiable || malformed) {
        c.Say(fmt::format("{} value(s): {} verified, {} TAMPERED, {} unverifiable, {} malformed",
                          names.size(), verified, tampered, unverifiable, malformed));
        return kExitUnverified;
    }
    return kExitOk;
}

// A key with no value ends in kExitError, while a value that is there but cannot be shown ends in
// kExitUnverified, so a script can tell the two apart.
int Get(const Context& c, const std::string& key) {
    const ScratchDir scratch(c.data);
    auto store = OpenCurrent(c, false, scratch);
    if (!store) return kExitError;
    if (!store->save->Has(key)) {
        c.Say("no value is stored under \"" + key + "\"");
        return kExitError;
    }
    const Shown s = Look(*store, key);
    if (s.state != Shown::State::Verified) {
        c.Say("\"" + key + "\" is not shown: " + WhyNotShown(s, *store));
        return kExitUnverified;
    }
    c.out << Show(s.kind, s.value) << '\n';
    return kExitOk;
}

// "an int", "a bool": a type name for a sentence.
std::string WithArticle(Kind kind) {
    return std::string(kind == Kind::Int || kind == Kind::IntArray ? "an " : "a ") + TypeName(kind);
}

// The type a value of `key` is written with: `type` when given, else the game's save data table's.
// A given type the table contradicts is refused: the game would read such a value as empty.
std::optional<Kind> KindToWrite(const Context& c, const std::string& key, const std::string& type) {
    const auto table = game::save::KindOf(key);
    if (type.empty()) {
        if (!table)
            c.Say("not set: \"" + key +
                  "\" is not a key of the game's save data, so its type is not known: " +
                  "give it (set KEY TYPE VALUE, TYPE one of " + TypeNames() + ")");
        // Empty when the key is not in the table, in which case the message above has given the
        // reason.
        return table;
    }
    const auto kind = KindNamed(type);
    if (!kind) {
        c.Say("unknown type \"" + type + "\" (one of " + TypeNames() + ")");
        return std::nullopt;
    }
    // A key the table lists as an int is refused here when the command says bool. A key outside
    // the table passes with whatever known type was given.
    if (table && *table != *kind) {
        c.Say("not set: " + key + " is " + WithArticle(*table) + " in the game's save data, not " +
              WithArticle(*kind) + " (the game would read it as empty)");
        return std::nullopt;
    }
    return kind;
}

// Settles the type and encodes the text before the store is opened, so a mistyped command makes
// neither a store nor key files. It then reads the value back before reporting success.
int Set(const Context& c, const std::string& key, const std::string& type, const std::string& text) {
    if (key.empty()) {
        c.Say("a key cannot be empty");
        return kExitError;
    }
    const auto kind = KindToWrite(c, key, type);
    if (!kind) return kExitError;
    std::string error;
    auto value = ParseText(*kind, text, error);
    // Encode runs only if ParseText gave a value. Either step leaves its reason in error, so the
    // one test of payload below covers both.
    auto payload = value ? Encode(*kind, *value, error) : std::nullopt;
    if (!payload) {
        // When the type was left out, the message names the one taken from the table, since the
        // user never typed it.
        c.Say("not set: " +
              (type.empty() ? key + " is " + WithArticle(*kind) + " in the game's save data: " : "") + error);
        return kExitError;
    }
    const ScratchDir scratch(c.data);
    auto store = OpenCurrent(c, true, scratch);
    if (!store) return kExitError;
    // Has to be taken before the write replaces the old value. A key with no value yet gives a
    // default Shown, whose state keeps the note about a changed type from appearing.
    const Shown before = store->save->Has(key) ? Look(*store, key) : Shown{};
    // The list has one entry and replace is off, so the other keys keep their values.
    if (!store->save->WriteAll({{key, *kind, *payload}}, false)) {
        c.Say("\"" + key + "\" could not be written to " + c.Database().string());
        return kExitError;
    }
    if (before.state == Shown::State::Verified && before.kind != *kind && store->save->Has(key))
        c.Say(fmt::format("note: \"{}\" was a {} and is now a {}; the game reads it by its own type", key,
                          TypeName(before.kind), TypeName(*kind)));
    // Goes through the same checks as a later get would, and the line printed at the end shows
    // this stored value, not the text that was typed.
    const Shown after = Look(*store, key);
    if (after.state != Shown::State::Verified) {
        c.Say("\"" + key + "\" was written but does not read back verified");
        return kExitError;
    }
    c.out << key << " = " << after.value.dump() << " (" << TypeName(*kind) << ")\n";
    return kExitOk;
}

// Writes to a neighbouring file and renames it over the target, so a failed write leaves an
// existing target as it was. For save.json the neighbour is save.json.new; being in the same
// folder, it can be renamed without crossing file systems. On failure, problem holds the reason.
bool WriteFileAtomically(const fs::path& file, const std::string& text, std::string& problem) {
    fs::path temp = file;
    temp += ".new";
    {
        // The inner scope closes the stream before the rename. The flush inside it pushes buffered
        // text out first, so the test after it also sees errors that buffering would have hidden.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << text;
        o.flush();
        if (!o) {
            problem = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        problem = "cannot move " + temp.string() + " to " + file.string() + ": " + ec.message();
        // Reuses ec, so the message above has to be built before this call.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Gathers the verified values into one document and writes it at the end. A value that does not
// verify is named and left out without stopping the export; it only changes the exit code to
// kExitUnverified.
int Export(const Context& c, const std::string& file) {
    const ScratchDir scratch(c.data);
    auto store = OpenCurrent(c, false, scratch);
    if (!store) return kExitError;
    json values = json::object();
    int leftOut = 0;
    for (const auto& key : store->device->Keys()) {
        const Shown s = Look(*store, key);
        if (s.state != Shown::State::Verified) {
            ++leftOut;
            c.Say("left out \"" + key + "\": " + WhyNotShown(s, *store));
            continue;
        }
        // ReadExport accepts these two members and refuses any other, just as it accepts only
        // "format" and "values" at the top. A member added here has to be added there, or the tool
        // could not import its own export.
        values[key] = {{"type", TypeName(s.kind)}, {"value", s.value}};
    }
    const json doc = {{"format", 1}, {"values", values}};
    const std::string text = doc.dump(2) + "\n";
    if (file.empty() || file == "-") {
        // Nothing but the document goes to the output here. The count of exported values is
        // printed only when the document went to a file.
        c.out << text;
    } else {
        std::string problem;
        if (!WriteFileAtomically(file, text, problem)) {
            c.Say("nothing exported: " + problem);
            return kExitError;
        }
        c.out << "exported " << values.size() << " verified value(s) to " << file << '\n';
    }
    if (leftOut) {
        c.Say(fmt::format("{} value(s) did not verify and are not in the export", leftOut));
        return kExitUnverified;
    }
    return kExitOk;
}

// The pointer to the whole document prints as an empty string; "/" gives the message a place to
// name.
std::string Pointer(const json::json_pointer& p) {
    const std::string s = p.to_string();
    return s.empty() ? "/" : s;
}

// The entries of an export file, or nullopt with `error` naming the JSON path of the first problem.
std::optional<std::vector<SaveStore::Entry>> ReadExport(const json& doc, std::string& error) {
    const json::json_pointer root;
    // Sets error and returns nullopt, which converts to the function's result, so each check below
    // can report and leave in one statement.
    auto fail = [&](const json::json_pointer& at, const std::string& what) {
        error = Pointer(at) + ": " + what;
        return std::nullopt;
    };
    if (!doc.is_object()) return fail(root, "expected an object {\"format\": 1, \"values\": {…}}");
    // An unknown member is an error and is not skipped, so a misspelled name cannot pass
    // unnoticed.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "format" && it.key() != "values") return fail(root / it.key(), "unknown member");
    }
    // Presence is tested before the lookup because doc is const, and operator[] on a const JSON
    // object must not be given a missing key. The checks of "values", "type" and "value" keep the
    // same order.
    if (!doc.contains("format")) return fail(root / "format", "missing (expected 1)");
    if (doc["format"] != 1)
        return fail(root / "format", "unknown format " + doc["format"].dump() + " (expected 1)");
    if (!doc.contains("values") || !doc["values"].is_object())
        return fail(root / "values", "expected an object of key: {\"type\", \"value\"}");
    std::vector<SaveStore::Entry> entries;
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
        // Builds the place that messages name: a bad type under the key "gold" is reported at
        // /values/gold/type. A slash inside a key is escaped, so "a/b" appears as a~1b.
        const auto at = root / "values" / it.key();
        const json& v = *it;
        if (it.key().empty()) return fail(at, "a key cannot be empty");
        if (!v.is_object()) return fail(at, "expected {\"type\": …, \"value\": …}");
        for (auto m = v.begin(); m != v.end(); ++m) {
            if (m.key() != "type" && m.key() != "value") return fail(at / m.key(), "unknown member");
        }
        if (!v.contains("type") || !v["type"].is_string())
            return fail(at / "type", std::string("expected a type name (") + TypeNames() + ")");
        const auto kind = KindNamed(v["type"].get<std::string>());
        if (!kind)
            return fail(at / "type", "unknown type " + v["type"].dump() + " (one of " + TypeNames() + ")");
        // The rule KindToWrite applies to set: the table decides the type of the keys it lists,
        // and other keys keep the type the file states.
        if (const auto table = game::save::KindOf(it.key()); table && *table != *kind)
            return fail(at / "type", v["type"].dump() + ", but " + it.key() + " is " + WithArticle(*table) +
                                         " in the game's save data");
        if (!v.contains("value")) return fail(at / "value", "missing");
        std::string why;
        auto payload = Encode(*kind, v["value"], why);
        if (!payload) return fail(at / "value", why);
        entries.push_back({it.key(), *kind, std::move(*payload)});
    }
    return entries;
}

// The order protects the stored values: parse, check each entry, open, back up, then write all
// entries in one call. With replace off, keys the file does not mention keep their values.
int ImportFile(const Context& c, const std::string& file, bool replace) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        c.Say("cannot read " + file);
        return kExitError;
    }
    // The braces matter: with round brackets this line would declare a function and not a string.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        c.Say(file + ": not JSON (" + e.what() + "); nothing was imported");
        return kExitError;
    }
    std::string error;
    const auto entries = ReadExport(doc, error);
    if (!entries) {
        c.Say(file + ": " + error + "; nothing was imported");
        return kExitError;
    }
    const ScratchDir scratch(c.data);
    auto store = OpenCurrent(c, true, scratch);
    if (!store) return kExitError;
    const auto backup = BackUpFirst(c, *store);
    if (!backup) return kExitError;
    if (!store->save->WriteAll(*entries, replace)) {
        c.Say("the values could not be written to " + c.Database().string() + "; nothing was changed");
        return kExitError;
    }
    c.out << "imported " << entries->size() << " value(s) from " << file
          << (replace ? ", replacing the whole store" : "") << KeptIn(*backup) << '\n';
    return kExitOk;
}

// Reads another store with the key folder that belongs to it and carries over the values that
// verify. Just the key, kind and payload cross over; the current store's own SaveStore writes them
// anew, and keys the source lacks stay as they are.
int ImportStore(const Context& c, const fs::path& from, const std::string& keysOption) {
    std::error_code ec;
    fs::path database, keyDir;
    // A folder supplies both its database and its keys. A lone database file, such as a backup,
    // comes without a key folder, so the current one is used. The --keys option overrides either
    // choice.
    if (fs::is_directory(from, ec)) {
        database = from / "device.sqlite";
        keyDir = keysOption.empty() ? from / "keys" : fs::path(keysOption);
    } else {
        database = from;
        keyDir = keysOption.empty() ? c.KeyDir() : fs::path(keysOption);
    }
    if (!fs::is_regular_file(database, ec)) {
        c.Say("there is no store to import at " + database.string());
        return kExitError;
    }
    // Both paths are resolved first, so another spelling of the same file, such as one with ".."
    // or a symbolic link, is recognised too. The current store need not exist for this.
    if (fs::weakly_canonical(database, ec) == fs::weakly_canonical(c.Database(), ec)) {
        c.Say("--from names the current store itself");
        return kExitError;
    }
    const auto keys = Names(c);
    if (!keys) return kExitError;
    // An import can start without a data folder, so one is made before ScratchDir is given its
    // path.
    fs::create_directories(c.data, ec);
    const ScratchDir scratch(c.data);
    if (!scratch.Ok()) {
        c.Say("cannot make a private folder to read the store in");
        return kExitError;
    }
    // Read the store through SQLite (its write-ahead log with it) into a private copy, so the folder
    // set aside stays exactly as it is. From a damaged store, whatever records can still be read are
    // copied: each value is verified all the same, so what verifies is what the game wrote.
    const fs::path copy = scratch.Path() / "source.sqlite";
    std::string openError;
    const std::string integrity = IntegrityCheck(database, openError);
    bool damaged = false;
    if (integrity == "ok") {
        if (const std::string problem = CopyDatabase(database, copy); !problem.empty()) {
            c.Say("cannot read " + database.string() + ": " + problem + "; nothing was imported");
            return kExitError;
        }
    } else {
        damaged = true;
        const auto records = SalvageRecords(database);
        c.Say(database.string() + " is damaged (" + (integrity.empty() ? openError : integrity) + "); " +
              std::to_string(records.size()) + " record(s) can still be read and are checked as usual");
        if (records.empty()) {
            c.Say("nothing can be read from " + database.string() + "; nothing was imported");
            return kExitError;
        }
        // This store object ends with the block, before the same file is opened again below.
        engine::DeviceStore salvaged(copy);
        if (!salvaged.SetAll(records, true)) {
            c.Say("cannot copy the readable records; nothing was imported");
            return kExitError;
        }
    }
    OpenedStore source = LoadKeys(std::make_unique<engine::DeviceStore>(copy), keyDir, keys->names);
    std::vector<SaveStore::Entry> entries;
    std::vector<std::string> failed;
    // Uses Read and not Look, so the kind and payload go across as they verified, without being
    // decoded on the way.
    for (const auto& key : source.device->Keys()) {
        const SaveStore::StoredValue v = source.save->Read(key);
        if (v.state == SaveStore::ValueState::Verified)
            entries.push_back({key, v.kind, v.payload});
        else
            failed.push_back(key);
    }
    const std::string tally = fmt::format("{} value(s) verified, {} did not", entries.size(), failed.size());
    for (const auto& key : failed)
        c.Say("left out \"" + key + "\": " +
              (source.keysIntact ? std::string("TAMPERED: it does not verify")
                                 : "unverifiable: " + source.keyProblem));
    // Leaves before the current store is opened, because opening it for writing can create a store
    // and key files. A whole source with no values counts as success; one that is damaged, or
    // whose values all failed, does not.
    if (entries.empty()) {
        c.Say(database.string() + ": " + tally + "; nothing was imported");
        return failed.empty() && !damaged ? kExitOk : kExitUnverified;
    }
    auto store = OpenCurrent(c, *keys, true, scratch);
    if (!store) return kExitError;
    const auto backup = BackUpFirst(c, *store);
    if (!backup) return kExitError;
    if (!store->save->WriteAll(entries, false)) {
        c.Say("the values could not be written to " + c.Database().string() + "; nothing was changed");
        return kExitError;
    }
    c.out << "imported from " << database.string() << ": " << tally << KeptIn(*backup) << '\n';
    // A damaged source gives kExitUnverified even if each salvaged record verified, since others
    // may have been lost with the damage.
    return failed.empty() && !damaged ? kExitOk : kExitUnverified;
}

// Asks for neither key names nor key files, so it also works when those are missing or damaged,
// and it leaves the key folder alone.
int Reset(const Context& c) {
    std::error_code ec;
    if (!fs::is_regular_file(c.Database(), ec)) {
        c.Say("there is no save store in " + c.data.string() + " (no device.sqlite)");
        return kExitError;
    }
    auto device = std::make_unique<engine::DeviceStore>(c.Database());
    if (device->InMemory()) {
        c.Say("cannot open the save store " + c.Database().string());
        return kExitError;
    }
    // Unlike in OpenCurrent, a file moved aside does not stop the command: the old file is kept
    // under the name shown, and the store now open is the one counted and erased.
    if (!device->MovedAside().empty())
        c.Say("the store file could not be read; it is kept as " + device->MovedAside().string());
    const std::size_t count = device->Keys().size();
    fs::path backup;
    // An empty store needs no backup, and the path then stays empty.
    if (count) {
        backup = device->BackUp();
        if (backup.empty()) {
            c.Say("nothing erased: the store could not be backed up first");
            return kExitError;
        }
    }
    if (!device->EraseAll()) {
        c.Say("the store could not be erased; it is unchanged");
        return kExitError;
    }
    // Comes before the success message, so the erasure is flushed by the time it is reported.
    device->Flush();
    c.out << "erased " << count << " value(s); the game writes its defaults when it next starts"
          << KeptIn(backup) << '\n';
    return kExitOk;
}

}  // namespace

// Sets up the command line, parses it and runs the chosen command. CLI11 keeps references to the
// variables bound to options and fills them during parse, so they are declared here, outside any
// smaller scope, and read only afterwards.
int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App cli{
        "Looks at and changes the save store of Yamakaze. Values are verified with the game's own "
        "key material; key material is never shown.\n"
        "Exit codes: 0 done; 1 failed, nothing changed; 2 done, but some stored values do not "
        "verify (named on standard error, left out)."};
    cli.name("yamakaze-save");
    std::string dataDir, assetsDir = YAMAKAZE_ASSETS_DIR;
    cli.add_option("--data-dir", dataDir, "The game's data folder (default $XDG_DATA_HOME/yamakaze)");
    cli.add_option("--assets", assetsDir, "The game's assets, where the key names come from")
        ->capture_default_str();
    // With exactly one subcommand required, at most one of the parsed() tests at the end can
    // match.
    cli.require_subcommand(1);

    auto* list = cli.add_subcommand("list", "Every key with its type and whether it verifies");
    std::string key, type, file, from, keysDir;
    bool replace = false;
    auto* get = cli.add_subcommand("get", "Print a verified value");
    get->add_option("KEY", key, "The key")->required();
    auto* set = cli.add_subcommand(
        "set",
        "Store a typed value: set KEY [TYPE] VALUE (TYPE defaults to the key's in the game's save data)");
    // Named by position because the meaning shifts: "set gold 3" puts the value 3 in second, while
    // "set gold int 3" puts the type there and 3 in third. Whether VALUE was given is decided by
    // its count, not by third being empty.
    std::string second, third;
    set->add_option("KEY", key, "The key")->required();
    set->add_option("TYPE", second,
                    std::string("The type: ") + TypeNames() +
                        "; or the VALUE, when the type is left out (then it is the key's type in the game's "
                        "save data)")
        ->required();
    auto* valueOption = set->add_option("VALUE", third, "The value: 3, true, text, [1,2], [x,y,z]");
    auto* exportCommand = cli.add_subcommand("export", "Write every verified value as JSON");
    exportCommand->add_option("FILE", file, "Where to write (default: standard output)");
    auto* import = cli.add_subcommand(
        "import", "Write the values of an export file, or of a store set aside, in one transaction");
    auto* fileOption =
        import->add_option("FILE", file, "An export file: checked whole before anything is written");
    auto* fromOption = import->add_option(
        "--from", from,
        "A store set aside (a folder with device.sqlite and keys/) or a backup's .sqlite file");
    import->add_option("--keys", keysDir, "The key folder of the --from store (default FOLDER/keys)")
        ->needs(fromOption);
    import->add_flag("--replace", replace, "Replace the whole store with the file's values")
        ->needs(fileOption);
    // Rules out giving both sources. Giving neither is still possible here and is caught after
    // parsing.
    fileOption->excludes(fromOption);
    auto* reset = cli.add_subcommand("reset", "Erase every value, after a backup");

    // CLI11 takes a vector of arguments last first, so "get", "gold" has to arrive as "gold",
    // "get". The program's name must not be among args, as it would be read as an argument.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives here as well, as a ParseError; exit prints the fitting text
        // to one of the two streams and returns the code.
        return cli.exit(e, out, err);
    }
    const Context c{dataDir.empty() ? engine::DefaultDataDir() : fs::path(dataDir), assetsDir, out, err};
    if (list->parsed()) return List(c);
    if (get->parsed()) return Get(c, key);
    if (set->parsed()) {
        // set KEY VALUE, or set KEY TYPE VALUE.
        if (valueOption->count() == 0) return Set(c, key, "", second);
        return Set(c, key, second, third);
    }
    if (exportCommand->parsed()) return Export(c, file);
    if (import->parsed()) {
        if (from.empty() && file.empty()) {
            c.Say("import needs FILE or --from FOLDER");
            return kExitError;
        }
        return from.empty() ? ImportFile(c, file, replace) : ImportStore(c, from, keysDir);
    }
    if (reset->parsed()) return Reset(c);
    // Not reached while one subcommand is required and each has its branch above; a new subcommand
    // without a branch would end here as an error.
    return kExitError;
}

}  // namespace savetool
