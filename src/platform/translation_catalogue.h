#pragma once
// The translation catalogue: one table per language, source text to translation, and the
// language the game is shown in. Look-ups take a string_view and allocate nothing.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolvane {

class TranslationCatalogue {
  public:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Table = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    // Registers (or replaces) the table of a language.
    void add(std::string_view code, Table table);
    bool has(std::string_view code) const;
    // The table of a language; null when none is registered.
    const Table* table(std::string_view code) const;

    void set_active(std::string_view code) { active_ = std::string(code); }
    const std::string& active() const { return active_; }

    // The translation of `source` in the active language (or in `code`); null when it has none.
    const std::string* translate(std::string_view source) const { return translate(active_, source); }
    const std::string* translate(std::string_view code, std::string_view source) const;

  private:
    std::map<std::string, Table, std::less<>> tables_;
    std::string active_;
};

}  // namespace tolvane
