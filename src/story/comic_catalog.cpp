#include "story/comic_catalog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/files.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"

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

ComicCatalog::ComicCatalog(const ContentFiles& content, const FlightData* data, const GameLocale* locale,
                           const PilotProfile* profile)
    : data_(data), locale_(locale), profile_(profile) {
    if (const auto text = content.read_text(CATALOG_FILE)) {
        Json parsed = parse_json(*text).value_or(Json());
        if (parsed.is_object()) content_ = std::move(parsed);
    }
}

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

// ---- Archive catalogue (the story archive's block). Not built yet: the catalogue's own share
// completes these.

namespace {

// The number after "S" of a campaign chapter id; 0 for anything else.
int chapter_digits(std::string_view chapter_id) {
    if (chapter_id.size() < 2 || chapter_id[0] != 'S') return 0;
    int number = 0;
    for (const char c : chapter_id.substr(1)) {
        if (c < '0' || c > '9' || number > 100000) return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

std::string ComicCatalog::chapter_number(std::string_view chapter_id) const {
    if (chapter_id == PROLOGUE) return locale_ ? locale_->text("序章") : std::string("序章");
    const std::string language = locale_ ? locale_->active() : std::string("zh_CN");
    char number[64];
    std::snprintf(number, sizeof number, std::string(stage_label(language)).c_str(),
                  chapter_digits(chapter_id));
    return number;
}

std::string ComicCatalog::chapter_name(std::string_view chapter_id, bool compact) const {
    if (chapter_id == PROLOGUE) return chapter_number(chapter_id);
    if (!compact) return chapter_name(chapter_id);
    const Json& name = data_ ? json_at(data_->entry("chapters", chapter_id), "name") : Json();
    const std::string source = name.is_string() ? name.get<std::string>() : std::string();
    char number[16];
    std::snprintf(number, sizeof number, "%02d", chapter_digits(chapter_id));
    const std::string compact_name =
        source.empty() || !locale_ ? std::string() : locale_->compact_text(source);
    const std::string shown =
        !compact_name.empty() ? compact_name : (locale_ ? locale_->text(source) : source);
    return std::string(number) + " · " + shown;
}

std::vector<std::string> ComicCatalog::archive_chapters() const {
    std::vector<std::string> chapters{std::string(PROLOGUE)};
    const Json& stages = json_at(content_, "stages");
    const std::size_t count = stages.is_object() ? stages.size() : 0;
    for (std::size_t n = 1; n <= count; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02zu", n);
        chapters.emplace_back(id);
    }
    return chapters;
}

bool ComicCatalog::archive_chapter_ready(std::string_view chapter_id) const {
    if (!profile_) return false;
    if (chapter_id == PROLOGUE)
        return profile_->prologue_checkpoint() != 0 ||
               profile_->has_story_scene(scene_key(PROLOGUE, "opening"));
    const int number = chapter_digits(chapter_id);
    return profile_->prologue_checkpoint() == PilotProfile::PROLOGUE_COMPLETE && number >= 1 &&
           number <= profile_->highest() + 1;
}

std::vector<ArchiveScene> ComicCatalog::archive_scenes(std::string_view chapter_id,
                                                       bool include_locked) const {
    std::vector<ArchiveScene> scenes;
    if (!archive_chapter_ready(chapter_id)) return scenes;
    const auto tr = [this](std::string_view source) {
        return locale_ ? locale_->text(source) : std::string(source);
    };
    const auto add = [&](const Json& frames, const std::string& key, const std::string& title, bool reached) {
        if (!holds_frames(frames)) return;
        if (reached || profile_->has_story_scene(key)) {
            scenes.push_back({key, title, frames});
        } else if (include_locked) {
            scenes.push_back({key, "", Json::array()});
        }
    };
    if (chapter_id == PROLOGUE) {
        const bool complete = profile_->prologue_checkpoint() == PilotProfile::PROLOGUE_COMPLETE;
        for (const auto& [kind, title] : {std::pair<std::string_view, std::string_view>{"opening", "出航前"},
                                          {"carrier", "航母入场"},
                                          {"boss", "旗舰入场"},
                                          {"return", "返航"}})
            add(prologue(kind), scene_key(PROLOGUE, kind), tr(title), complete);
        return scenes;
    }
    const Json& record = stage(chapter_id);
    if (record.empty()) return scenes;
    const Json& cleared = json_at(profile_->state(), "cleared");
    const bool reached =
        cleared.is_array() && std::find(cleared.begin(), cleared.end(), Json(chapter_id)) != cleared.end();
    add(json_at(record, "opening"), scene_key(chapter_id, "opening"), tr("出航前"), reached);
    std::vector<std::pair<std::int64_t, const Json*>> bosses;
    const Json& listed = json_at(record, "bosses");
    if (listed.is_object())
        for (auto it = listed.begin(); it != listed.end(); ++it)
            bosses.emplace_back(std::atoll(it.key().c_str()), &json_at(it.value(), "frames"));
    std::stable_sort(bosses.begin(), bosses.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [wave, frames] : bosses) {
        const std::string title = locale_
                                      ? locale_->format_text("首领通讯 · 第 %d 波", GameLocale::Value(wave))
                                      : "首领通讯 · 第 " + std::to_string(wave) + " 波";
        add(*frames, scene_key(chapter_id, "boss", wave), title, reached);
    }
    add(json_at(record, "victory"), scene_key(chapter_id, "victory"), tr("战后"), reached);
    return scenes;
}

// ---- end of the archive's block

}  // namespace tolvane
