#pragma once
// One game per user-data folder. Two games on one folder (two desktop windows) would each fail
// the other's writes, and the last writer would silently win. So each takes an advisory lock on a
// file in the folder at start, holds it for its whole life, and a second one is refused while it
// is held; a headless run copying the folder takes it too, so it never copies a save being
// written. The lock goes with the process, so a crash never leaves it behind.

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
        unavailable,  // no lock could be taken (no lock file can be made, a folder in its place)
    };
    // A writer makes the lock file when it is missing; a reader (a run that never writes the
    // folder) only locks the file that is there, and finds no game holding a folder without one.
    enum class Access { write, read };

    // Tries once, without waiting.
    explicit UserDataLock(const std::filesystem::path& user_data_root, Access access = Access::write);
    UserDataLock(const UserDataLock&) = delete;
    UserDataLock& operator=(const UserDataLock&) = delete;
    ~UserDataLock();

    Outcome outcome() const { return outcome_; }
    bool held_elsewhere() const { return outcome_ == Outcome::held; }
    // The message of a refused start, naming the folder: another game holds it, or (unavailable)
    // no lock can be taken there, with the system's reason.
    std::string refusal() const;

  private:
    std::filesystem::path root_;
    int fd_ = -1;
    int error_ = 0;  // errno of the step that failed, when unavailable
    Outcome outcome_ = Outcome::unavailable;
};

}  // namespace tolvane
