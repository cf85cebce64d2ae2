#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

UserDataLock::UserDataLock(const std::filesystem::path& user_data_root) : root_(user_data_root) {
    const std::filesystem::path path = root_ / std::filesystem::path(LOCK_FILE);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    // flock locks belong to the open file, so even two locks of one process exclude each other.
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        outcome_ = Outcome::taken;
        return;
    }
    outcome_ = errno == EWOULDBLOCK ? Outcome::held : Outcome::unavailable;
    ::close(fd_);
    fd_ = -1;
}

UserDataLock::~UserDataLock() {
    // The file stays: removing it could split one folder between two locks.
    if (fd_ >= 0) ::close(fd_);
}

std::string UserDataLock::refusal() const {
    return "Another Tolvane is already running with the user-data folder " + root_.string() +
           "; close it first, or give this one another folder with --user-data.";
}

}  // namespace tolvane
