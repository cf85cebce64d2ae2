#pragma once
// Line breaking and ellipsis for labels. Chinese and Japanese text may break between any two
// characters; Latin, Cyrillic and Hangul words break only at spaces, unless one word alone is
// wider than the line. Closing punctuation never starts a line and opening punctuation never
// ends one. Widths come from a measuring function, so the rules work with any font (tests use a
// fixed-width one).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::ui {

// The width of a one-line run of UTF-8 text.
using TextMeasure = std::function<float(std::string_view)>;

inline constexpr std::string_view kEllipsis = "\u2026";

enum class TextWrap { none, smart };

struct TextLayoutOptions {
    float max_width = 0.0f;  // 0 or less: no limit (no wrapping, no ellipsis)
    TextWrap wrap = TextWrap::none;
    int max_lines = 0;      // lines shown at most; 0 shows all
    bool ellipsis = false;  // end a cut line with an ellipsis
};

struct TextLayout {
    std::vector<std::string> lines;  // the visible lines
    int total_lines = 0;             // lines the text needs before the line limit
    bool cut = false;                // something of the text is not shown
};

// True for the characters between which a line may break (CJK ideographs, kana, CJK
// punctuation and full-width forms).
bool breaks_between(char32_t codepoint);

// The lines of a paragraph wrapped to `max_width` (explicit line feeds always break).
std::vector<std::string> wrap_text(std::string_view text, float max_width, const TextMeasure& measure);

// The text cut so that it plus a trailing ellipsis fits `max_width`; the text itself when it
// fits. When not even the ellipsis fits, the ellipsis alone.
std::string ellipsize(std::string_view text, float max_width, const TextMeasure& measure);

TextLayout layout_text(std::string_view text, const TextLayoutOptions& options, const TextMeasure& measure);

}  // namespace tolvane::ui
