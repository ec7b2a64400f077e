#pragma once
// What a run knows about its save data once the store is open and has its keys: whether changes
// are kept, and when something was wrong at start, what happened (said once in the log, and once
// to the player on the title). Read it with SaveStore::Status().
//
//   Normal          the store works; changes are kept.
//   SetAside        the old store could not be used (damaged, or its key material missing,
//                   damaged or not the one that signed it). It was moved, unchanged and with its
//                   -wal and -shm files and key files, to `setAside` (a folder
//                   "<data>/set-aside/<UTC yyyymmdd-hhmmss>-<reason>[-n]/" with a README.txt);
//                   a fresh store started and changes are kept in it.
//   KeysUnreadable  the key folder cannot be read: the store is left alone and this run saves
//                   nothing (it plays on defaults kept in memory).
//   Busy            another program holds the store's lock past a few retries: the store is left
//                   alone and this run saves nothing (it plays in memory).
//   ReadOnly        the store can be read but not written (read-only folder or file): progress
//                   is shown, every change fails (said once) and is not kept.
//   Unavailable     the store cannot be opened at all (or a damaged store could not be moved):
//                   it is left alone and this run saves nothing.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct SaveStatus {
    enum class State { Normal, SetAside, KeysUnreadable, Busy, ReadOnly, Unavailable };

    State state = State::Normal;
    /// Why the store was set aside: "damaged", "keys-missing", "keys-damaged" or "keys-mismatch".
    std::string reason;
    /// The set-aside folder (SetAside only).
    std::filesystem::path setAside;
    /// One line saying what happened, as logged.
    std::string message;

    /// True when what the game writes is kept on the device.
    bool KeepsChanges() const { return state == State::Normal || state == State::SetAside; }
};

}  // namespace engine
