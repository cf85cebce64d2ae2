#pragma once
// The text service. Every text of the screens is written as its Chinese source text, which is
// also the key of its translations. The service keeps the player's language choice, resolves it
// to one of the offered languages and gives the screens translated and filled-in texts.
//
// Each language but Chinese has a pack, `locales/<code>.json` (source text to translation);
// a text missing from the active pack falls back to English, then to the source text itself.
// `locales/enemy_names.json` (code -> enemy id -> name) names the enemy models and
// `locales/compact_labels.json` (code -> source -> short form) holds the short labels for tight
// places.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/json.h"
#include "platform/translation_catalogue.h"

namespace tolvane {

class ContentFiles;
class Log;
class PilotProfile;

class GameLocale {
  public:
    static constexpr std::string_view AUTOMATIC = "auto";
    static constexpr std::string_view FALLBACK = "en";
    static constexpr std::string_view SOURCE = "zh_CN";

    struct Language {
        std::string_view code;
        std::string_view label;  // in the language itself
    };
    // The languages offered, in the order of the language page.
    static constexpr std::array<Language, 10> LANGUAGES = {{
        {"en", "English"},
        {"zh_CN", "简体中文"},
        {"zh_TW", "繁體中文"},
        {"ja", "日本語"},
        {"ko", "한국어"},
        {"es", "Español"},
        {"pt", "Português"},
        {"fr", "Français"},
        {"de", "Deutsch"},
        {"ru", "Русский"},
    }};
    static bool is_language(std::string_view code);

    // One argument of a pattern: texts are translated before they are filled in.
    using Value = std::variant<std::string, std::int64_t, double>;

    static constexpr std::string_view ENEMY_NAMES_FILE = "locales/enemy_names.json";
    static constexpr std::string_view COMPACT_LABELS_FILE = "locales/compact_labels.json";
    // The warning logged, followed by the code, when a language pack is missing or empty.
    static constexpr std::string_view PACK_MISSING = "Unable to load the language pack for ";
    // The warning, followed by the path, of the enemy names or the short labels when their file
    // is missing or no record: the names then show their ids, the labels their full texts.
    static constexpr std::string_view TABLES_MISSING =
        "Missing or invalid locale table; its texts fall back: ";

    // Reads the saved language of `profile` (none: "auto") and applies it on a device whose
    // locale is `device_locale` (e.g. "pt_BR"); `choose` saves through the profile.
    GameLocale(const ContentFiles& content, Log& log, PilotProfile* profile = nullptr,
               std::string device_locale = "");
    GameLocale(const GameLocale&) = delete;
    GameLocale& operator=(const GameLocale&) = delete;

    const std::string& active() const { return active_; }
    const std::string& preference() const { return preference_; }

    // The translation of a source text in the active language; "" stays "".
    std::string text(std::string_view source) const;
    // The translated pattern (its short form when `compact` and one exists) with the arguments
    // filled into its placeholders (%s %d %02d %03d %.1f %.2f, and %% for a percent sign) in
    // order. A placeholder without an argument is left as written; extra arguments are ignored.
    std::string format_text(std::string_view source, const std::vector<Value>& values,
                            bool compact = false) const;
    std::string format_text(std::string_view source, const Value& value, bool compact = false) const;
    // The short form of a label for tight places, "" when there is none.
    std::string compact_text(std::string_view source) const;
    // A large number in the short form of the language.
    std::string compact_number(double value) const;
    // The display name of an enemy model; `source_name` is the Chinese name of its definition.
    std::string enemy_name(std::string_view id, std::string_view source_name = "") const;

    // Switches the language (the language page) and saves the choice; false when the choice
    // is unknown, its pack cannot be loaded or the save fails, and then nothing changes.
    bool choose(std::string_view choice);
    // The language code for a choice ("auto" or a code) on a device with the given locale.
    static std::string resolve(std::string_view choice, std::string_view device_locale);

    // A number rounded to at most `decimals` decimals, its trailing zeros and a bare point cut
    // (3.456 -> "3.46", 2.50 -> "2.5", 2.0 -> "2"); the sign is kept.
    static std::string trimmed_number(double value, int decimals);

    // Fills a pattern's placeholders with the arguments in order. A placeholder left without an
    // argument stays as written and extra arguments are dropped, so a translation whose
    // placeholders differ from its source still reads as text.
    static std::string fill_pattern(std::string_view pattern, const std::vector<Value>& arguments);

    // Tables by language code (enemy names, compact labels).
    using CodeTables = std::map<std::string, TranslationCatalogue::Table, std::less<>>;

    // The label of a language in its own language ("" for an unknown code).
    static std::string_view label(std::string_view code);

  private:
    // Loads the table of a code once; a failed load is tried again at the next request.
    bool load(std::string_view code);
    void apply(std::string_view code);

    const ContentFiles& content_;
    Log& log_;
    PilotProfile* profile_;
    std::string device_locale_;
    std::string preference_{AUTOMATIC};
    std::string active_{FALLBACK};
    TranslationCatalogue catalogue_;
    CodeTables enemy_names_;
    CodeTables compact_labels_;
};

}  // namespace tolvane
