#pragma once
// Fonts with a fallback list: each character is drawn by the first face that has its glyph, so
// one label can mix Chinese, Latin, Hangul and Cyrillic. Rendered runs are cached as textures
// (white glyphs; the canvas tints them).

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/texture.h"

namespace tolvane {

class ContentFiles;

// One font file held in memory, opened at each size on first use.
class FontFace {
  public:
    // Null when the file cannot be read or holds no font.
    static std::shared_ptr<FontFace> open(const std::filesystem::path& path, int face_index = 0);
    static std::shared_ptr<FontFace> from_bytes(std::vector<std::uint8_t> bytes,
                                                const std::filesystem::path& path, int face_index = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool has_glyph(char32_t codepoint) const;
    // The SDL_ttf font at a pixel size (opaque here so no SDL header leaks out).
    void* sized(int size);
    const std::filesystem::path& path() const { return path_; }

  private:
    FontFace() = default;
    std::filesystem::path path_;
    int face_index_ = 0;
    std::vector<std::uint8_t> bytes_;
    void* probe_ = nullptr;  // a small size kept open for glyph queries
    std::unordered_map<int, void*> sizes_;
};

class Font {
  public:
    // The primary face and its fallbacks, in order.
    explicit Font(std::vector<std::shared_ptr<FontFace>> faces, bool bold = false);

    // Loads a packaged font (the path with or without its ending) and optional fallbacks.
    static std::shared_ptr<Font> load(const ContentFiles& content, std::string_view relative,
                                      const std::vector<std::string>& fallbacks = {});

    // The same faces and fallback list drawn emboldened: strokes thicken by `strength` sixteenths
    // of the size, so the weight looks the same at every size.
    std::shared_ptr<Font> bold_variant(float strength = 0.45f) const;
    bool is_bold() const { return bold_; }
    float embolden() const { return embolden_; }

    bool valid() const { return !faces_.empty(); }
    const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }

    // True when some face of the fallback list has the glyph.
    bool has_glyph(char32_t codepoint) const;
    // The characters of `text` that no face draws (empty when all are covered).
    std::u32string missing_glyphs(std::string_view text) const;

    float width(std::string_view text, int size);
    float line_height(int size);
    float ascent(int size);

    // A texture of the text in white; null for empty text. Cached by text and size.
    TextureRef render(std::string_view text, int size);
    // Texture pixels per design unit of `size` (1: runs are rendered at their size).
    float oversample() const { return 1.0f; }

  private:
    int face_for(char32_t codepoint) const;
    // How many pixels emboldening adds to a run's width at a size (0 when not bold).
    int bold_pixels(int size) const;
    void embolden_image(Image& image, int size) const;

    std::vector<std::shared_ptr<FontFace>> faces_;
    bool bold_ = false;
    float embolden_ = 0.0f;
    static constexpr std::size_t kWidthCacheLimit = 8192;
    std::unordered_map<std::string, float> widths_;
    std::list<std::string> cache_order_;
    std::unordered_map<std::string, std::pair<TextureRef, std::list<std::string>::iterator>> cache_;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

}  // namespace tolvane
