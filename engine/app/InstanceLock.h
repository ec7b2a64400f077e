#pragma once
// One game per data folder: an exclusive lock on "<data dir>/yamakaze.lock", held for the whole
// run. The operating system releases it however the process ends, so the file of a copy that was
// killed is simply taken over by the next one. The save store's own tools do not take it: they
// share the store through SQLite's locking.
#include <filesystem>
#include <string>

namespace engine {

class InstanceLock {
public:
    static constexpr const char* kFileName = "yamakaze.lock";

    /// Tries to take the lock of `dataDir` (which must exist); see Held() and Error().
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    /// Why the lock is not held: another copy holds it (its process id when it wrote one), or the
    /// lock file could not be opened. Names the folder.
    const std::string& Error() const { return error_; }
    /// True when another running copy holds the lock (as opposed to a file that cannot be opened).
    bool HeldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

}  // namespace engine
