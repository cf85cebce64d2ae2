#pragma once
// The story catalogue: the comic scenes of every chapter and of the prologue, read once from
// data/story_catalog.json (a missing file, or one whose top level is no object, is an empty
// catalogue). It names the scenes the profile marks as seen and labels a comic's chapter. Not
// built yet: the story texts of the other languages and the archive's unlock rules.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class ContentFiles;
class FlightData;
class GameLocale;

// ---- Declared for the comic player: the story records it shows and the hint's sheet data.
// Not built yet: the catalogue keeps its frames as JSON; the player reads them into these.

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

// The sheet data of the continue hint's hand and arrows: the regions of the first animation
// tile, each tile's display time, the tile size and the tiles per row.
struct StoryHand {
    Rect2 hand_region;
    Rect2 arrows_region;
    std::vector<std::int64_t> durations_ms;
    Vec2 size;
    std::int64_t columns = 0;
};
// ---- end of the block declared for the comic player

class ComicCatalog {
  public:
    static constexpr std::string_view PROLOGUE = "prologue";
    static constexpr std::string_view CATALOG_FILE = "data/story_catalog.json";
    // ---- Declared for the comic player. Not built yet: the chapter number labels.
    static constexpr std::string_view ART_PATH = "assets/story/cards/";
    // The page-turn label of each language, kept with the story so that it never depends on the
    // game's translation packs.
    using LabelTable = std::array<std::pair<std::string_view, std::string_view>, 10>;
    static const LabelTable CONTINUE;
    // A table's label for a language code; a code the table lacks takes the English one.
    static std::string_view label_for(const LabelTable& table, std::string_view language);
    // The continue hint's sheet data (`hand` of the catalogue).
    const StoryHand& hand() const { return hand_; }
    // ---- end of the block declared for the comic player

    // An empty catalogue.
    ComicCatalog() = default;
    // Reads the packaged catalogue; the chapter labels read the chapters table and the texts.
    explicit ComicCatalog(const ContentFiles& content, const FlightData* data = nullptr,
                          const GameLocale* locale = nullptr);

    // The chapter's story record (its opening and victory frames, its boss comics, the
    // briefing's line); empty when the catalogue has none.
    const Json& stage(std::string_view chapter_id) const;
    // The prologue's comic of a kind (opening, carrier, boss or return); empty when none.
    const Json& prologue(std::string_view kind) const;
    // The boss comic of a chapter's wave, empty unless the entry's enemy is `enemy_id`.
    const Json& boss_frames(std::string_view chapter_id, std::int64_t wave, std::string_view enemy_id) const;
    // "chapter/phase/wave", or "chapter/phase" for wave 0.
    static std::string scene_key(std::string_view chapter_id, std::string_view phase, std::int64_t wave = 0);
    // The comic's chapter label: the chapter number in the active language, " · " and the
    // translated chapter name.
    std::string chapter_name(std::string_view chapter_id) const;
    // A story text in the active language. Not built yet: the story's own translations; the
    // source text is shown as written.
    std::string text(std::string_view source) const { return std::string(source); }

  private:
    Json content_ = Json::object();
    Json empty_object_ = Json::object();
    Json empty_frames_ = Json::array();
    const FlightData* data_ = nullptr;
    const GameLocale* locale_ = nullptr;
    StoryHand hand_;  // declared for the comic player
};

}  // namespace tolvane
