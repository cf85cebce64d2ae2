/*
 * Reads packaged content, and reads and writes user data, below a root folder given to each class.
 * ContentFiles and UserData both check a relative name as text before joining it to their root,
 * and they share read_whole_file. UserData hands out UserFile objects that point back to it, so it
 * has to stay in place while they are in use. Failed steps of writing go through refused, which
 * logs the first one. durable_replace ties the steps together: staging file, sync, close, rename,
 * folder sync.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/log.h"

namespace tolvane {

namespace fs = std::filesystem;

// Judges the text alone, without asking the disk. Only a whole ".." part is refused, so "a..b"
// passes, while "a/../b" does not, although it would end up inside the folder.
bool is_safe_relative_path(std::string_view relative) {
    if (relative.empty()) return false;
    // The system calls take C strings, which end at the first NUL, so the file opened would differ
    // from the name that was checked.
    if (relative.find('\0') != std::string_view::npos) return false;
    const fs::path path(relative);
    // Joining an absolute path to a root with the / operator drops the root, so such names must
    // not get that far.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return true;
}

std::string_view describe(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::none:
            return "read";
        case ReadFailure::missing:
            return "missing";
        case ReadFailure::unsafe_path:
            return "a path outside its folder";
        case ReadFailure::not_a_file:
            return "not a file";
        case ReadFailure::too_large:
            return "too large";
        case ReadFailure::io_error:
            return "a read error";
    }
    return "a read error";
}

std::string_view describe(FileStep step) {
    switch (step) {
        case FileStep::read:
            return "read";
        case FileStep::open:
            return "open";
        case FileStep::write:
            return "write";
        case FileStep::flush:
            return "flush";
        case FileStep::sync:
            return "sync";
        case FileStep::close:
            return "close";
        case FileStep::rename:
            return "rename";
        case FileStep::remove:
            return "remove";
        case FileStep::mkdir:
            return "make folder";
        case FileStep::sync_folder:
            return "sync folder";
    }
    return "step";
}

namespace {
// Owns one file descriptor and closes it at the end of the scope, which covers the early returns
// of the readers. Copying is off because two owners would close the same number twice; a negative
// number means there is nothing to close.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

FileText failed(ReadFailure failure) {
    FileText result;
    result.failure = failure;
    return result;
}
}  // namespace

FileText read_whole_file(const fs::path& path, std::uint64_t limit) {
    // Opened without blocking, so a pipe in the file's place cannot hang the game; only a
    // regular file is read.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot be there and
        // counts as missing like ENOENT.
        return failed(errno == ENOENT || errno == ENOTDIR ? ReadFailure::missing : ReadFailure::io_error);
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks below hold for the very file
    // that is read even if its name is given to another one meanwhile.
    if (::fstat(file.get(), &info) != 0) return failed(ReadFailure::io_error);
    if (!S_ISREG(info.st_mode)) return failed(ReadFailure::not_a_file);
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(0, info.st_size));
    // The limit itself is allowed: a file of exactly `limit` bytes is read.
    if (size > limit) return failed(ReadFailure::too_large);

    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    // Reads until the end of the file is reported, since the size from above only serves to
    // reserve memory. A call interrupted by a signal is repeated.
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(ReadFailure::io_error);
        }
        if (got == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<std::uint64_t>(got) > limit) return failed(ReadFailure::too_large);
        text.append(buffer, static_cast<std::size_t>(got));
    }
    FileText result;
    result.text = std::move(text);
    return result;
}

ContentFiles::ContentFiles(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> ContentFiles::resolve(std::string_view relative) const {
    if (!is_safe_relative_path(relative)) return std::nullopt;
    return root_ / fs::path(relative);
}

bool ContentFiles::exists(std::string_view relative) const {
    const auto path = resolve(relative);
    std::error_code ignored;
    return path && fs::is_regular_file(*path, ignored);
}

FileText ContentFiles::read(std::string_view relative, std::uint64_t limit) const {
    const auto path = resolve(relative);
    if (!path) return failed(ReadFailure::unsafe_path);
    // The fault hook can make a read fail without the disk being touched. It is asked after the
    // path check, so a bad name is still reported as such.
    if (fault_ && fault_(FileStep::read, relative)) return failed(ReadFailure::io_error);
    return read_whole_file(*path, limit);
}

// Drops the reason for a failure; a caller that needs it uses read.
std::optional<std::string> ContentFiles::read_text(std::string_view relative) const {
    return read(relative).text;
}

std::optional<std::vector<std::uint8_t>> ContentFiles::read_bytes(std::string_view relative) const {
    auto text = read_text(relative);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<Image> ContentFiles::load_image(std::string_view relative) const {
    const auto bytes = read_bytes(relative);
    if (!bytes) return std::nullopt;
    return decode_image(*bytes);
}

// The name as given wins over the endings, which are tried in the listed order: "ui" looks for ui,
// ui.ttf, ui.otf and ui.ttc. The result is still relative to the root; find_font turns it into a
// full path.
std::optional<std::string> ContentFiles::find_font_name(std::string_view relative) const {
    if (exists(relative)) return std::string(relative);
    for (const char* ending : {".ttf", ".otf", ".ttc"}) {
        std::string candidate = std::string(relative) + ending;
        if (exists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> ContentFiles::find_font(std::string_view relative) const {
    const auto name = find_font_name(relative);
    if (!name) return std::nullopt;
    return resolve(*name);
}

UserFile::UserFile(UserFile&& other) noexcept
    : owner_(other.owner_), fd_(other.fd_), path_(std::move(other.path_)) {
    // Marks the source as closed, so its destructor and its write, flush and close leave the
    // descriptor to the new owner.
    other.fd_ = -1;
}

UserFile& UserFile::operator=(UserFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten. The self-assignment test
        // above keeps an object from closing its own file here.
        if (fd_ >= 0) ::close(fd_);
        owner_ = other.owner_;
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

UserFile::~UserFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Returns true only when all bytes were accepted; an empty text succeeds without a system call.
// After a failure part of the bytes may already be in the file.
bool UserFile::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    if (owner_ && owner_->fails(FileStep::write, path_)) return owner_->refused(FileStep::write, path_);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // The system may take fewer bytes than offered: if 6 of 10 are written, the next call
        // starts at offset 6 with the remaining 4.
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return owner_ ? owner_->refused(FileStep::write, path_, errno) : false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool UserFile::flush() {
    if (fd_ < 0) return false;
    // Bytes go straight to the descriptor with no buffer in between, so the fsync below does the
    // work of both steps. The loop lets each of them be refused under its own name.
    for (const FileStep step : {FileStep::flush, FileStep::sync}) {
        if (owner_ && owner_->fails(step, path_)) return owner_->refused(step, path_);
    }
    if (::fsync(fd_) == 0) return true;
    return owner_ ? owner_->refused(FileStep::sync, path_, errno) : false;
}

bool UserFile::close() {
    if (fd_ < 0) return false;
    const int fd = fd_;
    // Given up before the close call, so the destructor cannot close the number a second time,
    // even when closing reports an error. Another close on this object returns false.
    fd_ = -1;
    const bool closed = ::close(fd) == 0;
    // Saved at once, because later calls may overwrite errno.
    const int error = closed ? 0 : errno;
    // Asked after the real close, so a step made to fail still releases the descriptor.
    if (owner_ && owner_->fails(FileStep::close, path_)) return owner_->refused(FileStep::close, path_);
    if (!closed && owner_) return owner_->refused(FileStep::close, path_, error);
    return closed;
}

UserData::UserData(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> UserData::resolve(std::string_view relative) const {
    if (!is_safe_relative_path(relative)) return std::nullopt;
    return root_ / fs::path(relative);
}

bool UserData::exists(std::string_view relative) const {
    const auto path = resolve(relative);
    std::error_code ignored;
    return path && fs::exists(*path, ignored);
}

bool UserData::is_file(std::string_view relative) const {
    const auto path = resolve(relative);
    std::error_code ignored;
    // Looks at the entry itself without following a symbolic link, so a link to a regular file is
    // not counted, whereas exists follows links.
    return path && fs::is_regular_file(fs::symlink_status(*path, ignored));
}

FileText UserData::read(std::string_view relative, std::uint64_t limit) const {
    const auto path = resolve(relative);
    if (!path) return failed(ReadFailure::unsafe_path);
    if (fails(FileStep::read, relative)) return failed(ReadFailure::io_error);
    return read_whole_file(*path, limit);
}

std::optional<std::string> UserData::read_text(std::string_view relative) const {
    return read(relative).text;
}

// Returns false in all cases, so a failing step can report and return in one statement. Once a
// refusal has been logged the flag silences the following ones, which keeps a full disk from
// flooding the log. Without a log the flag stays unset. An error number of 0 means that there is
// no system reason to add.
bool UserData::refused(FileStep step, std::string_view relative, int error_number) const {
    if (log_ && !refusal_logged_) {
        refusal_logged_ = true;
        std::string message = "The user-data folder " + root_.string() +
                              " refuses writes: " + std::string(describe(step)) + " of " +
                              std::string(relative) + " failed";
        if (error_number != 0) message += std::string(" (") + std::strerror(error_number) + ")";
        log_->warning(message + "; progress may not be kept.");
    }
    return false;
}

std::optional<std::int64_t> UserData::file_size(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path) return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(*path, error);
    if (error) return std::nullopt;
    return static_cast<std::int64_t>(size);
}

std::optional<UserFile> UserData::open(std::string_view relative, bool append) const {
    const auto path = resolve(relative);
    if (!path) return std::nullopt;
    if (fails(FileStep::open, relative)) {
        refused(FileStep::open, relative);
        return std::nullopt;
    }
    // Without `append` an existing file is emptied by the opening itself, before the first write.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path->c_str(), flags, 0644);
    if (fd < 0) {
        refused(FileStep::open, relative, errno);
        return std::nullopt;
    }
    // The file keeps the relative name for its own fault checks and log messages.
    return UserFile(this, fd, std::string(relative));
}

// An existing file at `to` is replaced. A name that fails the path check returns false without a
// log entry, while a failed rename is logged under the source name.
bool UserData::rename(std::string_view from, std::string_view to) const {
    const auto source = resolve(from);
    const auto target = resolve(to);
    if (!source || !target) return false;
    if (fails(FileStep::rename, from)) return refused(FileStep::rename, from);
    std::error_code error;
    fs::rename(*source, *target, error);
    return !error || refused(FileStep::rename, from, error.value());
}

bool UserData::remove(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path) return false;
    if (fails(FileStep::remove, relative)) return refused(FileStep::remove, relative);
    std::error_code error;
    // Removing something that is not there sets no error, so the call succeeds when the name is
    // already gone. A folder that still has entries is an error.
    fs::remove(*path, error);
    if (error) return refused(FileStep::remove, relative, error.value());
    return !fs::exists(*path, error) || refused(FileStep::remove, relative);
}

bool UserData::mkdir(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path) return false;
    if (fails(FileStep::mkdir, relative)) return refused(FileStep::mkdir, relative);
    std::error_code error;
    fs::create_directories(*path, error);
    // Success means that the folder is there now, so one that existed before counts too. Missing
    // parents are created along the way.
    return fs::is_directory(*path, error) || refused(FileStep::mkdir, relative, error.value());
}

std::vector<std::string> UserData::list(std::string_view relative) const {
    std::vector<std::string> names;
    const auto path =
        relative.empty() || relative == "." ? std::optional<fs::path>(root_) : resolve(relative);
    if (!path) return names;
    std::error_code error;
    // The error-code forms do not throw: a missing folder gives an empty list, and an error midway
    // ends the walk with the names found so far.
    for (fs::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool UserData::sync_folder_of(std::string_view relative) const {
    if (fails(FileStep::sync_folder, relative)) return refused(FileStep::sync_folder, relative);
    const auto path = resolve(relative);
    if (!path) return false;
    // A file's own fsync does not cover its entry in the folder, so after a rename the folder is
    // synced as well: for "saves/a.dat" that is saves below the root.
    const fs::path folder = path->has_parent_path() ? path->parent_path() : root_;
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return refused(FileStep::sync_folder, relative, errno);
    return ::fsync(fd.get()) == 0 || refused(FileStep::sync_folder, relative, errno);
}

// Replaces a file so that its name leads to either the old content or the whole new content. The
// staging file lies in the same folder, which lets the rename swap it in as one step, and it is
// synced first so that the name cannot reach disk ahead of the data.
bool UserData::durable_replace(std::string_view relative, std::string_view content) const {
    if (!is_safe_relative_path(relative)) return false;
    const std::string staging = std::string(relative) + ".replace-tmp";
    // A staging file left by an interrupted run is emptied and used again.
    auto file = open(staging);
    if (!file) return false;
    const bool written = file->write(content) && file->flush();
    // Closed even after a failed write, and before the staging file is removed. An error reported
    // only at closing also stops the replacement, so the old file stays.
    const bool closed = file->close();
    if (!written || !closed) {
        remove(staging);
        return false;
    }
    if (!rename(staging, relative)) {
        remove(staging);
        return false;
    }
    // The new content is in place; a failed folder sync only weakens durability across a power
    // cut, and the caller must know the write may not survive one.
    return sync_folder_of(relative);
}

}  // namespace tolvane
