#pragma once
// The two file roots of the game. Packaged content (`data/`, `locales/`, `audio/`, `assets/`) is
// read-only; the user-data folder holds the save, the logs and the diagnostics. Paths are always
// relative to their root; a path that is absolute or climbs out with ".." is refused, so no name
// read from data or a save can reach a file outside its root.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace tolvane {

class Log;

// True when `relative` is a plain relative path that stays inside its root.
bool is_safe_relative_path(std::string_view relative);

// Why a read gave no text. A read never throws: a folder in the file's place, a disk error or a
// file over the caller's size limit all come back as a failed read.
enum class ReadFailure { none, missing, unsafe_path, not_a_file, too_large, io_error };
std::string_view describe(ReadFailure failure);

struct FileText {
    std::optional<std::string> text;
    ReadFailure failure = ReadFailure::none;
    explicit operator bool() const { return text.has_value(); }
};

inline constexpr std::uint64_t NO_SIZE_LIMIT = ~std::uint64_t{0};

// Reads a whole regular file, refusing one larger than `limit` bytes without reading it.
FileText read_whole_file(const std::filesystem::path& path, std::uint64_t limit = NO_SIZE_LIMIT);

// The steps of file operations, named so tests can fail any one of them.
enum class FileStep { read, open, write, flush, sync, close, rename, remove, mkdir, sync_folder };
std::string_view describe(FileStep step);

// A hook that may fail any step: return true to make the step fail. Used by tests.
using FileFaultHook = std::function<bool(FileStep step, std::string_view relative)>;

class ContentFiles {
  public:
    explicit ContentFiles(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // Absolute location of a packaged item; nullopt for an unsafe path.
    std::optional<std::filesystem::path> resolve(std::string_view relative) const;

    bool exists(std::string_view relative) const;
    FileText read(std::string_view relative, std::uint64_t limit = NO_SIZE_LIMIT) const;
    std::optional<std::string> read_text(std::string_view relative) const;
    std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view relative) const;
    std::optional<Image> load_image(std::string_view relative) const;
    // A font's packaged name: the name itself, or the name with a font ending (.ttf, .otf, .ttc)
    // added; nullopt when no such file exists.
    std::optional<std::string> find_font_name(std::string_view relative) const;
    // The same font file as an absolute location.
    std::optional<std::filesystem::path> find_font(std::string_view relative) const;

    // Only `FileStep::read` applies to packaged content.
    void set_fault_hook(FileFaultHook hook) { fault_ = std::move(hook); }

  private:
    std::filesystem::path root_;
    FileFaultHook fault_;
};

class UserData;

// A file opened for writing in the user-data folder.
class UserFile {
  public:
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;
    UserFile(UserFile&& other) noexcept;
    UserFile& operator=(UserFile&& other) noexcept;
    ~UserFile();

    bool write(std::string_view bytes);
    bool flush();  // flush and fsync
    bool close();
    bool is_open() const { return fd_ >= 0; }

  private:
    friend class UserData;
    UserFile(const UserData* owner, int fd, std::string path)
        : owner_(owner), fd_(fd), path_(std::move(path)) {}
    const UserData* owner_ = nullptr;
    int fd_ = -1;
    std::string path_;
};

class UserData {
  public:
    using FaultHook = FileFaultHook;

    explicit UserData(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::optional<std::filesystem::path> resolve(std::string_view relative) const;

    bool exists(std::string_view relative) const;
    // True when a regular file (not a folder, nor a link) has the name.
    bool is_file(std::string_view relative) const;
    FileText read(std::string_view relative, std::uint64_t limit = NO_SIZE_LIMIT) const;
    std::optional<std::string> read_text(std::string_view relative) const;
    std::optional<std::int64_t> file_size(std::string_view relative) const;

    // Opens for writing: truncates, or appends when `append`.
    std::optional<UserFile> open(std::string_view relative, bool append = false) const;
    bool rename(std::string_view from, std::string_view to) const;
    bool remove(std::string_view relative) const;  // true when the file is gone afterwards
    bool mkdir(std::string_view relative) const;   // with parents; true when it exists afterwards
    // Names (not paths) of the entries of a folder, sorted; empty when the folder is missing.
    std::vector<std::string> list(std::string_view relative) const;

    // Replaces a file so that after any failure the old or the new content is there whole:
    // write a sibling temporary file, fsync it, rename it over the target, fsync the folder.
    bool durable_replace(std::string_view relative, std::string_view content) const;

    void set_fault_hook(FaultHook hook) { fault_ = std::move(hook); }
    bool fails(FileStep step, std::string_view relative) const { return fault_ && fault_(step, relative); }

    // The log that hears, once, that the folder refuses writes: a player whose disk is full or
    // whose folder became read-only otherwise only sees progress that is not kept.
    void set_log(Log* log) { log_ = log; }
    // Records a failed write step (logged the first time only); returns false for the caller.
    bool refused(FileStep step, std::string_view relative, int error_number = 0) const;

  private:
    bool sync_folder_of(std::string_view relative) const;

    std::filesystem::path root_;
    FaultHook fault_;
    Log* log_ = nullptr;
    mutable bool refusal_logged_ = false;  // the folder is used on the main thread only
};

}  // namespace tolvane
