/*
 * Signs typed values with a MAC and keeps them in a DeviceStore. ReceiveKeys turns the key files
 * into one MAC key; until it has, typed reads give empty values and writes are dropped. A setter
 * encodes its value to bytes, Put appends the MAC through Record, and store_ holds the result; a
 * getter goes back through Fetch and Verifies before it decodes. store_ points at the device, or
 * at an in-memory session when the save data must be left alone. SaveKeyHolder supplies the key
 * names on Awake, and SaveCommitSystem commits or flushes at the end of a frame.
 */
#include "engine/prefs/SaveStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaterialSize = 32;

// Low byte first whatever the machine's own order, so 258 (0x102) becomes 02 01 00 00. Shifting an
// unsigned copy keeps negative values well defined: -2 becomes fe ff ff ff.
std::string Int32Bytes(int v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
            static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
}

// Reads exactly four bytes, so the caller checks the length first. Each goes through unsigned char
// because a signed 0xfe would widen to 0xfffffffe and overwrite the higher bytes.
int BytesInt32(const char* p) {
    const auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<int>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

// Stores the bit pattern, not a rounded number, so a float comes back exactly: 1.0f is 0x3f800000,
// stored as 00 00 80 3f.
std::string FloatBytes(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Int32Bytes(static_cast<int>(bits));
}

float BytesFloat(const char* p) {
    const auto bits = static_cast<std::uint32_t>(BytesInt32(p));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Key names come from scene data: keep them to a safe file name.
std::string KeyFileName(std::string_view name) {
    // A name of 1 to 64 letters, digits, '-' or '_' is used as it is: "slot_1" gives "slot_1.key".
    // Anything else, such as "a/b", is hashed, so no separator or dot from the name reaches the
    // path.
    bool plain = !name.empty() && name.size() <= 64;
    for (char c : name)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (plain) return std::string(name) + ".key";
    unsigned char hash[16];
    // The hash has no key, so the same name leads to the same file on every run. Its 16 bytes give
    // 32 hex digits after "k-".
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                       nullptr, 0);
    static const char* kHex = "0123456789abcdef";
    std::string out = "k-";
    for (unsigned char b : hash) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out + ".key";
}

// The state decides what ReceiveKeys may do: Missing can be filled with new material, Damaged
// sends the store aside, and Unreadable leaves everything where it is.
enum class KeyFile { Ok, Missing, Unreadable, Damaged };

// Reads the key material of one name; never changes the file.
KeyFile ReadMaterial(const fs::path& file, std::array<unsigned char, kMaterialSize>& material,
                     std::string& problem) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied before strerror can change it. ENOENT also covers a key folder that does
        // not exist yet, so a first start reads as Missing, not as an error.
        const int error = errno;
        problem = std::strerror(error);
        return error == ENOENT ? KeyFile::Missing : KeyFile::Unreadable;
    }
    // One byte more than the material, to tell a longer file (not ours) from a whole one.
    std::array<unsigned char, kMaterialSize + 1> bytes{};
    std::size_t got = 0;
    ssize_t n = 0;
    // read() may return less than asked, so it repeats until 33 bytes are in, the file ends (0) or
    // an error comes (-1).
    while (got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0)
        got += static_cast<std::size_t>(n);
    // Taken before close(), which may set errno itself.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    if (readError != 0) {
        problem = std::strerror(readError);
        return KeyFile::Unreadable;
    }
    // A 20-byte file stops at 20 and is too short; a 40-byte one stops at 33 and is too long. Only
    // exactly 32 bytes pass.
    if (got != kMaterialSize) {
        problem = got < kMaterialSize ? "shorter than a key" : "longer than a key";
        sodium_memzero(bytes.data(), bytes.size());
        return KeyFile::Damaged;
    }
    std::memcpy(material.data(), bytes.data(), kMaterialSize);
    sodium_memzero(bytes.data(), bytes.size());
    return KeyFile::Ok;
}

// Makes new key material for a name that has none (owner-only file, never over an existing one).
bool CreateMaterial(const fs::path& file, std::array<unsigned char, kMaterialSize>& material) {
    // The material is filled before any file is touched, so the caller has a usable key for this
    // run even when false comes back.
    randombytes_buf(material.data(), material.size());
    if (kWebBuild) {
        // The browser's file system has no hard links. Its files are in memory and are copied to
        // the browser's storage between frames, so no copy can see half a file: the file is made
        // under its own name, never over an existing one.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) return false;
        const bool written =
            ::write(fd, material.data(), material.size()) == static_cast<ssize_t>(material.size());
        ::close(fd);
        // A partly written file must not stay: the next run would read it as Damaged and set the
        // store aside.
        if (!written) ::unlink(file.c_str());
        return written;
    }
    // The bytes are written and synced under "<name>.key.new" first, so the final name appears
    // only once the content is complete. O_TRUNC lets a leftover from an interrupted run be
    // reused.
    const fs::path temp = fs::path(file).concat(".new");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, material.data(), material.size()) == static_cast<ssize_t>(material.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // link() fails when the name exists: a key file is never replaced.
    const bool placed = written && ::link(temp.c_str(), file.c_str()) == 0;
    ::unlink(temp.c_str());
    return placed;
}

}  // namespace

// The device is borrowed and must outlive this object. No key exists yet; ReceiveKeys or
// UseKeyFiles has to supply one.
SaveStore::SaveStore(DeviceStore& device, fs::path keyDir)
    : device_(device), store_(&device), keyDir_(std::move(keyDir)) {
    if (sodium_init() < 0) Log::Error("libsodium could not start: the save store cannot sign values");
}

// The random key lets Put and Fetch work unchanged on the session store. Setting hasKey_ also
// makes the choice final, as ReceiveKeys then returns early, and the state given here takes
// precedence over the session store's own in Status().
void SaveStore::PlayInMemory(SaveStatus::State state, std::string message) {
    device_.LeaveUntouched();
    session_ = std::make_unique<DeviceStore>(DeviceStore::MemoryOnly{});
    store_ = session_.get();
    randombytes_buf(macKey_.data(), macKey_.size());
    hasKey_ = true;
    status_ = {};
    status_.state = state;
    status_.message = std::move(message);
    Log::Error("{}", status_.message);
}

// Reads every key file before it changes anything, then decides in this order: unreadable,
// damaged, missing, mismatched. Only after that does it move the store, make missing material and
// derive the key.
void SaveStore::ReceiveKeys(const std::vector<std::string>& names) {
    const bool broken =
        names.empty() || std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); });
    if (broken) {
        Log::Error(
            "the save store received no key names (or an empty one): the save data is left alone and "
            "saving is off");
        return;
    }
    if (hasKey_) return;  // the first key holder of a run decides
    std::error_code ec;
    // Must be asked before create_directories below, after which the folder would exist either
    // way.
    const bool freshFolder = !fs::exists(keyDir_, ec);

    struct Loaded {
        fs::path file;
        KeyFile state = KeyFile::Ok;
        std::string problem;
        std::array<unsigned char, kMaterialSize> material{};
    };
    // Kept in the order of the names, because derive hashes the material in that order: the same
    // names swapped give another key and the old records would stop verifying.
    std::vector<Loaded> loaded(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        loaded[i].file = keyDir_ / KeyFileName(names[i]);
        loaded[i].state = ReadMaterial(loaded[i].file, loaded[i].material, loaded[i].problem);
    }
    const auto first = [&](KeyFile state) {
        return std::find_if(loaded.begin(), loaded.end(), [&](const Loaded& l) { return l.state == state; });
    };
    const auto forget = [&] {
        for (auto& l : loaded) sodium_memzero(l.material.data(), l.material.size());
    };
    // Hashes the 32-byte pieces one after another into the 32-byte MAC key; two names feed it 64
    // bytes. Since every piece has the same size, no separators are needed.
    const auto derive = [&] {
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, macKey_.size());
        for (const auto& l : loaded) crypto_generichash_update(&state, l.material.data(), l.material.size());
        crypto_generichash_final(&state, macKey_.data(), macKey_.size());
        hasKey_ = true;
    };

    // forget() wipes only the material, so the path and problem that `bad` points at can still go
    // into the message.
    if (auto bad = first(KeyFile::Unreadable); bad != loaded.end()) {
        forget();
        PlayInMemory(SaveStatus::State::KeysUnreadable,
                     fmt::format("the key file {} cannot be read ({}): the save data is left as it is and "
                                 "progress of this run will not be kept",
                                 bad->file.string(), bad->problem));
        return;
    }

    // Key trouble while the store holds records never re-keys over them: the store goes aside with
    // its old key files. Only a writable store of its own can be moved; a read-only or in-memory
    // one keeps what it has, and missing material is then made for this run only.
    const bool canChange = !device_.InMemory() && !device_.ReadOnly();
    // Separates a first start from a loss: missing key files with an empty store are normal and
    // simply get made further down, with `reason` left empty.
    const bool records = !device_.Keys().empty();
    std::string reason;
    std::string what;
    // Damage counts even when the store is empty, since a key file is never written over: the
    // folder has to be moved away before new material can take its name.
    if (auto bad = first(KeyFile::Damaged); bad != loaded.end()) {
        reason = "keys-damaged";
        what = fmt::format("the key file {} is damaged ({})", bad->file.string(), bad->problem);
    } else if (auto gone = first(KeyFile::Missing); gone != loaded.end() && records) {
        reason = "keys-missing";
        what = fmt::format("the key file {} is missing", gone->file.string());
    } else if (records) {
        // A trial key: it is kept if a record verifies with it and dropped otherwise.
        derive();
        const auto keys = device_.Keys();
        // One good record proves the key, and the search stops there. Single altered records
        // therefore do not condemn the store; they read as empty on their own later. Passing the
        // record's own first byte as the kind leaves the length and the MAC to decide.
        const bool anyVerifies = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
            const auto value = device_.Get(key);
            std::string payload;
            return value && !value->empty() && Verifies(key, *value, static_cast<Kind>((*value)[0]), payload);
        });
        if (anyVerifies) {
            forget();
            return;
        }
        // The trial key signed none of these records, so it must not count as received while the
        // store is being moved.
        hasKey_ = false;
        reason = "keys-mismatch";
        what = fmt::format("not one of its {} records verifies with the key files in {}", keys.size(),
                           keyDir_.string());
    }

    if (!reason.empty() && canChange) {
        const fs::path folder = device_.SetAside(reason, what, keyDir_, DeviceStore::KeyFiles::Move);
        if (folder.empty()) {
            forget();
            PlayInMemory(SaveStatus::State::Unavailable,
                         fmt::format("{} and the save data could not be moved aside: it is left as it is and "
                                     "progress of this run will not be kept",
                                     what));
            return;
        }
        // Applies to files that read fine as well: the folder was moved, so each name needs new
        // material, which replaces what was loaded.
        for (auto& l : loaded) l.state = KeyFile::Missing;  // the old files went with the store
    } else if (!reason.empty()) {
        Log::Error("{}: the save data is left as it is (it cannot be changed in this run)", what);
    }

    // Make the material that is missing: in files when the store keeps values, else for this run.
    if (canChange && first(KeyFile::Missing) != loaded.end()) {
        // The move may have taken the folder away, so it is made again. Permissions are set only
        // on a folder that is new or remade; one that was in use keeps its own.
        fs::create_directories(keyDir_, ec);
        if (freshFolder || !reason.empty())
            fs::permissions(keyDir_, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    for (auto& l : loaded) {
        if (l.state != KeyFile::Missing) continue;
        // Nothing may be written for this device, so the material stays in memory and ends with
        // the run.
        if (!canChange) {
            randombytes_buf(l.material.data(), l.material.size());
        } else if (!CreateMaterial(l.file, l.material)) {
            Log::Error("cannot keep the key file in {}: values saved in this run will not verify later",
                       keyDir_.string());
        }
    }
    derive();
    forget();
}

// Goes on after a bad file so that the report covers all names, and takes the key only from a
// complete set, and only if none was taken before.
SaveStore::KeyFileCheck SaveStore::UseKeyFiles(const std::vector<std::string>& names) {
    KeyFileCheck check;
    check.namesRefused =
        names.empty() || std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); });
    if (check.namesRefused) return check;
    std::vector<std::array<unsigned char, kMaterialSize>> material(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path file = keyDir_ / KeyFileName(names[i]);
        std::string problem;
        switch (ReadMaterial(file, material[i], problem)) {
            case KeyFile::Ok:
                break;
            case KeyFile::Missing:
                check.missing.push_back(file.string());
                break;
            case KeyFile::Damaged:
                check.damaged.push_back(fmt::format("{} ({})", file.string(), problem));
                break;
            case KeyFile::Unreadable:
                check.unreadable.push_back(fmt::format("{} ({})", file.string(), problem));
                break;
        }
    }
    if (check.Whole() && !hasKey_) {
        // The same derivation as ReceiveKeys: the material of every name, in the order given.
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, macKey_.size());
        for (const auto& m : material) crypto_generichash_update(&state, m.data(), m.size());
        crypto_generichash_final(&state, macKey_.data(), macKey_.size());
        hasKey_ = true;
    }
    for (auto& m : material) sodium_memzero(m.data(), m.size());
    return check;
}

std::array<unsigned char, 32> SaveStore::Mac(std::string_view key, Kind kind,
                                             std::string_view payload) const {
    // The MAC covers the key name and the type, so a value cannot be moved to another key or read as
    // another type.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, macKey_.data(), macKey_.size());
    // The length marks where the key ends. Without it, key "a" with kind 's' and payload "sx"
    // would feed the same bytes, "assx", as key "as" with kind 's' and payload "x".
    const auto keyLength = Int32Bytes(static_cast<int>(key.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(keyLength.data()),
                                  keyLength.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    const char k = static_cast<char>(kind);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(&k), 1);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size());
    std::array<unsigned char, 32> mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

// The layout is 1 kind byte, the payload and 32 MAC bytes, so an int takes 37 bytes and an empty
// string 33. The key is covered by the MAC but not stored in the record.
std::string SaveStore::Record(std::string_view key, Kind kind, std::string_view payload) const {
    const auto mac = Mac(key, kind, payload);
    std::string value;
    value.reserve(1 + payload.size() + mac.size());
    value += static_cast<char>(kind);
    value += payload;
    value.append(reinterpret_cast<const char*>(mac.data()), mac.size());
    return value;
}

// A value that arrives before the keys is dropped, not queued, and only the first one is logged.
void SaveStore::Put(std::string_view key, Kind kind, std::string_view payload) {
    if (!hasKey_) {
        if (!keylessSaid_) Log::Warning("save store: \"{}\" not saved, no keys received yet", key);
        keylessSaid_ = true;
        return;
    }
    store_->Set(key, Record(key, kind, payload));
}

// All entries are signed before the store is touched, so SetAll gets finished records for its
// single transaction.
bool SaveStore::WriteAll(const std::vector<Entry>& entries, bool replaceAll) {
    if (!hasKey_) return false;
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(entries.size());
    for (const auto& e : entries) values.emplace_back(e.key, Record(e.key, e.kind, e.payload));
    return store_->SetAll(values, replaceAll);
}

bool SaveStore::Verifies(std::string_view key, const std::string& value, Kind kind,
                         std::string& payload) const {
    // The length test also protects the subtraction below, which is unsigned and would wrap for a
    // value under 33 bytes.
    if (value.size() < 1 + 32 || value[0] != static_cast<char>(kind)) return false;
    // The payload is filled before the MAC is compared, so after a false result it may hold
    // unverified bytes; callers use it only after true.
    payload.assign(value, 1, value.size() - 1 - 32);
    const auto mac = Mac(key, kind, payload);
    // Compares in constant time, so the duration does not show how many bytes matched.
    return sodium_memcmp(mac.data(), value.data() + value.size() - 32, 32) == 0;
}

bool SaveStore::Fetch(std::string_view key, Kind kind, std::string& payload) const {
    if (!hasKey_) return false;
    const auto value = store_->Get(key);
    // Asking for another type than the one stored is answered quietly; the warning below is only
    // for a record of the right kind that fails to verify.
    if (!value || value->empty() || (*value)[0] != static_cast<char>(kind)) return false;
    if (Verifies(key, *value, kind, payload)) return true;
    if (failedSaid_.insert(std::string(key)).second)
        Log::Warning("the saved value of \"{}\" does not verify: it reads as empty", key);
    return false;
}

SaveStore::StoredValue SaveStore::Read(std::string_view key) const {
    StoredValue out;
    const auto value = store_->Get(key);
    if (!value) return out;
    // Set ahead of the checks, so each early return below reports a record that exists but cannot
    // be used.
    out.state = ValueState::Failed;
    if (!hasKey_ || value->size() < 1 + 32) return out;
    // The kind comes from the record itself, so the type test in Fetch passes and the verification
    // decides.
    const auto kind = static_cast<Kind>((*value)[0]);
    std::string payload;
    if (!Fetch(key, kind, payload)) return out;
    out.state = ValueState::Verified;
    out.kind = kind;
    out.payload = std::move(payload);
    return out;
}

void SaveStore::Write(std::string_view key, Kind kind, std::string_view payload) {
    Put(key, kind, payload);
}

std::string SaveStore::GetString(std::string_view key) const {
    std::string payload;
    return Fetch(key, Kind::String, payload) ? payload : std::string{};
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Kind::String, value);
}

int SaveStore::GetInt(std::string_view key) const {
    std::string payload;
    // A verified payload can still have the wrong length, since Write signs whatever bytes it is
    // given; hence the size test before decoding.
    return Fetch(key, Kind::Int, payload) && payload.size() == 4 ? BytesInt32(payload.data()) : 0;
}

void SaveStore::SetInt(std::string_view key, int value) {
    Put(key, Kind::Int, Int32Bytes(value));
}

bool SaveStore::GetBool(std::string_view key) const {
    std::string payload;
    return Fetch(key, Kind::Bool, payload) && payload == "\x01";
}

void SaveStore::SetBool(std::string_view key, bool value) {
    // The zero byte needs the explicit length: a "\0" literal would convert to an empty string.
    Put(key, Kind::Bool, value ? "\x01" : std::string(1, '\0'));
}

std::vector<int> SaveStore::GetIntArray(std::string_view key) const {
    std::string payload;
    std::vector<int> out;
    // A length that is not a multiple of 4 gives an empty array rather than a partial one.
    if (!Fetch(key, Kind::IntArray, payload) || payload.size() % 4 != 0) return out;
    for (std::size_t i = 0; i < payload.size(); i += 4) out.push_back(BytesInt32(payload.data() + i));
    return out;
}

void SaveStore::SetIntArray(std::string_view key, const std::vector<int>& value) {
    // No count is stored, as the payload length implies it: {1, 258} becomes 01 00 00 00 02 01 00
    // 00, and 8 bytes read back as two elements.
    std::string payload;
    for (int v : value) payload += Int32Bytes(v);
    Put(key, Kind::IntArray, payload);
}

Vec3 SaveStore::GetVector3(std::string_view key) const {
    std::string payload;
    if (!Fetch(key, Kind::Vector3, payload) || payload.size() != 12) return {};
    return {BytesFloat(payload.data()), BytesFloat(payload.data() + 4), BytesFloat(payload.data() + 8)};
}

void SaveStore::SetVector3(std::string_view key, Vec3 value) {
    Put(key, Kind::Vector3, FloatBytes(value.x) + FloatBytes(value.y) + FloatBytes(value.z));
}

// Needs no key and, unlike the setters, commits at once. The key stays, so later values are signed
// as before.
void SaveStore::DeleteAll() {
    store_->EraseAll();
}

void SaveCommitSystem::EndFrame(World& world) {
    SaveStore* save = world.Service<SaveStore>();
    const std::uint64_t changes = world.SceneChangeCount();
    const bool sceneChanged = changes != sceneChanges_;
    // Remembered even when the world has no save store. The test is for any difference, so a count
    // going from 3 to 5 within one frame costs a single flush.
    sceneChanges_ = changes;
    if (!save) return;
    if (sceneChanged)
        save->Flush();
    else
        save->Commit();
}

// Passes the names in their listed order, which the derived key depends on. A component without a
// world and a world without a save store both end in the error below.
void SaveKeyHolder::Awake() {
    std::vector<std::string> names;
    for (const auto& k : keys) names.push_back(k.name);
    if (SaveStore* store = GetWorld() ? GetWorld()->Service<SaveStore>() : nullptr)
        store->ReceiveKeys(names);
    else
        Log::Error("a key holder was created but the game has no save store");
}

void RegisterPrefsTypes() {
    TypeRegistry::Instance().Register<SaveKeyHolder>("SaveKeyHolder");
}

}  // namespace engine
