#pragma once
// One game per user-data folder. Two games on one folder (two desktop windows, or the game and a
// headless run given the same folder) would each fail the other's writes, and the last writer
// would silently win. So each takes an advisory lock on a file in the folder at start, holds it
// for its whole life, and a second one is refused while it is held. The lock goes with the
// process, so a crash never leaves it behind.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

class UserDataLock {
  public:
    static constexpr std::string_view LOCK_FILE = "tolvane.lock";

    enum class Outcome {
        taken,        // this object holds the folder
        held,         // another game holds it
        unavailable,  // no lock file can be made (a read-only folder): nothing to share
    };

    // Tries once, without waiting.
    explicit UserDataLock(const std::filesystem::path& user_data_root);
    UserDataLock(const UserDataLock&) = delete;
    UserDataLock& operator=(const UserDataLock&) = delete;
    ~UserDataLock();

    Outcome outcome() const { return outcome_; }
    bool held_elsewhere() const { return outcome_ == Outcome::held; }
    // The message of a refused start, naming the folder.
    std::string refusal() const;

  private:
    std::filesystem::path root_;
    int fd_ = -1;
    Outcome outcome_ = Outcome::unavailable;
};

}  // namespace tolvane
