// The language packs. Whatever a pack of translations, the enemy-name table or the short-label
// table holds, the text service loads it without a crash, and every text, filled-in pattern,
// short label and enemy name it gives is made safely (a pattern from a pack is never handed to a
// printf-style call).
//
// The input is written as the German pack and as both side tables at once; English, the
// fallback, is the packaged one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "services/game_locale.h"

namespace {

using namespace tolvane;

constexpr std::size_t ENTRIES_TRIED = 32;
constexpr std::size_t INNER_ENTRIES_TRIED = 8;

struct World {
    std::filesystem::path root = fuzzing::scratch_folder("locale");
    ContentFiles content{root};
    World() {
        const ContentFiles packaged(TOLVANE_CONTENT_DIR);
        fuzzing::write_file(root / "locales/en.json", packaged.read_text("locales/en.json").value_or("{}"));
    }
};

World& world() {
    static World* made = new World;
    return *made;
}

void use_texts(const GameLocale& locale, std::string_view key, const Json& value) {
    const std::vector<GameLocale::Value> arguments = {std::int64_t{12345}, 2.5, std::string(key),
                                                      std::int64_t{-9223372036854775807 - 1}};
    (void)locale.text(key);
    (void)locale.format_text(key, arguments);
    (void)locale.format_text(key, arguments, true);
    (void)locale.compact_text(key);
    (void)locale.enemy_name(key, key);
    if (value.is_string()) (void)GameLocale::fill_pattern(value.get_ref<const std::string&>(), arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    World& w = world();
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    for (const char* name : {"locales/de.json", "locales/enemy_names.json", "locales/compact_labels.json"}) {
        fuzzing::write_file(w.root / name, input);
    }
    GameLocale locale(w.content, fuzzing::quiet_log(), nullptr, "de_DE");
    (void)locale.compact_number(123456789.0);
    (void)locale.choose("fr");  // a pack that is not there

    const std::optional<Json> parsed = parse_json(input);
    if (!parsed || !parsed->is_object()) return 0;
    std::size_t tried = 0;
    for (const auto& [key, value] : parsed->items()) {
        if (++tried > ENTRIES_TRIED) break;
        use_texts(locale, key, value);
        // The side tables are code -> table: their inner keys are texts and enemy ids.
        if (!value.is_object()) continue;
        std::size_t inner = 0;
        for (const auto& [inner_key, inner_value] : value.items()) {
            if (++inner > INNER_ENTRIES_TRIED) break;
            use_texts(locale, inner_key, inner_value);
        }
    }
    return 0;
}
