/*
 * Text is decoded from UTF-8 to code points, cut into runs that one face can draw, then measured
 * or drawn run by run through SDL_ttf and joined on a common baseline. FontFace owns the font
 * bytes and the SDL_ttf fonts opened over them; Font owns an ordered list of faces, and a bold
 * variant shares those same face objects. width and render keep separate caches per Font, keyed by
 * size and text, so anything that changes the drawn result must be set before the first call.
 * Emboldening is done on the finished pixels, and the width measurement reserves the same extra
 * columns.
 */
#include "platform/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/files.h"

namespace tolvane {

namespace {
// Counts cached textures, not their bytes; past it, render drops the least recently used run.
constexpr std::size_t kRunCacheLimit = 1024;

// Starts SDL_ttf on first need, so creating a face requires no separate setup call.
bool ensure_ttf() {
    if (TTF_WasInit()) return true;
    return TTF_Init() == 0;
}

TTF_Font* as_ttf(void* font) {
    return static_cast<TTF_Font*>(font);
}
}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length; 0 marks a stray continuation byte or a byte that
        // can start nothing.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        // The length check also keeps the continuation loop below from reading past the end of a
        // cut-off text.
        if (length == 0 || i + length > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte, then the loop adds six bits per continuation
        // byte. E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D.
        char32_t cp = length == 1   ? byte
                      : length == 2 ? (byte & 0x1F)
                      : length == 3 ? (byte & 0x0F)
                                    : (byte & 0x07);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        const bool overlong =
            (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        // Overlong forms, surrogates and values above U+10FFFF are refused too. Just one byte is
        // skipped, so a good character after a broken one survives: C3 41 gives U+FFFD and then
        // "A".
        if (!valid || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Writes code points as they are, without checking them; split_by_face passes only what
// decode_utf8 has already validated. The reserve is a lower bound, since a code point takes one to
// four bytes.
std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::shared_ptr<FontFace> FontFace::open(const std::filesystem::path& path, int face_index) {
    FileText file = read_whole_file(path);
    if (!file) return nullptr;
    return from_bytes(std::vector<std::uint8_t>(file.text->begin(), file.text->end()), path, face_index);
}

// Opening the probe size doubles as the test that the bytes hold a usable font; if it fails, the
// half-built face is destroyed and null returned.
std::shared_ptr<FontFace> FontFace::from_bytes(std::vector<std::uint8_t> bytes,
                                               const std::filesystem::path& path, int face_index) {
    if (!ensure_ttf() || bytes.empty()) return nullptr;
    std::shared_ptr<FontFace> face(new FontFace());
    face->path_ = path;
    face->face_index_ = face_index;
    // Must come before sized(), which opens fonts straight over this buffer.
    face->bytes_ = std::move(bytes);
    face->probe_ = face->sized(16);
    if (!face->probe_) return nullptr;
    return face;
}

FontFace::~FontFace() {
    // Once SDL_ttf has shut down, its fonts can no longer be closed, so they are left alone.
    // Otherwise they close here, while bytes_ still exists, because members are destroyed after
    // this body.
    if (!TTF_WasInit()) return;
    for (auto& [key, font] : sizes_) TTF_CloseFont(as_ttf(font));
}

void* FontFace::sized(int size) {
    // Sizes outside 1 to 512 share the entry of the nearest limit: 0 opens size 1 and 900 opens
    // size 512.
    size = std::clamp(size, 1, 512);
    const int key = size;
    if (auto found = sizes_.find(key); found != sizes_.end()) return found->second;
    // The stream reads bytes_ in place without copying, so bytes_ must neither change nor move its
    // storage while a font is open.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    if (!stream) return nullptr;
    // The 1 hands the stream to SDL_ttf, which closes it with the font and also when opening
    // fails.
    TTF_Font* font = TTF_OpenFontIndexRW(stream, 1, size, face_index_);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    sizes_[key] = font;
    return font;
}

bool FontFace::has_glyph(char32_t codepoint) const {
    return probe_ && TTF_GlyphIsProvided32(as_ttf(probe_), static_cast<Uint32>(codepoint)) != 0;
}

// Null faces are dropped here, so the other methods can use entries of faces_ unchecked.
Font::Font(std::vector<std::shared_ptr<FontFace>> faces, bool bold)
    : bold_(bold), embolden_(bold ? 0.45f : 0.0f) {
    for (auto& face : faces) {
        if (face) faces_.push_back(std::move(face));
    }
}

std::shared_ptr<Font> Font::load(const ContentFiles& content, std::string_view relative,
                                 const std::vector<std::string>& fallbacks) {
    std::vector<std::shared_ptr<FontFace>> faces;
    // A name that is not found or cannot be read is skipped. If the primary is the one lost, the
    // first fallback that loads becomes faces_[0] and sets line height and ascent.
    auto add = [&](std::string_view name) {
        const std::optional<std::string> found = content.find_font_name(name);
        if (!found) return;
        std::optional<std::vector<std::uint8_t>> bytes = content.read_bytes(*found);
        if (bytes) faces.push_back(FontFace::from_bytes(std::move(*bytes), content.root() / *found));
    };
    add(relative);
    for (const auto& name : fallbacks) add(name);
    auto font = std::make_shared<Font>(std::move(faces));
    return font->valid() ? font : nullptr;
}

std::shared_ptr<Font> Font::bold_variant(float strength) const {
    auto bold = std::make_shared<Font>(faces_, true);
    // Replaces the default strength set by the constructor. This is still in time, as the new font
    // has measured and drawn nothing yet.
    bold->embolden_ = strength;
    return bold;
}

int Font::face_for(char32_t codepoint) const {
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i]->has_glyph(codepoint)) return static_cast<int>(i);
    }
    // No face has the glyph, so the primary draws whatever it shows for an absent character.
    return 0;
}

bool Font::has_glyph(char32_t codepoint) const {
    return std::any_of(faces_.begin(), faces_.end(),
                       [&](const auto& face) { return face->has_glyph(codepoint); });
}

std::u32string Font::missing_glyphs(std::string_view text) const {
    std::u32string missing;
    for (char32_t cp : decode_utf8(text)) {
        if (cp < 0x20 || cp == 0x7F) continue;  // control characters are never drawn
        // Each missing character is listed once, in order of first appearance.
        if (!has_glyph(cp) && missing.find(cp) == std::u32string::npos) missing.push_back(cp);
    }
    return missing;
}

namespace {
struct Segment {
    int face;
    std::string text;
};

// Starts a new segment whenever the chosen face changes. If only face 1 has the middle character
// of "A中B", the result is three segments with faces 0, 1 and 0, kept in reading order.
std::vector<Segment> split_by_face(const std::u32string& codepoints,
                                   const std::function<int(char32_t)>& face_for) {
    std::vector<Segment> segments;
    for (char32_t cp : codepoints) {
        const int face = face_for(cp);
        if (segments.empty() || segments.back().face != face) segments.push_back({face, {}});
        segments.back().text += encode_utf8(std::u32string_view(&cp, 1));
    }
    return segments;
}
}  // namespace

float Font::width(std::string_view text, int size) {
    if (faces_.empty() || text.empty()) return 0.0f;
    // Line breaking measures the same runs over and over as a label is laid out at new widths.
    std::string key = std::to_string(size) + '\x1f' + std::string(text);
    if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
    // The whole cache is emptied at the limit, before the insertion, so the reference taken next
    // stays valid until it is filled.
    if (widths_.size() >= kWidthCacheLimit) widths_.clear();
    float& cached = widths_[std::move(key)];
    float total = 0.0f;
    for (const auto& segment :
         split_by_face(decode_utf8(text), [this](char32_t cp) { return face_for(cp); })) {
        int w = 0, h = 0;
        // A segment whose size cannot be opened or measured adds no width.
        if (auto* font = as_ttf(faces_[segment.face]->sized(size));
            font && TTF_SizeUTF8(font, segment.text.c_str(), &w, &h) == 0) {
            total += static_cast<float>(w);
        }
    }
    // The bold allowance is added once per run, not per segment, just as render does for its
    // image.
    cached = total + static_cast<float>(bold_pixels(size));
    return cached;
}

// Rounds up so that a partial step of growth still gets a column: strength 0.45 at size 40 is
// 1.125 pixels and reserves 2.
int Font::bold_pixels(int size) const {
    return bold_ ? static_cast<int>(std::ceil(embolden_ * static_cast<float>(size) / 16.0f)) : 0;
}

void Font::embolden_image(Image& image, int size) const {
    // Strokes grow toward the right and the top by `embolden` sixteenths of the size: full pixel
    // steps first, then a step that adds only that fraction of the neighbour's coverage.
    float left = embolden_ * static_cast<float>(size) / 16.0f;
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h);
    std::uint8_t* rgba = image.rgba().data();
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
    std::vector<std::uint8_t> grown(alpha.size());
    // Size 40 at strength 0.45 takes a pass of 1.0 and then one of 0.125; the small threshold
    // ignores float residue. Each pass reads alpha and writes grown, so growth cannot run on
    // within a pass.
    while (left > 0.001f) {
        const float step = std::min(left, 1.0f);
        left -= step;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * w + x;
                float a = alpha[at];
                // Taking the larger coverage instead of a sum keeps solid strokes at 255. The left
                // and lower neighbours are what push ink right and up.
                if (x > 0) a = std::max(a, alpha[at - 1] * step);
                if (y + 1 < h) a = std::max(a, alpha[at + w] * step);
                grown[at] = static_cast<std::uint8_t>(std::lround(a));
            }
        }
        alpha.swap(grown);
    }
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        // Newly covered pixels may have held no colour, so every pixel is set to white and the
        // shape lives in alpha alone.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
}

float Font::line_height(int size) {
    float height = 0.0f;
    for (auto& face : faces_) {
        if (auto* font = as_ttf(face->sized(size)))
            height = std::max(height, static_cast<float>(TTF_FontHeight(font)));
        break;  // the primary face sets the line; fallbacks are aligned to its baseline
    }
    return height;
}

float Font::ascent(int size) {
    if (faces_.empty()) return 0.0f;
    auto* font = as_ttf(faces_[0]->sized(size));
    return font ? static_cast<float>(TTF_FontAscent(font)) : 0.0f;
}

TextureRef Font::render(std::string_view text, int size) {
    if (faces_.empty() || text.empty()) return nullptr;
    std::string key = std::to_string(size) + '\x1f' + std::string(text);
    if (auto found = cache_.find(key); found != cache_.end()) {
        // Splicing moves the entry to the front without invalidating the list iterators held in
        // the cache.
        cache_order_.splice(cache_order_.begin(), cache_order_, found->second.second);
        return found->second.first;
    }
    const auto segments = split_by_face(decode_utf8(text), [this](char32_t cp) { return face_for(cp); });
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    std::vector<Piece> pieces;
    int width = 0, max_ascent = 0, max_descent = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const auto& segment : segments) {
        auto* font = as_ttf(faces_[segment.face]->sized(size));
        if (!font) continue;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, segment.text.c_str(), white);
        if (!surface) continue;
        // On little-endian machines this format lies in memory as R, G, B, A, the byte order in
        // which rows are copied into an Image below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) continue;
        const int ascent = TTF_FontAscent(font);
        pieces.push_back({rgba, ascent});
        width += rgba->w;
        // Ascent and descent are maximised separately because the tallest parts may come from
        // different faces. With ascents 20 and 23 and heights 26 and 30, the run needs 23 + 7 rows
        // and the first piece starts 3 rows down.
        max_ascent = std::max(max_ascent, ascent);
        max_descent = std::max(max_descent, rgba->h - ascent);
    }
    const int height = std::max(static_cast<int>(line_height(size)), max_ascent + max_descent);
    // At least one pixel each way, even when no segment could be drawn.
    Image image(std::max(1, width + bold_pixels(size)), std::max(1, height));
    int x = 0;
    for (auto& piece : pieces) {
        Image part(piece.surface->w, piece.surface->h);
        SDL_LockSurface(piece.surface);
        // Rows are copied one at a time because a surface's pitch may be wider than its pixels.
        for (int row = 0; row < piece.surface->h; ++row) {
            std::memcpy(&part.rgba()[static_cast<std::size_t>(row) * part.width() * 4],
                        static_cast<const std::uint8_t*>(piece.surface->pixels) +
                            static_cast<std::size_t>(row) * piece.surface->pitch,
                        static_cast<std::size_t>(part.width()) * 4);
        }
        SDL_UnlockSurface(piece.surface);
        image.compose(part, x, max_ascent - piece.ascent);
        x += piece.surface->w;
        SDL_FreeSurface(piece.surface);
    }
    if (bold_) embolden_image(image, size);
    auto texture = make_texture(std::move(image), key);
    if (cache_.size() >= kRunCacheLimit) {
        // The map entry goes first, since its key is read from the list node that is removed next.
        cache_.erase(cache_order_.back());
        cache_order_.pop_back();
    }
    cache_order_.push_front(key);
    cache_[key] = {texture, cache_order_.begin()};
    return texture;
}

}  // namespace tolvane
