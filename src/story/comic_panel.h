#pragma once
// The paper card of one comic page, as the comic player shows it and the story archive lists
// whole scenes with it. Not built yet: the card's art, its bubbles with badges and tails and the
// speakers' colours; this form shows the page's title, narration and lines as plain captions on
// the paper fill, so the archive can lay out and measure its scenes.

#include <memory>
#include <string_view>

#include "platform/json.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/style.h"

namespace tolvane {

class ComicCatalog;
class Font;

class ComicPanel final : public ui::PanelContainer {
  public:
    ComicPanel();

    // Not built yet: the card picks its own face for the active language; until then the
    // caller hands it the face its captions use.
    std::shared_ptr<Font> font;

    // Builds the card for one page of a comic.
    void render(const Json& frame, const ComicCatalog& catalog);
    // The card's image control; none while the card draws no art.
    ui::TextureRect* artwork() const { return nullptr; }

    // A label that wraps at word boundaries, in the face, size and colour given.
    static ui::Label& caption(ui::Control& parent, std::string_view text, int size, Color color,
                              std::shared_ptr<Font> face = nullptr);
    // A flat style with a 1-unit border, that corner radius, and the inset on all four sides.
    static ui::PanelStyle skin(Color fill, Color border, float inset, float radius);
};

}  // namespace tolvane
