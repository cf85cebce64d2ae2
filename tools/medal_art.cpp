// Draws the medal art of the medal page and the medal dialog into one folder (the packaged one
// is content/assets/incentives/medals):
//   tool_medal_art DIR           writes every file
//   tool_medal_art --check DIR   writes nothing; exits 1 naming each file that differs from
//                                what the tool draws now
// Output is byte-identical on every run.
//
// The flat medals (one picture per tier of every track) come from tools/medal_art/flat_medals.h,
// the 3D medals and the date glyph atlas from tools/medal_art/medal_models.h.

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "medal_art/flat_medals.h"
#include "medal_art/medal_models.h"

using namespace tolvane;

namespace {

std::vector<std::uint8_t> read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !check) {
        std::fprintf(stderr, "usage: %s [--check] DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    if (SDL_Init(0) != 0) return 1;
    auto files = medal_art::model_files();
    for (auto& flat : FlatMedals::files()) files.push_back(std::move(flat));
    int failures = 0;
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = folder / name;
        if (bytes.empty()) {
            std::fprintf(stderr, "cannot draw %s\n", name.c_str());
            ++failures;
            continue;
        }
        if (check) {
            if (read_all(path) != bytes) {
                std::fprintf(stderr, "%s differs from what the medal art tool draws\n",
                             path.string().c_str());
                ++failures;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
