#pragma once
// A comic card: one story page drawn as a paper card with its art on top, then the title (only
// on a page without art), the narration with the speakers' names in their colours, and one
// speech bubble per line with the speaker's badge and a tail. The comic player shows one at a
// time; the story archive shows whole scenes of them.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "story/comic_catalog.h"

namespace tolvane {

class ContentFiles;
class Font;
class GameLocale;
class Log;
class RuntimeDiagnostics;

// What the comic screens need of the game: the packaged content (card art, the hint's sheet),
// the diagnostics that hear of missing art, the font, and the game's texts (the active
// language, the screen texts and their short forms). Any of them may be missing in a test: no
// art, no events, no text drawn, Chinese.
struct ComicDesk {
    const ContentFiles* content = nullptr;
    RuntimeDiagnostics* diagnostics = nullptr;
    std::shared_ptr<Font> font;
    const GameLocale* locale = nullptr;
    // Where a picture of the comic's own that cannot be read is told.
    Log* log = nullptr;

    // The active language code.
    std::string language() const;
    // A screen text of the game in the active language.
    std::string text(std::string_view source) const;
    // Its short form, "" when it has none.
    std::string compact(std::string_view source) const;
};

// A story character's two colours: its name (the badge's text and its name in narration) and
// its badge's fill.
struct SpeakerLook {
    std::string_view name;  // the Chinese source name, as the catalogue's `speaker` values hold it
    Color name_color;
    Color badge_fill;
};

class ComicPanel final : public ui::PanelContainer {
  public:
    static constexpr Color PAPER = Color::rgba8(0xF4, 0xF2, 0xEB);
    static constexpr Color TEXT = Color::rgba8(0x13, 0x25, 0x3A);
    static constexpr Color BUBBLE = Color::rgba8(0xFE, 0xFE, 0xFE);
    // The six characters in the order the story's cast lists them.
    static const std::array<SpeakerLook, 6> SPEAKERS;
    // Anyone else.
    static const SpeakerLook OTHER_SPEAKER;
    static constexpr std::string_view MISSING_ART = "story_asset_missing";

    explicit ComicPanel(ComicDesk desk = {});

    // Builds the card for one page; a prepared image replaces loading the page's art.
    void render(const StoryFrame& frame, const ComicCatalog& catalog, TextureRef prepared = nullptr);
    // The card's image control; null when the page has no art or its image is missing.
    ui::TextureRect* artwork() const;

    // The card image under the card folder, or null after writing `story_asset_missing` with
    // its packaged path.
    static TextureRef load_art(const ComicDesk& desk, std::string_view file);
    // A label that wraps at word boundaries, in the active language, with no extra line spacing.
    static ui::Label& caption(const ComicDesk& desk, ui::Control& parent, std::string text, int size,
                              Color color);
    // A flat look with a 1-unit border, the corner radius, and the inset on all four sides.
    static ui::PanelStyle skin(Color fill, Color border, float inset, float radius);
    // The colours of a speaker by its source name; `OTHER_SPEAKER` for anyone not in the table.
    static const SpeakerLook& speaker_look(std::string_view speaker);
    // The narration cut into runs: each name of `names` (in table order, one per speaker) in its
    // colour, the rest plain. The earliest name found comes next; at one position the earlier
    // entry wins.
    static std::vector<ui::TextRun> narration_runs(std::string_view text,
                                                   const std::vector<std::pair<std::string, Color>>& names,
                                                   Color plain);

  private:
    ui::PanelContainer& bubble(ui::Control& parent, const StoryLine& line, const ComicCatalog& catalog);

    ComicDesk desk_;
    std::weak_ptr<ui::Control> artwork_;
};

}  // namespace tolvane
