/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and keeps its descriptor
 * open for the object's lifetime. The constructor reports failure through the error text rather
 * than by throwing. The process id in the file only serves that text.
 */
#include "engine/app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    // No O_TRUNC here: it would wipe the holder's process id before the lock is tried. O_CLOEXEC
    // keeps a program started by the game from inheriting the descriptor and with it the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, as later calls may overwrite errno.
        const int why = errno;
        heldElsewhere_ = why == EWOULDBLOCK;
        if (heldElsewhere_) {
            char pid[32] = {};
            const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
            std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            error_ = "another copy of the game" +
                     (holder.empty() ? std::string() : " (process " + holder + ")") +
                     " is running on the data folder " + dataDir.string() +
                     ": close it first, or pass --data-dir with another folder";
        } else {
            error_ = "cannot lock " + file.string() + ": " + std::strerror(why);
        }
        ::close(fd);
        return;
    }
    fd_ = fd;
    // Who holds it, for the message a second copy prints; the lock itself is the flock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter id would leave old digits behind: "99" and a newline over
    // "12345" would keep a stray "45".
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace engine
