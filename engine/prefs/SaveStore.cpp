#include "engine/prefs/SaveStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaterialSize = 32;

std::string Int32Bytes(int v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
            static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
}

int BytesInt32(const char* p) {
    const auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<int>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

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
    bool plain = !name.empty() && name.size() <= 64;
    for (char c : name)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (plain) return std::string(name) + ".key";
    unsigned char hash[16];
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

// Reads the key material of one name, creating it (owner-only) on first use.
bool LoadMaterial(const fs::path& file, std::array<unsigned char, kMaterialSize>& material) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        in.read(reinterpret_cast<char*>(material.data()), kMaterialSize);
        if (in.gcount() == static_cast<std::streamsize>(kMaterialSize)) return true;
        Log::Error("the key file {} is damaged; saved values signed with it will read as empty",
                   file.string());
    }
    randombytes_buf(material.data(), material.size());
    const fs::path temp = fs::path(file).concat(".new");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, material.data(), material.size()) == static_cast<ssize_t>(material.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (written) fs::rename(temp, file, ec);
    return written && !ec;
}

}  // namespace

SaveStore::SaveStore(DeviceStore& device, fs::path keyDir) : device_(device), keyDir_(std::move(keyDir)) {
    if (sodium_init() < 0) Log::Error("libsodium could not start: the save store cannot sign values");
}

void SaveStore::ReceiveKeys(const std::vector<std::string>& names) {
    if (names.empty()) {
        Log::Error("the save store received no key names; saving is off");
        return;
    }
    std::error_code ec;
    fs::create_directories(keyDir_, ec);
    fs::permissions(keyDir_, fs::perms::owner_all, fs::perm_options::replace, ec);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, macKey_.size());
    for (const auto& name : names) {
        std::array<unsigned char, kMaterialSize> material{};
        if (!LoadMaterial(keyDir_ / KeyFileName(name), material)) {
            Log::Error("cannot keep the key file in {}: values saved in this run will not verify later",
                       keyDir_.string());
        }
        crypto_generichash_update(&state, material.data(), material.size());
        sodium_memzero(material.data(), material.size());
    }
    crypto_generichash_final(&state, macKey_.data(), macKey_.size());
    hasKey_ = true;
}

std::array<unsigned char, 32> SaveStore::Mac(std::string_view key, Kind kind,
                                             std::string_view payload) const {
    // The MAC covers the key name and the type, so a value cannot be moved to another key or read as
    // another type.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, macKey_.data(), macKey_.size());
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

std::string SaveStore::Record(std::string_view key, Kind kind, std::string_view payload) const {
    const auto mac = Mac(key, kind, payload);
    std::string value;
    value.reserve(1 + payload.size() + mac.size());
    value += static_cast<char>(kind);
    value += payload;
    value.append(reinterpret_cast<const char*>(mac.data()), mac.size());
    return value;
}

void SaveStore::Put(std::string_view key, Kind kind, std::string_view payload) {
    if (!hasKey_) {
        Log::Warning("save store: \"{}\" not saved, no keys received yet", key);
        return;
    }
    device_.Set(key, Record(key, kind, payload));
}

bool SaveStore::WriteAll(const std::vector<Entry>& entries, bool replaceAll) {
    if (!hasKey_) return false;
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(entries.size());
    for (const auto& e : entries) values.emplace_back(e.key, Record(e.key, e.kind, e.payload));
    return device_.SetAll(values, replaceAll);
}

bool SaveStore::Fetch(std::string_view key, Kind kind, std::string& payload) const {
    if (!hasKey_) return false;
    const auto value = device_.Get(key);
    if (!value || value->size() < 1 + 32 || (*value)[0] != static_cast<char>(kind)) return false;
    payload.assign(*value, 1, value->size() - 1 - 32);
    const auto mac = Mac(key, kind, payload);
    return sodium_memcmp(mac.data(), value->data() + value->size() - 32, 32) == 0;
}

SaveStore::StoredValue SaveStore::Read(std::string_view key) const {
    StoredValue out;
    const auto value = device_.Get(key);
    if (!value) return out;
    out.state = ValueState::Failed;
    if (!hasKey_ || value->size() < 1 + 32) return out;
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
    Put(key, Kind::Bool, value ? "\x01" : std::string(1, '\0'));
}

std::vector<int> SaveStore::GetIntArray(std::string_view key) const {
    std::string payload;
    std::vector<int> out;
    if (!Fetch(key, Kind::IntArray, payload) || payload.size() % 4 != 0) return out;
    for (std::size_t i = 0; i < payload.size(); i += 4) out.push_back(BytesInt32(payload.data() + i));
    return out;
}

void SaveStore::SetIntArray(std::string_view key, const std::vector<int>& value) {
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

void SaveStore::DeleteAll() {
    device_.EraseAll();
}

void SaveStore::Flush() {
    device_.Flush();
}

void SaveKeyHolder::Awake() {
    if (SaveStore* store = GetWorld() ? GetWorld()->Service<SaveStore>() : nullptr)
        store->ReceiveKeys(keys);
    else
        Log::Error("a key holder was created but the game has no save store");
}

void RegisterPrefsTypes() {
    TypeRegistry::Instance().Register<SaveKeyHolder>("SaveKeyHolder");
}

}  // namespace engine
