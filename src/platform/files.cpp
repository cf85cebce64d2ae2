#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace tolvane {

namespace fs = std::filesystem;

bool is_safe_relative_path(std::string_view relative) {
    if (relative.empty()) return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    const fs::path path(relative);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return true;
}

namespace {
std::optional<std::string> read_whole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return text;
}
}  // namespace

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

std::optional<std::string> ContentFiles::read_text(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path) return std::nullopt;
    return read_whole(*path);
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

std::optional<fs::path> ContentFiles::find_font(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path) return std::nullopt;
    std::error_code ignored;
    if (fs::is_regular_file(*path, ignored)) return path;
    for (const char* ending : {".ttf", ".otf", ".ttc"}) {
        fs::path candidate = *path;
        candidate += ending;
        if (fs::is_regular_file(candidate, ignored)) return candidate;
    }
    return std::nullopt;
}

UserFile::UserFile(UserFile&& other) noexcept
    : owner_(other.owner_), fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

UserFile& UserFile::operator=(UserFile&& other) noexcept {
    if (this != &other) {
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

bool UserFile::write(std::string_view bytes) {
    if (fd_ < 0 || (owner_ && owner_->fails(FileStep::write, path_))) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool UserFile::flush() {
    if (fd_ < 0 || (owner_ && owner_->fails(FileStep::flush, path_))) return false;
    if (owner_ && owner_->fails(FileStep::sync, path_)) return false;
    return ::fsync(fd_) == 0;
}

bool UserFile::close() {
    if (fd_ < 0) return false;
    const int fd = fd_;
    fd_ = -1;
    const bool closed = ::close(fd) == 0;
    if (owner_ && owner_->fails(FileStep::close, path_)) return false;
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

std::optional<std::string> UserData::read_text(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path) return std::nullopt;
    return read_whole(*path);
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
    if (!path || fails(FileStep::open, relative)) return std::nullopt;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path->c_str(), flags, 0644);
    if (fd < 0) return std::nullopt;
    return UserFile(this, fd, std::string(relative));
}

bool UserData::rename(std::string_view from, std::string_view to) const {
    const auto source = resolve(from);
    const auto target = resolve(to);
    if (!source || !target || fails(FileStep::rename, from)) return false;
    std::error_code error;
    fs::rename(*source, *target, error);
    return !error;
}

bool UserData::remove(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path || fails(FileStep::remove, relative)) return false;
    std::error_code error;
    fs::remove(*path, error);
    return !error && !fs::exists(*path, error);
}

bool UserData::mkdir(std::string_view relative) const {
    const auto path = resolve(relative);
    if (!path || fails(FileStep::mkdir, relative)) return false;
    std::error_code error;
    fs::create_directories(*path, error);
    return fs::is_directory(*path, error);
}

std::vector<std::string> UserData::list(std::string_view relative) const {
    std::vector<std::string> names;
    const auto path = relative.empty() || relative == "." ? std::optional<fs::path>(root_) : resolve(relative);
    if (!path) return names;
    std::error_code error;
    for (fs::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool UserData::sync_folder_of(std::string_view relative) const {
    if (fails(FileStep::sync_folder, relative)) return false;
    const auto path = resolve(relative);
    if (!path) return false;
    const fs::path folder = path->has_parent_path() ? path->parent_path() : root_;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool UserData::durable_replace(std::string_view relative, std::string_view content) const {
    if (!is_safe_relative_path(relative)) return false;
    const std::string staging = std::string(relative) + ".replace-tmp";
    auto file = open(staging);
    if (!file) return false;
    const bool written = file->write(content) && file->flush();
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
