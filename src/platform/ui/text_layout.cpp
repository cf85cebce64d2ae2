#include "platform/ui/text_layout.h"

#include <algorithm>

#include "platform/font.h"

namespace tolvane::ui {

namespace {

bool is_space(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000;
}

// Punctuation that must stay on the line of the character before it.
bool no_line_start(char32_t cp) {
    static constexpr std::u32string_view closing =
        U",.!?;:)]}%"
        U"\u00BB\u2019\u201D\u2026\u2014\u00B7\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
        U"\u30FC\u30FB\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\u309D\u309E\u30FD\u30FE"
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3"
        U"\u30E5\u30E7";
    return closing.find(cp) != std::u32string_view::npos;
}

// Punctuation that must stay on the line of the character after it.
bool no_line_end(char32_t cp) {
    static constexpr std::u32string_view opening =
        U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\uFF08\uFF3B\uFF5B";
    return opening.find(cp) != std::u32string_view::npos;
}

std::u32string_view trim_end(std::u32string_view text) {
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

float width_of(std::u32string_view text, const TextMeasure& measure) {
    return measure(encode_utf8(text));
}

// Positions (character indices) after which a line may break inside `text`.
std::vector<std::size_t> break_points(std::u32string_view text) {
    std::vector<std::size_t> points;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t before = text[i - 1], after = text[i];
        bool allowed = false;
        if (is_space(before) && !is_space(after)) {
            allowed = true;  // after a run of spaces
        } else if (!is_space(before) && !is_space(after) &&
                   (breaks_between(before) || breaks_between(after))) {
            allowed = true;  // between CJK characters, or where CJK meets a word
        }
        if (allowed && (no_line_start(after) || no_line_end(before))) allowed = false;
        if (allowed) points.push_back(i);
    }
    points.push_back(text.size());
    return points;
}

void wrap_paragraph(std::u32string_view text, float max_width, const TextMeasure& measure,
                    std::vector<std::string>& lines) {
    const std::vector<std::size_t> points = break_points(text);
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && is_space(text[start])) ++start;
        if (start >= text.size()) break;
        // The farthest break whose line fits; widths grow with the line, so stop at the first miss.
        std::size_t best = 0;
        for (std::size_t point : points) {
            if (point <= start) continue;
            if (width_of(trim_end(text.substr(start, point - start)), measure) <= max_width) {
                best = point;
            } else {
                break;
            }
        }
        if (best == 0) {
            // One word wider than the line: cut it between characters, at least one per line.
            std::size_t end = start + 1;
            while (end < text.size() && !is_space(text[end]) &&
                   width_of(text.substr(start, end + 1 - start), measure) <= max_width)
                ++end;
            best = end;
        }
        lines.push_back(encode_utf8(trim_end(text.substr(start, best - start))));
        start = best;
    }
}

}  // namespace

bool breaks_between(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x30FF) ||
           (cp >= 0x31C0 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

std::vector<std::string> wrap_text(std::string_view text, float max_width, const TextMeasure& measure) {
    std::vector<std::string> lines;
    const std::u32string all = decode_utf8(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = all.find(U'\n', start);
        const std::u32string_view paragraph = std::u32string_view(all).substr(
            start, feed == std::u32string::npos ? std::u32string::npos : feed - start);
        const std::size_t before = lines.size();
        if (max_width > 0.0f) {
            wrap_paragraph(paragraph, max_width, measure, lines);
        } else {
            lines.push_back(encode_utf8(trim_end(paragraph)));
        }
        if (lines.size() == before) lines.emplace_back();  // an empty paragraph is an empty line
        if (feed == std::u32string::npos) break;
        start = feed + 1;
    }
    return lines;
}

namespace {
// The longest prefix of the text that fits `max_width` with an ellipsis after it, and the ellipsis.
std::string cut_with_ellipsis(std::string_view text, float max_width, const TextMeasure& measure) {
    const std::u32string chars = decode_utf8(text);
    // Longest prefix that still fits with the ellipsis (widths grow with the prefix).
    std::size_t low = 0, high = chars.size();
    auto fits = [&](std::size_t count) {
        return measure(encode_utf8(trim_end(std::u32string_view(chars).substr(0, count))) +
                       std::string(kEllipsis)) <= max_width;
    };
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return encode_utf8(trim_end(std::u32string_view(chars).substr(0, low))) + std::string(kEllipsis);
}
}  // namespace

std::string ellipsize(std::string_view text, float max_width, const TextMeasure& measure) {
    if (max_width <= 0.0f || measure(text) <= max_width) return std::string(text);
    return cut_with_ellipsis(text, max_width, measure);
}

TextLayout layout_text(std::string_view text, const TextLayoutOptions& options, const TextMeasure& measure) {
    TextLayout layout;
    const bool wrap = options.wrap == TextWrap::smart && options.max_width > 0.0f;
    std::vector<std::string> lines = wrap_text(text, wrap ? options.max_width : 0.0f, measure);
    layout.total_lines = static_cast<int>(lines.size());
    if (options.max_lines > 0 && layout.total_lines > options.max_lines) {
        layout.cut = true;
        lines.resize(static_cast<std::size_t>(options.max_lines));
        if (options.ellipsis && options.max_width > 0.0f) {
            // The last visible line says that more follows.
            const std::string last = lines.back();
            if (measure(last + std::string(kEllipsis)) <= options.max_width) {
                lines.back() = last + std::string(kEllipsis);
            } else {
                lines.back() = cut_with_ellipsis(last, options.max_width, measure);
            }
        }
    }
    if (options.ellipsis && options.max_width > 0.0f) {
        for (auto& line : lines) {
            if (measure(line) > options.max_width) {
                line = ellipsize(line, options.max_width, measure);
                layout.cut = true;
            }
        }
    }
    layout.lines = std::move(lines);
    return layout;
}

}  // namespace tolvane::ui
