/*
 * Picks the display language and turns source texts, number values and enemy ids into the strings
 * shown in it. Construction loads the English pack and two side tables, then resolves the saved or
 * automatic choice against the device locale and applies it. Text look-ups try the active
 * language, then English, then return the source text itself, while patterns are filled afterwards
 * by a parser of their own. Language packs load on demand through one function that the
 * constructor and a later change of language share.
 */
#include "services/game_locale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// The casts to unsigned char matter: isspace and tolower are undefined for negative char values,
// which UTF-8 bytes can be. Text of blanks alone gives an empty string.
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

// NaN and infinity become 0 here, so fixed_number clamps an ordinary number.
double real_of(const GameLocale::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? *d : 0.0;
    return 0.0;
}

std::string fixed_number(double value, int decimals) {
    char buffer[64];
    // Beyond this a fixed-point number is no longer something a screen can show.
    value = std::clamp(value, -1e18, 1e18);
    // After the clamp the longest result is a sign, 19 digits, a point and two decimals, 23
    // characters, so the buffer cannot truncate it. A decimals value other than 1 gives two
    // places.
    std::snprintf(buffer, sizeof buffer, decimals == 1 ? "%.1f" : "%.2f", value);
    return buffer;
}

std::string written(const GameLocale::Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    // std::get throws for another held type, so a type added to Value needs its own branch above
    // this line.
    return GameLocale::trimmed_number(std::get<double>(value), 6);
}

// A table of string entries from a JSON object; other values are skipped.
TranslationCatalogue::Table table_of(const Json& object) {
    TranslationCatalogue::Table table;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) table.emplace(key, value.get<std::string>());
    }
    return table;
}

// A file of code -> table; empty when the file is missing or not an object.
GameLocale::CodeTables read_tables(const ContentFiles& content, Log& log, std::string_view path) {
    GameLocale::CodeTables tables;
    std::optional<Json> file;
    if (std::optional<std::string> text = content.read_text(path)) file = parse_json(*text);
    if (!file || !file->is_object()) {
        log.warning(std::string(GameLocale::TABLES_MISSING) + std::string(path));
        return tables;
    }
    for (const auto& [code, entries] : file->items()) {
        // A language whose entry is not an object is left out without a warning; look-ups for it
        // then find nothing and go on to their own fallback.
        if (entries.is_object()) tables.emplace(code, table_of(entries));
    }
    return tables;
}

// The result points into the table, so it holds only while that table is unchanged. Null means the
// language or the key is unknown.
const std::string* entry_of(const GameLocale::CodeTables& tables, std::string_view code,
                            std::string_view key) {
    const auto table = tables.find(code);
    if (table == tables.end()) return nullptr;
    const auto found = table->second.find(key);
    return found == table->second.end() ? nullptr : &found->second;
}

}  // namespace

// The comparison is exact and case-sensitive, so a code has to be spelled as in LANGUAGES.
bool GameLocale::is_language(std::string_view code) {
    return std::any_of(LANGUAGES.begin(), LANGUAGES.end(),
                       [code](const Language& l) { return l.code == code; });
}

std::string_view GameLocale::label(std::string_view code) {
    for (const Language& language : LANGUAGES) {
        if (language.code == code) return language.label;
    }
    return {};
}

GameLocale::GameLocale(const ContentFiles& content, Log& log, PilotProfile* profile,
                       std::string device_locale)
    : content_(content), log_(log), profile_(profile), device_locale_(std::move(device_locale)) {
    // English first: it is the fallback of every other language and the key list of Chinese.
    load(FALLBACK);
    enemy_names_ = read_tables(content_, log_, ENEMY_NAMES_FILE);
    compact_labels_ = read_tables(content_, log_, COMPACT_LABELS_FILE);
    if (profile_ != nullptr) {
        const std::string saved = json_string(profile_->state(), "language", AUTOMATIC);
        // A saved value that is not a known language counts as automatic for this run; the profile
        // is not rewritten.
        preference_ = is_language(saved) ? saved : std::string(AUTOMATIC);
    }
    apply(resolve(preference_, device_locale_));
}

// Succeeds at once for a pack already held. A failure is not remembered, so a later call reads the
// file and warns again.
bool GameLocale::load(std::string_view code) {
    if (catalogue_.has(code)) return true;
    TranslationCatalogue::Table table;
    if (code == SOURCE) {
        // Chinese is the language of the source texts: every English key shows as itself.
        if (const auto* english = catalogue_.table(FALLBACK)) {
            // Without these entries a look-up in the source language would miss and go on to the
            // English pack, showing English instead of the source text.
            for (const auto& entry : *english) table.emplace(entry.first, entry.first);
        }
    } else {
        const std::string path = "locales/" + std::string(code) + ".json";
        std::optional<Json> pack;
        // Checking the code before reading keeps an unlisted string from being used as a file
        // path.
        if (is_language(code)) {
            if (std::optional<std::string> text = content_.read_text(path)) pack = parse_json(*text);
        }
        if (pack && pack->is_object()) table = table_of(*pack);
        // A pack that is an object but holds no string values counts as missing too.
        if (table.empty()) {
            log_.warning(std::string(PACK_MISSING) + std::string(code));
            return false;
        }
    }
    catalogue_.add(code, std::move(table));
    return true;
}

void GameLocale::apply(std::string_view code) {
    active_ = load(code) ? std::string(code) : std::string(FALLBACK);
    catalogue_.set_active(active_);
}

std::string GameLocale::text(std::string_view source) const {
    if (source.empty()) return {};
    if (const std::string* found = catalogue_.translate(source)) return *found;
    if (const std::string* english = catalogue_.translate(FALLBACK, source)) return *english;
    return std::string(source);
}

std::string GameLocale::format_text(std::string_view source, const Value& value, bool compact) const {
    return format_text(source, std::vector<Value>{value}, compact);
}

// String arguments are translated before they are inserted. A missing compact label comes back
// empty and the full translation takes its place.
std::string GameLocale::format_text(std::string_view source, const std::vector<Value>& values,
                                    bool compact) const {
    std::vector<Value> arguments = values;
    for (Value& argument : arguments) {
        if (auto* s = std::get_if<std::string>(&argument)) *s = text(*s);
    }
    std::string pattern;
    if (compact) pattern = compact_text(source);
    if (pattern.empty()) pattern = text(source);
    return fill_pattern(pattern, arguments);
}

// Arguments are used up in order of appearance, so a translation must keep the order of its
// source; surplus ones are ignored. For example "%s x%02d" with "Laser" and 3 gives "Laser x03".
// Inserted text is not scanned again, so a percent sign inside an argument stays as it is.
std::string GameLocale::fill_pattern(std::string_view pattern, const std::vector<Value>& arguments) {
    // The pattern may come from a language pack, so it is never handed to a printf-style call:
    // each placeholder is recognised here and only a fixed format of ours formats its number.
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0;
    static constexpr std::string_view PLACEHOLDERS[] = {"%03d", "%02d", "%.1f", "%.2f", "%s", "%d"};
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        // Tested before the placeholders, so "%%d" becomes a literal "%d" and uses no argument.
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
        // With the single argument 4, "%d/%d" gives "4/%d".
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
            // Text meeting a numeric placeholder is written out as it is, where integer_of or
            // real_of would turn it into 0.
            out += std::get<std::string>(argument);
        } else if (found == "%d") {
            out += std::to_string(integer_of(argument));
        } else if (found == "%02d" || found == "%03d") {
            // The width is a minimum that includes the sign: under "%03d" 7 gives "007", -5 gives
            // "-05" and 1234 stays whole.
            std::snprintf(buffer, sizeof buffer, found == "%02d" ? "%02lld" : "%03lld",
                          static_cast<long long>(integer_of(argument)));
            out += buffer;
        } else {
            out += fixed_number(real_of(argument), found == "%.1f" ? 1 : 2);
        }
        i += found.size();
    }
    return out;
}

// Looks in the active language only, without falling back to English; empty tells format_text to
// use the full text.
std::string GameLocale::compact_text(std::string_view source) const {
    if (const std::string* found = entry_of(compact_labels_, active_, source)) return *found;
    return {};
}

// Thresholds compare the magnitude but the signed value is divided, so negatives shorten alike:
// -12345 gives "-12.3K", or -1.2 with the ten-thousand unit.
std::string GameLocale::compact_number(double value) const {
    if (!std::isfinite(value)) value = 0.0;
    const double size = std::fabs(value);
    const bool myriads = active_ == "zh_CN" || active_ == "zh_TW" || active_ == "ja" || active_ == "ko";
    if (myriads) {
        // East Asian numbers group by ten thousands.
        if (size >= 100000000.0) return trimmed_number(value / 100000000.0, 1) + text("亿");
        // The unit goes through text(), so each language pack can supply its own character for it.
        if (size >= 10000.0) return trimmed_number(value / 10000.0, 1) + text("万");
    } else {
        if (size >= 1000000000.0) return trimmed_number(value / 1000000000.0, 1) + "B";
        if (size >= 1000000.0) return trimmed_number(value / 1000000.0, 1) + "M";
        // Four-digit numbers still fit, so thousands shorten only from 10000 on.
        if (size >= 10000.0) return trimmed_number(value / 1000.0, 1) + "K";
    }
    return trimmed_number(value, 2);
}

// The id is looked up in the active language and then in English before source_name is considered,
// so an English table entry wins over a translation of source_name.
std::string GameLocale::enemy_name(std::string_view id, std::string_view source_name) const {
    if (const std::string* found = entry_of(enemy_names_, active_, id)) return *found;
    if (const std::string* english = entry_of(enemy_names_, FALLBACK, id)) return *english;
    return text(source_name.empty() ? id : source_name);
}

// Everything that can fail comes before the members change, so a false result leaves both the
// preference and the active language as they were.
bool GameLocale::choose(std::string_view choice) {
    if (choice != AUTOMATIC && !is_language(choice)) return false;
    const std::string code = resolve(choice, device_locale_);
    if (!load(code)) return false;
    // Choosing the current preference again skips saving and so works without a profile; a
    // different choice needs one that accepts it.
    if (choice != preference_) {
        if (profile_ == nullptr || !profile_->set_language(choice)) return false;
    }
    preference_ = std::string(choice);
    apply(code);
    return true;
}

// A known language code is returned as it is; any other choice, automatic included, is decided by
// the device locale. "zh-Hant-HK" splits into zh, hant and hk and gives "zh_TW".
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
        // Empty pieces from doubled or trailing separators are dropped, so the first piece is the
        // language.
        if (end > start) pieces.push_back(locale.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty()) return std::string(FALLBACK);
    auto has = [&pieces](std::string_view piece) {
        return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
    };
    if (pieces.front() == "zh") {
        // The script outranks the region: "zh-Hans-HK" gives "zh_CN" although hk is present. Plain
        // "zh" gives "zh_CN" too.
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
    // The largest double has 309 digits before the point; with a sign, the point and at most nine
    // decimals it fits the buffer, which is why decimals is clamped.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string out = buffer;
    // Zeros are cut only behind a decimal point, otherwise "100" would shrink to "1". "2.50"
    // becomes "2.5" and "2.00" becomes "2".
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    // A small negative can round to zero and keep its sign: -0.001 at two decimals prints "-0.00",
    // which the trimming leaves as "-0".
    if (out == "-0") out = "0";
    return out;
}

}  // namespace tolvane
