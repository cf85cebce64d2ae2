#include "story/comic_catalog.h"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/files.h"
#include "services/flight_data.h"
#include "services/game_locale.h"

namespace tolvane {

namespace {

// The chapter number label of each language, kept with the story so that it never depends on
// the game's translation packs; a language not listed takes the English one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> STAGE_LABEL = {{
    {"zh_CN", "第 %d 关"},
    {"zh_TW", "第 %d 關"},
    {"en", "Stage %d"},
    {"ja", "ステージ %d"},
    {"ko", "스테이지 %d"},
    {"es", "Fase %d"},
    {"pt", "Fase %d"},
    {"fr", "Niveau %d"},
    {"de", "Stufe %d"},
    {"ru", "Этап %d"},
}};

std::string_view stage_label(std::string_view language) {
    for (const auto& [code, label] : STAGE_LABEL)
        if (code == language) return label;
    return "Stage %d";
}

bool holds_frames(const Json& value) {
    return value.is_array() && !value.empty();
}

}  // namespace

ComicCatalog::ComicCatalog(const ContentFiles& content, const FlightData* data, const GameLocale* locale)
    : data_(data), locale_(locale) {
    if (const auto text = content.read_text(CATALOG_FILE)) {
        Json parsed = parse_json(*text).value_or(Json());
        if (parsed.is_object()) content_ = std::move(parsed);
    }
    // ---- Declared for the comic player: the hint's sheet data; a region that is not four
    // numbers stays empty.
    const Json& hand = json_at(content_, "hand");
    const auto numbers = [&](std::string_view key, std::size_t count) {
        std::vector<double> out;
        const Json& list = json_at(hand, key);
        if (!list.is_array() || list.size() != count) return out;
        for (const Json& item : list) {
            if (!item.is_number()) return std::vector<double>{};
            out.push_back(item.get<double>());
        }
        return out;
    };
    const auto region = [&](std::string_view key) {
        const std::vector<double> r = numbers(key, 4);
        return r.empty() ? Rect2{}
                         : Rect2(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                                 static_cast<float>(r[3]));
    };
    hand_.hand_region = region("hand_region");
    hand_.arrows_region = region("arrows_region");
    if (const Json& durations = json_at(hand, "durations_ms"); durations.is_array())
        for (const Json& d : durations)
            if (d.is_number()) hand_.durations_ms.push_back(static_cast<std::int64_t>(d.get<double>()));
    if (const std::vector<double> size = numbers("size", 2); !size.empty())
        hand_.size = {static_cast<float>(size[0]), static_cast<float>(size[1])};
    if (const Json& columns = json_at(hand, "columns"); columns.is_number())
        hand_.columns = static_cast<std::int64_t>(columns.get<double>());
    // ---- end of the block declared for the comic player
}

// ---- Declared for the comic player
const ComicCatalog::LabelTable ComicCatalog::CONTINUE = {{
    {"zh_CN", "继续"},
    {"zh_TW", "繼續"},
    {"en", "Continue"},
    {"ja", "続ける"},
    {"ko", "계속"},
    {"es", "Continuar"},
    {"pt", "Continuar"},
    {"fr", "Continuer"},
    {"de", "Weiter"},
    {"ru", "Продолжить"},
}};

std::string_view ComicCatalog::label_for(const LabelTable& table, std::string_view language) {
    std::string_view english;
    for (const auto& [code, label] : table) {
        if (code == language) return label;
        if (code == "en") english = label;
    }
    return english;
}
// ---- end of the block declared for the comic player

const Json& ComicCatalog::stage(std::string_view chapter_id) const {
    const Json& stages = json_at(content_, "stages");
    const Json& found = json_at(stages, chapter_id);
    return found.is_object() ? found : empty_object_;
}

const Json& ComicCatalog::prologue(std::string_view kind) const {
    const Json& frames = json_at(json_at(content_, "prologue"), kind);
    return holds_frames(frames) ? frames : empty_frames_;
}

const Json& ComicCatalog::boss_frames(std::string_view chapter_id, std::int64_t wave,
                                      std::string_view enemy_id) const {
    const Json& entry = json_at(json_at(stage(chapter_id), "bosses"), std::to_string(wave));
    const Json& enemy = json_at(entry, "enemy");
    if (!enemy.is_string() || enemy.get<std::string>() != enemy_id) return empty_frames_;
    const Json& frames = json_at(entry, "frames");
    return holds_frames(frames) ? frames : empty_frames_;
}

std::string ComicCatalog::scene_key(std::string_view chapter_id, std::string_view phase, std::int64_t wave) {
    std::string key = std::string(chapter_id) + "/" + std::string(phase);
    if (wave > 0) key += "/" + std::to_string(wave);
    return key;
}

std::string ComicCatalog::chapter_name(std::string_view chapter_id) const {
    if (!data_) return std::string(chapter_id);
    const Json& chapter = data_->entry("chapters", chapter_id);
    const Json& index = json_at(chapter, "index");
    const Json& name = json_at(chapter, "name");
    const std::string language = locale_ ? locale_->active() : std::string("zh_CN");
    char number[64];
    std::snprintf(number, sizeof number, std::string(stage_label(language)).c_str(),
                  index.is_number_integer() ? static_cast<int>(index.get<std::int64_t>()) : 0);
    const std::string source = name.is_string() ? name.get<std::string>() : std::string(chapter_id);
    return std::string(number) + " · " + (locale_ ? locale_->text(source) : source);
}

}  // namespace tolvane
