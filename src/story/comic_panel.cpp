/*
 * Builds one comic page as a tree of UI controls, and supplies the fallbacks for a desk without
 * locale, content or diagnostics. render() is the way in: it empties the card, settles whether
 * there is art, and from that decides on the title, the narration and one bubble() per spoken
 * line. Speaker names arrive in the source language; speaker_look() matches them in that form, and
 * the catalogue translates them for display and for the search in the narration. The static
 * helpers keep no state, so ComicView also uses them for its tag, its hint and its prefetching.
 */
#include "story/comic_panel.h"

#include <limits>
#include <utility>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/json.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

namespace {

constexpr Color TITLE_COLOR = Color::rgba8(0x29, 0x4E, 0x6C);
constexpr Color CARD_BORDER = Color::rgba8(0xA1, 0xB2, 0xC5);
constexpr std::string_view SOURCE_LANGUAGE = "zh_CN";

}  // namespace

// The order counts: render() hands the names to narration_runs() in this order, and the earlier
// entry wins a tie. Each name must stay the source-language key, because speaker_look() compares
// it before translation.
const std::array<SpeakerLook, 6> ComicPanel::SPEAKERS = {{
    {"林澈", Color::rgba8(0x18, 0x56, 0x81), Color::rgba8(0xE0, 0xED, 0xF4)},
    {"苏岚", Color::rgba8(0x96, 0x3A, 0x55), Color::rgba8(0xF6, 0xE4, 0xEA)},
    {"顾铭", Color::rgba8(0x47, 0x5C, 0x76), Color::rgba8(0xE5, 0xEA, 0xF1)},
    {"白鸦", Color::rgba8(0x80, 0x57, 0x25), Color::rgba8(0xF5, 0xEA, 0xD3)},
    {"陆衡", Color::rgba8(0x26, 0x5A, 0x56), Color::rgba8(0xDF, 0xF0, 0xEC)},
    {"零号", Color::rgba8(0x26, 0x5A, 0x56), Color::rgba8(0xDF, 0xF0, 0xEC)},
}};

const SpeakerLook ComicPanel::OTHER_SPEAKER = {"", Color::rgba8(0x3B, 0x55, 0x6D),
                                               Color::rgba8(0xE7, 0xED, 0xF1)};

std::string ComicDesk::language() const {
    return locale ? locale->active() : std::string(SOURCE_LANGUAGE);
}

std::string ComicDesk::text(std::string_view source) const {
    return locale ? locale->text(source) : std::string(source);
}

// Without a locale this gives an empty string, not the source as text() does, so ComicView's hint
// falls back to its full label.
std::string ComicDesk::compact(std::string_view source) const {
    return locale ? locale->compact_text(source) : std::string();
}

// The inset of 1 makes the content 2 units narrower than the card. ComicView::_layout() subtracts
// the same 2 units when it works out the art's height, so the two must change together.
ComicPanel::ComicPanel(ComicDesk desk) : desk_(std::move(desk)) {
    set_name("ComicPanel");
    mouse_filter = ui::MouseFilter::ignore;
    set_style(skin(PAPER, CARD_BORDER, 1.0f, 0.0f));
}

ui::PanelStyle ComicPanel::skin(Color fill, Color border, float inset, float radius) {
    ui::PanelStyle style = ui::PanelStyle::flat(fill, border, 1.0f, radius);
    style.set_content_margin_all(inset);
    return style;
}

ui::Label& ComicPanel::caption(const ComicDesk& desk, ui::Control& parent, std::string text, int size,
                               Color color) {
    auto& label = parent.add<ui::Label>(std::move(text));
    label.set_font(desk.font);
    label.set_font_size(size);
    label.set_font_color(color);
    label.set_wrap(ui::TextWrap::smart);
    label.line_spacing = 0.0f;
    label.language = desk.language();
    label.mouse_filter = ui::MouseFilter::ignore;
    return label;
}

// A file that does not exist, one that yields no image and a desk without content all end the same
// way: an event if there are diagnostics, then null. Callers have to handle null; render() treats
// it as a page without art.
TextureRef ComicPanel::load_art(const ComicDesk& desk, std::string_view file) {
    const std::string path = std::string(ComicCatalog::ART_PATH) + std::string(file);
    if (desk.content && desk.content->exists(path)) {
        if (auto image = desk.content->load_image(path)) return make_texture(std::move(*image), path);
    }
    if (desk.diagnostics) {
        Json fields = Json::object();
        fields["path"] = path;
        desk.diagnostics->write_event(MISSING_ART, fields);
    }
    return nullptr;
}

// Needs the exact source name; a translated one falls through to the default look. The reference
// points at static data, so it outlives the card.
const SpeakerLook& ComicPanel::speaker_look(std::string_view speaker) {
    for (const SpeakerLook& look : SPEAKERS)
        if (look.name == speaker) return look;
    return OTHER_SPEAKER;
}

std::vector<ui::TextRun> ComicPanel::narration_runs(std::string_view text,
                                                    const std::vector<std::pair<std::string, Color>>& names,
                                                    Color plain) {
    // With names "Al" and "B" and the text "Hi Al, B", the first pass finds them at 3 and 7 and
    // takes 3: "Hi " goes out plain, "Al" coloured, and `at` becomes 5. The second pass adds ", "
    // and "B", which ends the text at 8. Joined together, the runs give back the whole text.
    std::vector<ui::TextRun> runs;
    std::size_t at = 0;
    while (at < text.size()) {
        // npos is the largest value, so a real hit beats it, while a name that is not found never
        // passes the strict comparison below.
        std::size_t best = std::string_view::npos;
        const std::pair<std::string, Color>* chosen = nullptr;
        for (const auto& name : names) {
            // An empty name would match at `at` with length 0, and the loop would then never move
            // forward.
            if (name.first.empty()) continue;
            const std::size_t found = text.find(name.first, at);
            // Strictly earlier only: at one position the earlier table entry keeps its place.
            if (found < best) {
                best = found;
                chosen = &name;
            }
        }
        if (!chosen) break;
        if (best > at) runs.push_back({std::string(text.substr(at, best - at)), plain});
        runs.push_back({chosen->first, chosen->second});
        at = best + chosen->first.size();
    }
    // The plain tail after the last name, or the whole text when no name occurs in it.
    if (at < text.size()) runs.push_back({std::string(text.substr(at)), plain});
    return runs;
}

ui::TextureRect* ComicPanel::artwork() const {
    return dynamic_cast<ui::TextureRect*>(artwork_.lock().get());
}

void ComicPanel::render(const StoryFrame& frame, const ComicCatalog& catalog, TextureRef prepared) {
    while (child_count() > 0) remove_child(*child(0));
    // A new page without art assigns no handle below, so the old one has to be dropped here for
    // artwork() to return null.
    artwork_.reset();
    const std::string title = catalog.text(frame.title);
    accessible_name = title;

    auto& stack = add<ui::VBoxContainer>();
    stack.set_name("ComicStack");
    stack.set_separation(0.0f);
    stack.mouse_filter = ui::MouseFilter::ignore;

    TextureRef art;
    // A prepared image counts only when the page names art. If loading fails, `art` stays null and
    // the page is built like one without art, title included.
    if (!frame.art.empty()) art = prepared ? std::move(prepared) : load_art(desk_, frame.art);
    if (art) {
        auto& image = stack.add<ui::TextureRect>();
        image.set_name("ComicArtwork");
        image.set_texture(art);
        image.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
        image.set_ignore_texture_size(true);
        image.mouse_filter = ui::MouseFilter::ignore;
        artwork_ = image.weak();
    }

    const std::string narration = catalog.text(frame.narration);
    // A page with art alone ends here, so the picture gets no empty, padded body beneath it.
    if (art && narration.empty() && frame.dialogue.empty()) return;

    auto& margins = stack.add<ui::MarginContainer>();
    margins.set_name("ComicBody");
    margins.set_margins(8.0f, 7.0f, 8.0f, 8.0f);
    margins.mouse_filter = ui::MouseFilter::ignore;
    auto& body = margins.add<ui::VBoxContainer>();
    body.set_separation(7.0f);
    body.mouse_filter = ui::MouseFilter::ignore;

    if (!art && !title.empty()) caption(desk_, body, title, 13, TITLE_COLOR).set_name("ComicTitle");
    if (!narration.empty()) {
        std::vector<std::pair<std::string, Color>> names;
        // The narration is already translated, so the names to look for must be translated too;
        // the source names would not be found in another language.
        for (const SpeakerLook& look : SPEAKERS) names.emplace_back(catalog.text(look.name), look.name_color);
        auto& text = body.add<ui::RichLabel>();
        text.set_name("ComicNarration");
        text.set_font(desk_.font);
        text.set_font_size(14);
        text.set_font_color(TEXT);
        text.set_wrap(ui::TextWrap::smart);
        text.line_spacing = 0.0f;
        text.language = desk_.language();
        text.mouse_filter = ui::MouseFilter::ignore;
        text.set_runs(narration_runs(narration, names, TEXT));
    }
    for (const StoryLine& line : frame.dialogue) bubble(body, line, catalog);
}

// The look is chosen by the untranslated speaker, while the badge shows the translated name,
// followed by the channel when there is one. The bubble belongs to `parent`.
ui::PanelContainer& ComicPanel::bubble(ui::Control& parent, const StoryLine& line,
                                       const ComicCatalog& catalog) {
    const SpeakerLook& look = speaker_look(line.speaker);
    auto& bubble = parent.add<ui::PanelContainer>(skin(BUBBLE, TEXT, 5.0f, 7.0f));
    bubble.set_name("DialogueBubble");
    bubble.mouse_filter = ui::MouseFilter::ignore;
    // The tail points up from the top-left corner toward whoever speaks.
    bubble.on_draw = [](ui::Control& self, Canvas& canvas) {
        // The tail reaches x = 23 and the corner radius is 7, so a narrower bubble goes without
        // one. Its tip rises 5 units above the bubble, inside the 7 units that render() leaves
        // between the body's rows.
        if (self.width() < 32.0f) return;
        const std::array<Vec2, 3> tail = {Vec2{15.0f, 1.0f}, Vec2{10.0f, -5.0f}, Vec2{23.0f, 1.0f}};
        const Color fill = BUBBLE, edge = TEXT;
        canvas.draw_polygon(tail, std::span<const Color>(&fill, 1));
        canvas.draw_polyline(tail, std::span<const Color>(&edge, 1), 1.0f, true);
    };
    auto& stack = bubble.add<ui::VBoxContainer>();
    stack.set_separation(1.0f);
    stack.mouse_filter = ui::MouseFilter::ignore;

    auto& badge = stack.add<ui::PanelContainer>(skin(look.badge_fill, look.badge_fill, 2.0f, 3.0f));
    badge.set_name("SpeakerBadge");
    badge.h_size_flags = 0;  // as wide as its text, at the left
    badge.mouse_filter = ui::MouseFilter::ignore;
    std::string who = catalog.text(line.speaker);
    const std::string channel = catalog.text(line.channel);
    if (!channel.empty()) who += "  ·  " + channel;
    auto& speaker = badge.add<ui::Label>(std::move(who));
    speaker.set_name("Speaker");
    speaker.set_font(desk_.font);
    speaker.set_font_size(11);
    speaker.set_font_color(look.name_color);
    speaker.language = desk_.language();
    speaker.mouse_filter = ui::MouseFilter::ignore;

    caption(desk_, stack, catalog.text(line.text), 14, TEXT).set_name("Dialogue");
    return bubble;
}

}  // namespace tolvane
