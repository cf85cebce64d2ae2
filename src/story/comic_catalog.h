#pragma once
// The story catalogue: the comic scenes of every chapter and of the prologue, read once from
// data/story_catalog.json (a missing file, or one whose top level is no object, is an empty
// catalogue). It names the scenes the profile marks as seen and labels a comic's chapter. Not
// built yet: the story texts of the other languages and the archive's unlock rules.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace tolvane {

class ContentFiles;
class FlightData;
class GameLocale;
class PilotProfile;

// ---- Archive catalogue (the story archive's block; the catalogue's own share completes it)
// One scene as the story archive lists it: its key, its translated title and its frames (both
// empty for a scene still locked).
struct ArchiveScene {
    std::string key;
    std::string title;
    Json frames = Json::array();
};
// ---- end of the archive's block

class ComicCatalog {
  public:
    static constexpr std::string_view PROLOGUE = "prologue";
    static constexpr std::string_view CATALOG_FILE = "data/story_catalog.json";

    // An empty catalogue.
    ComicCatalog() = default;
    // Reads the packaged catalogue; the chapter labels read the chapters table and the texts.
    explicit ComicCatalog(const ContentFiles& content, const FlightData* data = nullptr,
                          const GameLocale* locale = nullptr, const PilotProfile* profile = nullptr);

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

    // ---- Archive catalogue (the story archive's block). Not built yet: the catalogue's own
    // share completes these (compact names, the scene titles' translations); these forms follow
    // the unlock rules the archive relies on.
    // The chapter's display label; the compact form is "NN · name".
    std::string chapter_name(std::string_view chapter_id, bool compact) const;
    // The chapter's number label ("序章" for the prologue).
    std::string chapter_number(std::string_view chapter_id) const;
    // "prologue", then S01 .. S<n> for the n stages of the catalogue.
    std::vector<std::string> archive_chapters() const;
    // Whether the archive may show the chapter's scenes.
    bool archive_chapter_ready(std::string_view chapter_id) const;
    // The chapter's scenes the archive lists; locked ones (empty title and frames) when asked.
    std::vector<ArchiveScene> archive_scenes(std::string_view chapter_id, bool include_locked = false) const;
    // ---- end of the archive's block

  private:
    Json content_ = Json::object();
    Json empty_object_ = Json::object();
    Json empty_frames_ = Json::array();
    const FlightData* data_ = nullptr;
    const GameLocale* locale_ = nullptr;
    const PilotProfile* profile_ = nullptr;  // the archive's block
};

}  // namespace tolvane
