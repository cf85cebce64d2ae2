#pragma once
// A content folder that stands for the packaged one: every entry links to the packaged content
// until a test takes a file of its own to change or remove; only the folders on the way to it
// become real folders (of links).

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../test_folder.h"
#include "platform/json.h"

namespace tolvane {

class ContentCopy {
  public:
    ContentCopy() : scratch_(fresh_test_folder()), root_(scratch_ / "content") {
        link_children(packaged(), root_);
    }
    ~ContentCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // The copy's own `file` (relative to the content folder), a real copy of the packaged one.
    std::filesystem::path own(const std::filesystem::path& file) {
        const std::filesystem::path at = own_folders(file);
        std::filesystem::remove(at);
        std::filesystem::copy_file(packaged() / file, at);
        return at;
    }
    // The file gone from the copy.
    void remove(const std::filesystem::path& file) { std::filesystem::remove(own_folders(file)); }
    // The file's text replaced.
    void write(const std::filesystem::path& file, const std::string& text) {
        const std::filesystem::path at = own_folders(file);
        std::filesystem::remove(at);
        std::ofstream(at, std::ios::binary) << text;
    }
    // The packaged JSON file, changed.
    void edit_json(const std::filesystem::path& file, const std::function<void(Json&)>& change) {
        std::ifstream in(packaged() / file);
        std::stringstream text;
        text << in.rdbuf();
        std::optional<Json> value = parse_json(text.str());
        if (!value) throw std::runtime_error("unreadable " + file.string());
        change(*value);
        write(file, dump_json(*value));
    }

  private:
    static std::filesystem::path packaged() { return TOLVANE_CONTENT_DIR; }
    static void link_children(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
    }
    // Makes every folder on the way to `file` real; gives the file's path in the copy.
    std::filesystem::path own_folders(const std::filesystem::path& file) {
        std::filesystem::path from = packaged(), to = root_;
        for (const std::filesystem::path& part : file.parent_path()) {
            from /= part;
            to /= part;
            if (std::filesystem::is_symlink(to)) {
                std::filesystem::remove(to);
                link_children(from, to);
            }
        }
        return to / file.filename();
    }

    std::filesystem::path scratch_;
    std::filesystem::path root_;
};

}  // namespace tolvane
