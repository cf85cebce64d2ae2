#pragma once
// The story catalogue: the comic story of every chapter and of the prologue, read once from
// data/story_catalog.json (a missing file, or one whose top level is no object, is an empty
// catalogue), and the story's own translations, read from locales/story_<code>.json on the first
// text of each language. It names the scenes the profile marks as seen, labels chapters, and
// decides which chapters and scenes the story archive may show.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class FlightData;
class GameLocale;
class PilotProfile;

// One speech bubble: the speaker's name, the channel shown after it (a radio channel, may be
// empty) and what is said; all three are Chinese source texts.
struct StoryLine {
    std::string speaker;
    std::string channel;
    std::string text;
};

// The side of the screen on which the comic player places a page.
enum class PageSide { left, right };

// One comic page. The title is the page's accessible name, drawn only on a page without art;
// `art` is a card file under ART_PATH (may be empty).
struct StoryFrame {
    std::string title;
    std::string art;
    std::string narration;
    std::vector<StoryLine> dialogue;
    PageSide side = PageSide::left;
};

using StoryFrames = std::vector<StoryFrame>;

// The comic played when `enemy` enters as a boss in its wave.
struct StoryBossScene {
    std::string enemy;
    StoryFrames frames;
};

// One chapter's story: its briefing text, the opening comic, boss comics by wave number and the
// victory comic.
struct StoryStage {
    std::string brief;
    StoryFrames opening;
    std::map<std::int64_t, StoryBossScene> bosses;
    StoryFrames victory;

    bool empty() const { return brief.empty() && opening.empty() && bosses.empty() && victory.empty(); }
};

// A scene the archive shows: its scene key, its translated title and its pages; a locked scene
// has an empty title and no pages.
struct ArchiveScene {
    std::string key;
    std::string title;
    StoryFrames frames;
};

// The sheet data of the continue hint's hand and arrows: the regions of the first animation
// tile, each tile's display time, the tile size and the tiles per row.
struct StoryHand {
    Rect2 hand_region;
    Rect2 arrows_region;
    std::vector<std::int64_t> durations_ms;
    Vec2 size;
    std::int64_t columns = 0;
};

class ComicCatalog {
  public:
    static constexpr std::string_view PROLOGUE = "prologue";
    static constexpr std::string_view CATALOG_FILE = "data/story_catalog.json";
    // The warning, followed by the path, of a catalogue that is missing or no record: the game
    // then plays without comics.
    static constexpr std::string_view CATALOG_UNREADABLE =
        "Missing or invalid story catalogue; no comic is shown: ";
    // The story pack of a language, %s being its code; Chinese, the source, has none.
    static constexpr std::string_view PACK_FILE = "locales/story_%s.json";
    static constexpr std::string_view ART_PATH = "assets/story/cards/";
    // The longest a tile of the continue hint's hand is shown; a longer (or negative) time in
    // the catalogue reads as this (or as 0), so the loop's length is a sum that cannot overflow.
    static constexpr std::int64_t LONGEST_HAND_TILE_MS = 60'000;
    // The phases of a prologue scene key, in the order the prologue plays them.
    static constexpr std::string_view PROLOGUE_KINDS[] = {"opening", "carrier", "boss", "return"};

    // The page-turn label and the chapter number label ("Stage %d") of each language, kept with
    // the story so that it never depends on the game's translation packs.
    using LabelTable = std::array<std::pair<std::string_view, std::string_view>, 10>;
    static const LabelTable CONTINUE;
    static const LabelTable STAGE_LABEL;
    // A table's label for a language code; a code the table lacks takes the English one.
    static std::string_view label_for(const LabelTable& table, std::string_view language);

    // An empty catalogue.
    ComicCatalog() = default;
    // Reads the packaged catalogue. The labels read the chapters table and the texts, the archive
    // rules the profile; each may be missing (no names, Chinese, nothing reached). A catalogue
    // that cannot be read warns in the data's log.
    explicit ComicCatalog(const ContentFiles& content, const FlightData* data = nullptr,
                          const GameLocale* locale = nullptr, const PilotProfile* profile = nullptr);

    // The chapter's story; empty when the catalogue has none.
    const StoryStage& stage(std::string_view chapter_id) const;
    // The prologue's comic of a kind (opening, carrier, boss or return); empty when none.
    const StoryFrames& prologue(std::string_view kind) const;
    // The boss comic of a chapter's wave, empty unless the entry's enemy is `enemy_id`.
    const StoryFrames& boss_frames(std::string_view chapter_id, std::int64_t wave,
                                   std::string_view enemy_id) const;
    const StoryHand& hand() const { return hand_; }

    // "chapter/phase/wave", or "chapter/phase" for a wave of 0 or below.
    static std::string scene_key(std::string_view chapter_id, std::string_view phase, std::int64_t wave = 0);

    // The chapter's label: its number label and translated name ("Stage 7 · ..."), or in compact
    // form "07 · " and the name's short form. The prologue's label is its number label.
    std::string chapter_name(std::string_view chapter_id, bool compact = false) const;
    // "第 7 关" in the active language (S07), or the translation of "序章" for the prologue.
    std::string chapter_number(std::string_view chapter_id) const;

    // "prologue", then S01 up to as many chapters as the catalogue has stages.
    std::vector<std::string> archive_chapters() const;
    // The prologue once its opening was seen or its first wave is behind the player; a chapter
    // once the prologue is complete and it is cleared or the next one to clear.
    bool archive_chapter_ready(std::string_view chapter_id) const;
    // The chapter's scenes with frames in playing order; a scene neither reached nor seen is
    // listed as locked when `include_locked`, else left out.
    std::vector<ArchiveScene> archive_scenes(std::string_view chapter_id, bool include_locked = false) const;

    // A story text in the active language: the language's story pack, then the English one, then
    // the source; "[alias]" tokens become the bracketed enemy name. Chinese shows the source.
    std::string text(std::string_view source) const;

  private:
    using Pack = std::map<std::string, std::string, std::less<>>;
    const Pack& pack(std::string_view language) const;
    std::string language() const;
    std::string translated(std::string_view source) const;
    bool prologue_complete() const;

    ContentFiles content_{""};
    const FlightData* data_ = nullptr;
    const GameLocale* locale_ = nullptr;
    const PilotProfile* profile_ = nullptr;

    std::map<std::string, StoryStage, std::less<>> stages_;
    std::map<std::string, StoryFrames, std::less<>> prologue_;
    // Alias -> enemy id, in the file's order (the order they are replaced in).
    std::vector<std::pair<std::string, std::string>> names_;
    StoryHand hand_;
    // Language code -> its story pack, loaded on first use; a missing one stays empty.
    mutable std::map<std::string, Pack, std::less<>> languages_;

    StoryStage empty_stage_;
    StoryFrames empty_frames_;
};

}  // namespace tolvane
