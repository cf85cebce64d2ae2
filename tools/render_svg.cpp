// Renders vector art to PNG for the packaged content. Reads a manifest of lines
//   SOURCE.svg OUT.png
// and writes each picture at the size its SVG document declares (width, height). The PNGs carry
// no time stamp, so the same sources always give the same bytes.
//   tool_render_svg MANIFEST

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"

using namespace tolvane;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MANIFEST\n", argv[0]);
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    int written = 0;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string source, target;
        if (!(fields >> source >> target)) continue;
        std::ifstream input(source, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(input)), {});
        const std::optional<Image> image = bytes.empty() ? std::nullopt : decode_image(bytes);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
        if (!image || !save_png(*image, target)) {
            std::fprintf(stderr, "failed: %s -> %s\n", source.c_str(), target.c_str());
            ++failures;
            continue;
        }
        ++written;
    }
    std::printf("%d pictures written\n", written);
    return failures == 0 ? 0 : 1;
}
