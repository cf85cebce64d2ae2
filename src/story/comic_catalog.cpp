/*
 * Parses the packaged story catalogue once, in the constructor, into stages, prologue comics,
 * enemy aliases and hint-hand data, and answers lookups from those tables afterwards. Lookups that
 * find nothing return shared empty members, so callers test for emptiness rather than for null.
 * Scene keys tie the comics to the profile: the archive methods combine its seen marks with
 * campaign progress to choose between an open, a locked and an omitted scene. Story texts take
 * another path, in which text() consults language packs that pack() reads on first use and caches,
 * then puts enemy names in place of alias tokens.
 */
#include "story/comic_catalog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"

namespace tolvane {

namespace {

// The archive's scene titles.
constexpr std::string_view OPENING_TITLE = "出航前";
constexpr std::string_view VICTORY_TITLE = "战后";
// The %d takes the wave number, so wave 5 reads "首领通讯 · 第 5 波".
constexpr std::string_view BOSS_TITLE = "首领通讯 · 第 %d 波";
// The prologue's scenes with their titles; each is reached with the prologue complete, the
// opening and the carrier's entry also at a saved checkpoint past the given wave index.
struct PrologueScene {
    // Must match a kind in PROLOGUE_KINDS: the constructor loads no others, and a scene without
    // frames is left out of the archive.
    std::string_view kind;
    std::string_view title;
    std::int64_t reached_past;  // -1: only once the prologue is complete
};
constexpr PrologueScene PROLOGUE_SCENES[] = {
    {"opening", OPENING_TITLE, 0},
    {"carrier", "航母入场", 3},
    {"boss", "旗舰入场", -1},
    {"return", "返航", -1},
};
constexpr std::string_view PROLOGUE_NAME = "序章";

std::string string_of(const Json& record, std::string_view key) {
    return json_string(record, key, "");
}

// Anything but an array of exactly four elements gives the default rectangle.
Rect2 rect_of(const Json& value) {
    if (!value.is_array() || value.size() != 4) return {};
    auto at = [&](std::size_t i) { return static_cast<float>(json_real(value[i], 0.0)); };
    return Rect2(at(0), at(1), at(2), at(3));
}

// Entries that are no objects are skipped, but an object with no known fields still becomes a
// blank page, so the list then counts as non-empty.
StoryFrames frames_of(const Json& list) {
    StoryFrames frames;
    if (!list.is_array()) return frames;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        StoryFrame frame;
        frame.title = string_of(entry, "title");
        frame.art = string_of(entry, "art");
        frame.narration = string_of(entry, "narration");
        // Any value other than "right", a missing one included, places the page on the left.
        frame.side = string_of(entry, "side") == "right" ? PageSide::right : PageSide::left;
        const Json& dialogue = json_at(entry, "dialogue");
        if (dialogue.is_array()) {
            for (const Json& bubble : dialogue) {
                if (!bubble.is_object()) continue;
                frame.dialogue.push_back(
                    {string_of(bubble, "speaker"), string_of(bubble, "channel"), string_of(bubble, "text")});
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// A whole decimal number, nothing else: "5" and "10", not "05x" or "".
std::optional<std::int64_t> decimal(std::string_view digits) {
    std::int64_t value = 0;
    // from_chars accepts leading zeros and a minus sign but no plus or space: "07" gives 7 and
    // "-3" gives -3, so callers that need a positive number check the sign themselves. A value too
    // large for 64 bits sets the error.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

StoryStage stage_of(const Json& entry) {
    StoryStage stage;
    stage.brief = string_of(entry, "brief");
    stage.opening = frames_of(json_at(entry, "opening"));
    stage.victory = frames_of(json_at(entry, "victory"));
    const Json& bosses = json_at(entry, "bosses");
    if (bosses.is_object()) {
        for (const auto& [wave, scene] : bosses.items()) {
            const auto number = decimal(wave);
            // Waves start at 1 because scene_key drops a wave of 0 or below, which would leave the
            // boss scene's key without its number.
            if (!number || *number <= 0 || !scene.is_object()) continue;
            stage.bosses[*number] = {string_of(scene, "enemy"), frames_of(json_at(scene, "frames"))};
        }
    }
    return stage;
}

// The number of a campaign chapter id (S07 -> 7), nullopt for any other id.
std::optional<std::int64_t> chapter_digits(std::string_view chapter_id) {
    if (chapter_id.size() < 2 || chapter_id.front() != 'S') return std::nullopt;
    return decimal(chapter_id.substr(1));
}

}  // namespace

// The content files are held by value, since pack() reads through them long after construction.
// The data, locale and profile are plain pointers that are not owned, so they must outlive the
// catalogue.
ComicCatalog::ComicCatalog(const ContentFiles& content, const FlightData* data, const GameLocale* locale,
                           const PilotProfile* profile)
    : content_(content), data_(data), locale_(locale), profile_(profile) {
    const auto text = content.read_text(CATALOG_FILE);
    const Json parsed = text ? parse_json(*text).value_or(Json()) : Json();
    if (!parsed.is_object()) {
        if (data_) data_->log().warning(std::string(CATALOG_UNREADABLE) + std::string(CATALOG_FILE));
        // Every table stays empty here, so later lookups take their not-found paths.
        return;
    }
    const Json& stages = json_at(parsed, "stages");
    if (stages.is_object()) {
        for (const auto& [id, entry] : stages.items())
            if (entry.is_object()) stages_.emplace(id, stage_of(entry));
    }
    const Json& prologue = json_at(parsed, "prologue");
    for (std::string_view kind : PROLOGUE_KINDS) {
        StoryFrames frames = frames_of(json_at(prologue, kind));
        // A kind without pages is not stored; prologue() then returns the shared empty list.
        if (!frames.empty()) prologue_.emplace(std::string(kind), std::move(frames));
    }
    const Json& names = json_at(parsed, "names");
    if (names.is_object()) {
        for (const auto& [alias, enemy] : names.items())
            if (!alias.empty() && enemy.is_string()) names_.emplace_back(alias, enemy.get<std::string>());
    }
    const Json& hand = json_at(parsed, "hand");
    hand_.hand_region = rect_of(json_at(hand, "hand_region"));
    hand_.arrows_region = rect_of(json_at(hand, "arrows_region"));
    const Json& durations = json_at(hand, "durations_ms");
    if (durations.is_array()) {
        // A time of 90000 is stored as 60000 and one of -5 as 0; the entry is kept either way, so
        // positions in the list still match the tiles.
        for (const Json& duration : durations)
            hand_.durations_ms.push_back(
                std::clamp<std::int64_t>(json_int(duration, 0), 0, LONGEST_HAND_TILE_MS));
    }
    const Json& size = json_at(hand, "size");
    if (size.is_array() && size.size() == 2)
        hand_.size =
            Vec2(static_cast<float>(json_real(size[0], 0.0)), static_cast<float>(json_real(size[1], 0.0)));
    hand_.columns = json_int(hand, "columns", 0);
}

// The reference points into the catalogue, or to its empty stage, and is valid only as long as the
// catalogue itself.
const StoryStage& ComicCatalog::stage(std::string_view chapter_id) const {
    const auto found = stages_.find(chapter_id);
    return found == stages_.end() ? empty_stage_ : found->second;
}

const StoryFrames& ComicCatalog::prologue(std::string_view kind) const {
    const auto found = prologue_.find(kind);
    return found == prologue_.end() ? empty_frames_ : found->second;
}

const StoryFrames& ComicCatalog::boss_frames(std::string_view chapter_id, std::int64_t wave,
                                             std::string_view enemy_id) const {
    const StoryStage& chapter = stage(chapter_id);
    const auto found = chapter.bosses.find(wave);
    // An unknown chapter also ends here, because stage() hands back a stage with no bosses.
    if (found == chapter.bosses.end() || found->second.enemy != enemy_id) return empty_frames_;
    return found->second.frames;
}

// The keys are compared with the marks held by the profile, so a changed format would no longer
// match scenes marked under the old one. Examples are "S07/opening" and "S07/boss/5".
std::string ComicCatalog::scene_key(std::string_view chapter_id, std::string_view phase, std::int64_t wave) {
    std::string key = std::string(chapter_id) + "/" + std::string(phase);
    if (wave > 0) key += "/" + std::to_string(wave);
    return key;
}

std::string ComicCatalog::language() const {
    return locale_ ? locale_->active() : std::string(GameLocale::SOURCE);
}

std::string ComicCatalog::translated(std::string_view source) const {
    return locale_ ? locale_->text(source) : std::string(source);
}

std::string ComicCatalog::chapter_number(std::string_view chapter_id) const {
    if (chapter_id == PROLOGUE) return translated(PROLOGUE_NAME);
    // An id that is not S followed by a number is labelled as chapter 0. The pattern comes from
    // the story's own label table, not from the locale's texts.
    const std::int64_t number = chapter_digits(chapter_id).value_or(0);
    return GameLocale::fill_pattern(label_for(STAGE_LABEL, language()), {number});
}

std::string ComicCatalog::chapter_name(std::string_view chapter_id, bool compact) const {
    if (chapter_id == PROLOGUE) return chapter_number(chapter_id);
    // With Json::object() as one arm the conditional yields a temporary, which this const
    // reference keeps alive to the end of the function.
    const Json& chapter = data_ ? data_->entry("chapters", chapter_id) : Json::object();
    const std::string source = json_string(chapter, "name", "");
    const std::string name = translated(source);
    // A chapter the game data does not name shows its number alone, without a dangling " · ".
    if (compact) {
        char digits[24];
        // Pads to two digits, 7 to "07" and 12 to "12"; 24 bytes hold any 64-bit number with its
        // sign.
        std::snprintf(digits, sizeof digits, "%02lld",
                      static_cast<long long>(chapter_digits(chapter_id).value_or(0)));
        const std::string shorter =
            locale_ && !source.empty() ? locale_->compact_text(source) : std::string();
        // Without a short form the full translated name is used.
        const std::string& shown = shorter.empty() ? name : shorter;
        return shown.empty() ? std::string(digits) : std::string(digits) + " · " + shown;
    }
    const std::string number = chapter_number(chapter_id);
    return name.empty() ? number : number + " · " + name;
}

std::vector<std::string> ComicCatalog::archive_chapters() const {
    std::vector<std::string> chapters{std::string(PROLOGUE)};
    // The ids are built from the number of stages, not read from the map, so the catalogue has to
    // number its stages from S01 without gaps for the list to match them.
    for (std::size_t n = 1; n <= stages_.size(); ++n) {
        char id[24];
        std::snprintf(id, sizeof id, "S%02zu", n);
        chapters.emplace_back(id);
    }
    return chapters;
}

bool ComicCatalog::prologue_complete() const {
    return profile_ && profile_->prologue_checkpoint() == PilotProfile::PROLOGUE_COMPLETE;
}

bool ComicCatalog::archive_chapter_ready(std::string_view chapter_id) const {
    if (!profile_) return false;
    if (chapter_id == PROLOGUE)
        return profile_->prologue_checkpoint() != 0 ||
               profile_->has_story_scene(scene_key(PROLOGUE, "opening"));
    const auto number = chapter_digits(chapter_id);
    // With highest() at 4, S05 is ready and S06 is not. The lower bound turns away ids such as
    // S00.
    return prologue_complete() && number && *number >= 1 && *number <= profile_->highest() + 1;
}

std::vector<ArchiveScene> ComicCatalog::archive_scenes(std::string_view chapter_id,
                                                       bool include_locked) const {
    std::vector<ArchiveScene> scenes;
    auto add = [&](std::string key, std::string title, const StoryFrames& frames, bool reached) {
        // Checked before anything else, so a scene without pages is not even listed as locked.
        if (frames.empty()) return;
        // A seen mark opens a scene by itself, even when progress alone would not.
        if (reached || (profile_ && profile_->has_story_scene(key))) {
            scenes.push_back({std::move(key), std::move(title), frames});
        } else if (include_locked) {
            scenes.push_back({std::move(key), "", {}});
        }
    };
    if (chapter_id == PROLOGUE) {
        const bool complete = prologue_complete();
        const std::int64_t checkpoint = profile_ ? profile_->prologue_checkpoint() : 0;
        for (const PrologueScene& scene : PROLOGUE_SCENES) {
            // At checkpoint 2 the opening is reached (2 > 0) but the carrier's entry is not (2 > 3
            // fails); at checkpoint 4 both are.
            const bool reached = complete || (scene.reached_past >= 0 && checkpoint > scene.reached_past);
            add(scene_key(PROLOGUE, scene.kind), translated(scene.title), prologue(scene.kind), reached);
        }
        return scenes;
    }
    const auto found = stages_.find(chapter_id);
    // A chapter that is not ready gives an empty list even with include_locked, whereas the
    // prologue above has no such gate and can list its scenes as locked.
    if (found == stages_.end() || !archive_chapter_ready(chapter_id)) return scenes;
    const StoryStage& chapter = found->second;
    const bool reached = profile_ && profile_->has_cleared(chapter_id);
    add(scene_key(chapter_id, "opening"), translated(OPENING_TITLE), chapter.opening, reached);
    // The map is sorted by wave, which keeps the boss scenes in playing order between opening and
    // victory.
    for (const auto& [wave, boss] : chapter.bosses) {
        add(scene_key(chapter_id, "boss", wave),
            locale_ ? locale_->format_text(BOSS_TITLE, wave) : GameLocale::fill_pattern(BOSS_TITLE, {wave}),
            boss.frames, reached);
    }
    add(scene_key(chapter_id, "victory"), translated(VICTORY_TITLE), chapter.victory, reached);
    return scenes;
}

const ComicCatalog::Pack& ComicCatalog::pack(std::string_view code) const {
    if (const auto found = languages_.find(code); found != languages_.end()) return found->second;
    // The entry is created before any reading, so a refused code or an unreadable pack is
    // remembered as empty and not tried again. References into a std::map survive later
    // insertions, so returned packs stay valid while others load.
    Pack& table = languages_[std::string(code)];
    std::string path(PACK_FILE);
    // For "ja" this gives "locales/story_ja.json". PACK_FILE must contain "%s", or replace()
    // throws.
    path.replace(path.find("%s"), 2, code);
    // Only the offered languages have packs; a code of another shape is never made into a path.
    if (!GameLocale::is_language(code)) return table;
    const auto text = content_.read_text(path);
    const Json parsed = text ? parse_json(*text).value_or(Json()) : Json();
    if (parsed.is_object()) {
        for (const auto& [source, translation] : parsed.items())
            if (translation.is_string()) table.emplace(source, translation.get<std::string>());
    }
    return table;
}

std::string ComicCatalog::text(std::string_view source) const {
    const std::string code = language();
    // Source texts return before the alias step, so their "[alias]" tokens stay as written.
    if (source.empty() || code == GameLocale::SOURCE) return std::string(source);
    auto lookup = [&](std::string_view language) -> const std::string* {
        const Pack& table = pack(language);
        const auto found = table.find(source);
        // An empty translation counts as missing, which lets the fallback language or the source
        // text take its place.
        return found == table.end() || found->second.empty() ? nullptr : &found->second;
    };
    const std::string* found = lookup(code);
    if (!found && code != GameLocale::FALLBACK) found = lookup(GameLocale::FALLBACK);
    std::string result = found ? *found : std::string(source);
    for (const auto& [alias, enemy] : names_) {
        const std::string token = "[" + alias + "]";
        const std::string shown = "[" + (locale_ ? locale_->enemy_name(enemy, alias) : alias) + "]";
        // The search resumes behind the inserted name. Rescanning it would never end when the
        // shown name equals the alias. Aliases later in the list do scan names inserted earlier,
        // so their order can matter.
        for (std::size_t at = result.find(token); at != std::string::npos;
             at = result.find(token, at + shown.size()))
            result.replace(at, token.size(), shown);
    }
    return result;
}

}  // namespace tolvane
