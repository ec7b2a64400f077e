#pragma once
// The verified save store over the device store: typed values, each signed with a MAC under key
// material named by the key-holder object. A value that fails verification, has another type or
// is missing reads as the empty value ("" / 0 / false / empty array / zero vector).
//
// Key material is generated per install (random, in owner-only files in the key folder) the first
// time a key name is received; nothing secret is built into the program. A key file is never
// written over. When the store holds records, key material that is missing, damaged (not exactly
// 32 bytes) or not the one that signed them (not one record verifies) sets the store aside with
// the old key files (see SaveStatus.h) and a fresh store starts; a key folder that cannot be read
// leaves the store alone and the run plays on an in-memory store. Status() says what happened.
//
// The setters keep their values pending (reads see them at once); the frame's end commits them all
// in one transaction (SaveCommitSystem, see DeviceStore.h for what each step promises).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/prefs/DeviceStore.h"
#include "engine/prefs/SaveStatus.h"

namespace engine {

class SaveStore {
public:
    /// The type a value is stored with (the first byte of its record).
    enum class Kind : char { String = 's', Int = 'i', Bool = 'b', IntArray = 'a', Vector3 = 'v' };
    enum class ValueState { Missing, Verified, Failed };
    /// One record as stored: `kind` and `payload` are to be trusted only when `state` is Verified.
    struct StoredValue {
        ValueState state = ValueState::Missing;
        Kind kind = Kind::String;
        std::string payload;
    };

    /// `keyDir` holds the per-install key files (created owner-only).
    SaveStore(DeviceStore& device, std::filesystem::path keyDir);

    /// Takes the key names of the key-holder object; loads (or creates) their key material. Values
    /// read or written before this read as empty and are not stored. An empty list or an empty
    /// name is refused (logged): no keys, nothing changed. Once keys are taken, later calls change
    /// nothing (the first key holder of a run decides).
    void ReceiveKeys(const std::vector<std::string>& names);

    /// What UseKeyFiles found in the key folder: the files named "<path> (<problem>)".
    struct KeyFileCheck {
        bool namesRefused = false;            ///< the list was empty or held an empty name
        std::vector<std::string> missing;     ///< not there
        std::vector<std::string> damaged;     ///< not exactly 32 bytes
        std::vector<std::string> unreadable;  ///< there, but cannot be read
        bool Whole() const {
            return !namesRefused && missing.empty() && damaged.empty() && unreadable.empty();
        }
    };
    /// For tools looking at a store from outside the game: reads the key material of `names` from the
    /// key folder and, only when every file is there and whole, takes it (HasKeys()), so values
    /// verify and are signed as the game's would be. It only reads: none of ReceiveKeys' start-up
    /// steps happen (no key file is made, replaced or moved, the store is never set aside, Status()
    /// does not change), nothing is logged, and whether the records verify is left to Read(). Once
    /// keys are taken, later calls only report.
    KeyFileCheck UseKeyFiles(const std::vector<std::string>& names);

    std::string GetString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    int GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    bool GetBool(std::string_view key) const;
    void SetBool(std::string_view key, bool value);
    /// A new array with the stored elements (empty when missing).
    std::vector<int> GetIntArray(std::string_view key) const;
    void SetIntArray(std::string_view key, const std::vector<int>& value);
    Vec3 GetVector3(std::string_view key) const;
    void SetVector3(std::string_view key, Vec3 value);

    /// The record under `key` whatever its type, with whether it verified (for tools and checks that
    /// must tell a missing value from a damaged one; the typed getters above read both as empty).
    StoredValue Read(std::string_view key) const;
    /// Stores an encoded payload of a kind as the typed setters do (for tools copying values).
    void Write(std::string_view key, Kind kind, std::string_view payload);
    struct Entry {
        std::string key;
        Kind kind = Kind::String;
        std::string payload;
    };
    /// Signs and stores every entry in one transaction (replacing the whole store when `replaceAll`):
    /// all or nothing. False when no keys have been received or the device failed.
    bool WriteAll(const std::vector<Entry>& entries, bool replaceAll);
    /// True when the device holds a record under `key`, whether or not it verifies.
    bool Has(std::string_view key) const { return store_->Get(key).has_value(); }
    std::vector<std::string> Keys() const { return store_->Keys(); }
    /// True once key material has been received.
    bool HasKeys() const { return hasKey_; }

    /// Removes every entry of the store.
    void DeleteAll();
    /// A copy of everything stored, kept beside the store (see DeviceStore::BackUp); empty on failure.
    std::filesystem::path BackUp() { return store_->BackUp(); }
    /// Writes the changes made since the last commit in one transaction (the end of each frame does:
    /// SaveCommitSystem); see DeviceStore::Commit. False, logged, when it failed: they stay pending.
    bool Commit() { return store_->Commit(); }
    /// Commits and checkpoints with a sync (scene changes, quitting, going to the background); see
    /// DeviceStore::Flush.
    bool Flush() { return store_->Flush(); }

    /// The store this one reads and writes: the device's, or an in-memory one for this run when the
    /// key folder cannot be read.
    DeviceStore& Device() { return *store_; }
    /// What this run knows about its save data (see SaveStatus.h); final once keys are received.
    const SaveStatus& Status() const {
        return status_.state != SaveStatus::State::Normal ? status_ : store_->Status();
    }
    /// Whether the player has been told about a status that is not Normal (the title's notice).
    bool StatusTold() const { return statusTold_; }
    void MarkStatusTold() { statusTold_ = true; }

private:
    void Put(std::string_view key, Kind kind, std::string_view payload);
    /// The stored form of a value: kind byte, payload, MAC.
    std::string Record(std::string_view key, Kind kind, std::string_view payload) const;
    /// The verified payload of a value of this kind, or false. A value that fails its MAC is said
    /// once per key.
    bool Fetch(std::string_view key, Kind kind, std::string& payload) const;
    /// True when the stored record of `key` has this kind and its MAC verifies.
    bool Verifies(std::string_view key, const std::string& value, Kind kind, std::string& payload) const;
    /// Runs on an in-memory store with a key of this run only; the device is left alone.
    void PlayInMemory(SaveStatus::State state, std::string message);
    std::array<unsigned char, 32> Mac(std::string_view key, Kind kind, std::string_view payload) const;

    DeviceStore& device_;
    DeviceStore* store_;
    std::unique_ptr<DeviceStore> session_;
    std::filesystem::path keyDir_;
    std::array<unsigned char, 32> macKey_{};
    bool hasKey_ = false;
    SaveStatus status_;
    bool statusTold_ = false;
    mutable bool keylessSaid_ = false;
    mutable std::set<std::string, std::less<>> failedSaid_;
};

/// The frame's commit point: at the end of every frame the save store of the world commits the
/// frame's writes as one transaction, and at the end of a frame that loaded or unloaded a scene it
/// flushes them (a synced commit and checkpoint). A world given a save store gets one
/// (InstallServices).
class SaveCommitSystem : public WorldSystem {
public:
    void EndFrame(World& world) override;

private:
    std::uint64_t sceneChanges_ = 0;
};

/// A name of key material as the key-holder template lists it: a file that leaves one empty does
/// not load.
struct SaveKeyName {
    std::string name;
};

template <>
struct FieldCodec<SaveKeyName> {
    static void Read(const JsonValue& j, SaveKeyName& v, const ReadScope& s) {
        FieldCodec<std::string>::Read(j, v.name, s);
    }
};

template <>
struct FieldPresence<SaveKeyName> {
    static bool IsSet(const SaveKeyName& v) { return !v.name.empty(); }
};

/// The key-holder object's component: hands its list of key names to the save store when created.
class SaveKeyHolder : public Component {
public:
    std::vector<SaveKeyName> keys;  // names of the key material; a setting of the template, required
    static void Reflect(Reflector<SaveKeyHolder>& r) { r.Field("keys", &SaveKeyHolder::keys).Required(); }

    void Awake() override;
};

/// Registers the component types of this module.
void RegisterPrefsTypes();

}  // namespace engine
