#include "services/game_locale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"

namespace tolvane {

namespace {

std::string lower_trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::int64_t integer_of(const GameLocale::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return clamp_to_int64(*d, 0);
    return 0;
}

double real_of(const GameLocale::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? *d : 0.0;
    return 0.0;
}

std::string written(const GameLocale::Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    return GameLocale::trimmed_number(std::get<double>(value), 6);
}

}  // namespace

bool GameLocale::is_language(std::string_view code) {
    return std::any_of(LANGUAGES.begin(), LANGUAGES.end(),
                       [code](const Language& l) { return l.code == code; });
}

GameLocale::GameLocale(const ContentFiles& content, Log& log) : content_(content), log_(log) {}

std::string GameLocale::text(std::string_view source) const {
    // No pack is loaded: the source text is shown as written.
    return std::string(source);
}

std::string GameLocale::format_text(std::string_view source, const Value& value, bool compact) const {
    return format_text(source, std::vector<Value>{value}, compact);
}

std::string GameLocale::format_text(std::string_view source, const std::vector<Value>& values,
                                    bool compact) const {
    std::vector<Value> arguments = values;
    for (Value& argument : arguments) {
        if (auto* s = std::get_if<std::string>(&argument)) *s = text(*s);
    }
    std::string pattern;
    if (compact) pattern = compact_text(source);
    if (pattern.empty()) pattern = text(source);

    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0;
    static constexpr std::string_view PLACEHOLDERS[] = {"%03d", "%02d", "%.1f", "%.2f", "%s", "%d"};
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        if (pattern.compare(i, 2, "%%") == 0) {
            out += '%';
            i += 2;
            continue;
        }
        std::string_view found;
        for (std::string_view placeholder : PLACEHOLDERS) {
            if (pattern.compare(i, placeholder.size(), placeholder) == 0) {
                found = placeholder;
                break;
            }
        }
        if (found.empty() || next >= arguments.size()) {
            // Not a placeholder, or no argument left for it: keep the text as written.
            const std::size_t length = found.empty() ? 1 : found.size();
            out.append(pattern, i, length);
            i += length;
            continue;
        }
        const Value& argument = arguments[next++];
        char buffer[64];
        if (found == "%s") {
            out += written(argument);
        } else if (std::holds_alternative<std::string>(argument)) {
            out += std::get<std::string>(argument);
        } else if (found == "%d") {
            out += std::to_string(integer_of(argument));
        } else if (found == "%02d" || found == "%03d") {
            std::snprintf(buffer, sizeof buffer, found == "%02d" ? "%02lld" : "%03lld",
                          static_cast<long long>(integer_of(argument)));
            out += buffer;
        } else {
            std::snprintf(buffer, sizeof buffer, found == "%.1f" ? "%.1f" : "%.2f", real_of(argument));
            out += buffer;
        }
        i += found.size();
    }
    return out;
}

std::string GameLocale::compact_text(std::string_view /*source*/) const {
    // The short labels come with the language packs.
    return {};
}

std::string GameLocale::compact_number(double value) const {
    // Short forms (K, M, 万 ...) come with the language packs; until then the number is written
    // in full.
    return trimmed_number(value, 2);
}

std::string GameLocale::enemy_name(std::string_view id, std::string_view source_name) const {
    return text(source_name.empty() ? id : source_name);
}

bool GameLocale::choose(std::string_view choice) {
    if (choice != AUTOMATIC && !is_language(choice)) return false;
    // No language pack can be loaded yet, so no other language can be applied.
    return false;
}

std::string GameLocale::resolve(std::string_view choice, std::string_view device_locale) {
    if (is_language(choice)) return std::string(choice);
    std::string locale = lower_trimmed(device_locale);
    std::replace(locale.begin(), locale.end(), '-', '_');
    if (const std::size_t at = locale.find('@'); at != std::string::npos) locale.resize(at);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= locale.size()) {
        std::size_t end = locale.find('_', start);
        if (end == std::string::npos) end = locale.size();
        if (end > start) pieces.push_back(locale.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty()) return std::string(FALLBACK);
    auto has = [&pieces](std::string_view piece) {
        return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
    };
    if (pieces.front() == "zh") {
        if (has("hant") || (!has("hans") && (has("tw") || has("hk") || has("mo")))) return "zh_TW";
        return "zh_CN";
    }
    if (is_language(pieces.front())) return pieces.front();
    return std::string(FALLBACK);
}

std::string GameLocale::trimmed_number(double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    decimals = std::clamp(decimals, 0, 9);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string out = buffer;
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    if (out == "-0") out = "0";
    return out;
}

}  // namespace tolvane
