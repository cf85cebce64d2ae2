// Draws a few texts of every language with the game font to a PNG, to check by eye that each
// script renders: the language's label, a refusal, a filled-in pattern and its short form, a
// two-line weapon description, a boss name and a large number.
//   tool_locale_sheet OUT.png

#include <SDL.h>

#include <cstdio>

#include "picture_tool.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"

using namespace tolvane;
using namespace tolvane::ui;

// Stacks four labels per entry of GameLocale::LANGUAGES in one column and renders the page off
// screen at 720 by 1280. Each pass builds a separate GameLocale for its language code, turns the
// sample texts into finished strings and hands them to the line helper, which adds a styled label.
// Layout and drawing happen once, after the last language. A missing font, an unusable canvas or a
// failed save ends the run with 1.
int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    Log log;
    auto font = Font::load(content, FlightData::UI_FONT);
    if (!font) {
        std::fprintf(stderr, "the packaged font is missing\n");
        return 1;
    }
    auto bold = font->bold_variant();
    const Vec2 screen{720, 1280};
    UiTree tree(screen);
    // Added before the page, so it lies behind the text.
    auto& backdrop = tree.root().add<ColorRect>(Color::from_hex("#0B1622"));
    backdrop.fill_parent();
    auto& page = tree.root().add<MarginContainer>(10.0f);
    page.fill_parent();
    auto& column = page.add<VBoxContainer>();
    column.set_separation(3.0f);

    // Sets no rect: the column places the labels from top to bottom, 3 apart.
    auto line = [&](const std::string& text, int size, const std::shared_ptr<Font>& face, const char* color) {
        auto& label = column.add<Label>(text);
        label.set_font(face);
        label.set_font_size(size);
        label.set_font_color(Color::from_hex(color));
    };
    for (const GameLocale::Language& language : GameLocale::LANGUAGES) {
        // Lives for one pass, while the labels are drawn after the loop.
        const GameLocale texts(content, log, nullptr, std::string(language.code));
        // The label comes from the language table and active() from the locale itself, so a
        // language that did not take effect shows up as a mismatch.
        line(std::string(language.label) + "  (" + texts.active() + ")", 15, bold, "#82CFE5");
        // Values fill the %d marks in order: 12 in the first pattern, then 3 for life and 4 for
        // armour in the second, whose final true asks for the short form.
        line(texts.text("军需碎片不足") + " · " +
                 texts.format_text("军需碎片不足 · 还差 %d", GameLocale::Value(std::int64_t{12})) + " · " +
                 texts.format_text("需生命%d / 装甲%d档",
                                   {GameLocale::Value(std::int64_t{3}), GameLocale::Value(std::int64_t{4})},
                                   true),
             12, font, "#ECF1F5");
        // The line break is part of the text passed for lookup.
        line(texts.text("命中后依次折射到另外两架敌机。\n命中的敌机被灼烧，火苗中的骷髅会晃动。"), 12, font,
             "#C9D6DF");
        line(texts.enemy_name("B20", "终焉旗舰") + " · " + texts.text("终焉星门 · 决断 108") + " · " +
                 texts.compact_number(123456789) + " · " + texts.text("跟随系统"),
             12, font, "#F2C361");
    }
    // Must follow the loop and precede the drawing, as the containers place the labels here.
    tree.update_layout();
    OffscreenCanvas offscreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::black());
    tree.draw(offscreen.canvas());
    if (!save_png(offscreen.finish(), argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    SDL_Quit();
    return 0;
}
