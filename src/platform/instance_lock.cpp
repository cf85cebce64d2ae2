/*
 * Claims a user-data folder by locking a file in it, with the whole attempt made in the
 * constructor. The open descriptor is the lock: it stays in `fd_` while the folder is held and is
 * closed on destruction. Callers check the outcome first and ask for `refusal` only when the
 * folder was not taken.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane {

UserDataLock::UserDataLock(const std::filesystem::path& user_data_root, Access access)
    : root_(user_data_root) {
    const std::filesystem::path path = root_ / std::filesystem::path(LOCK_FILE);
    // Close-on-exec keeps a started program from inheriting the descriptor and holding the lock
    // after this process ends.
    fd_ = access == Access::write ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)
                                  : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // flock locks belong to the open file, so even two locks of one process exclude each other.
    int result = 0;
    // A signal can interrupt the call, which says nothing about the lock, so it is tried again.
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        outcome_ = Outcome::taken;
        return;
    }
    // Saved before `close`, which may overwrite errno.
    error_ = errno;
    outcome_ = error_ == EWOULDBLOCK ? Outcome::held : Outcome::unavailable;
    ::close(fd_);
    fd_ = -1;
}

UserDataLock::~UserDataLock() {
    // The file stays: removing it could split one folder between two locks.
    if (fd_ >= 0) ::close(fd_);
}

std::string UserDataLock::refusal() const {
    if (outcome_ == Outcome::unavailable) {
        return "Cannot lock the user-data folder " + root_.string() + " (" +
               (root_ / std::filesystem::path(LOCK_FILE)).string() + ": " + std::strerror(error_) +
               "), so another Tolvane could write the same save; make the folder writable and free "
               "the name " +
               std::string(LOCK_FILE) + ", or give another folder with --user-data.";
    }
    return "Another Tolvane is already running with the user-data folder " + root_.string() +
           "; close it first, or give this one another folder with --user-data.";
}

}  // namespace tolvane
