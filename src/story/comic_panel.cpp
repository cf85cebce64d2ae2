#include "story/comic_panel.h"

#include <string>

#include "story/comic_catalog.h"

namespace tolvane {

namespace {

constexpr Color PAPER = Color::rgba8(0xF4, 0xF2, 0xEB);
constexpr Color INK_TEXT = Color::rgba8(0x13, 0x25, 0x3A);

}  // namespace

ComicPanel::ComicPanel() {
    set_name("ComicPanel");
    mouse_filter = ui::MouseFilter::ignore;
}

ui::PanelStyle ComicPanel::skin(Color fill, Color border, float inset, float radius) {
    ui::PanelStyle style = ui::PanelStyle::flat(fill, border, 1.0f, radius);
    style.set_content_margin_all(inset);
    return style;
}

ui::Label& ComicPanel::caption(ui::Control& parent, std::string_view text, int size, Color color,
                               std::shared_ptr<Font> face) {
    auto& label = parent.add<ui::Label>(std::string(text));
    label.mouse_filter = ui::MouseFilter::ignore;
    label.set_wrap(ui::TextWrap::smart);
    if (face) label.set_font(std::move(face));
    label.set_font_size(size);
    label.set_font_color(color);
    label.line_spacing = 0.0f;
    return label;
}

void ComicPanel::render(const Json& frame, const ComicCatalog& catalog) {
    set_style(skin(PAPER, Color::rgba8(0xA1, 0xB2, 0xC5), 1.0f, 0.0f));
    const std::string title = catalog.text(json_string(frame, "title", ""));
    accessible_name = title;
    auto& stack = add<ui::VBoxContainer>();
    stack.set_separation(0.0f);
    auto& body = stack.add<ui::MarginContainer>();
    body.set_margins(10.0f, 8.0f, 10.0f, 8.0f);
    auto& lines = body.add<ui::VBoxContainer>();
    lines.set_separation(6.0f);
    if (!title.empty()) caption(lines, title, 13, Color::rgba8(0x29, 0x4E, 0x6C), font);
    const std::string narration = catalog.text(json_string(frame, "narration", ""));
    if (!narration.empty()) caption(lines, narration, 14, INK_TEXT, font);
    const Json& dialogue = json_at(frame, "dialogue");
    if (dialogue.is_array()) {
        for (const Json& line : dialogue) {
            const std::string speaker = catalog.text(json_string(line, "speaker", ""));
            const std::string said = catalog.text(json_string(line, "text", ""));
            caption(lines, speaker.empty() ? said : speaker + ": " + said, 14, INK_TEXT, font);
        }
    }
}

}  // namespace tolvane
