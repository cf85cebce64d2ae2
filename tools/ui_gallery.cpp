// Builds a page of every control in each of its looks and renders it to a PNG, to check by eye
// how the control tree draws: buttons normal, hovered, pressed, disabled and focused, long
// Chinese and English labels wrapped to two lines and cut with an ellipsis, panels, images, a
// scrolled list with its bar, a slider, a progress bar and a tooltip.
//   tool_ui_gallery OUT.png

#include <SDL.h>

#include <cstdio>

#include "picture_tool.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"

using namespace tolvane;
using namespace tolvane::ui;

namespace {

// Builds the touch press sent near the end of main. `index` tells one finger from another and is 0
// unless given; the mouse move there is filled in by hand instead.
InputEvent pointer_event(InputKind kind, Vec2 at, int index = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.index = index;
    return e;
}

// Adds the small grey heading that opens each section. The parent's tree owns the label, so the
// returned reference can be dropped, as the callers here do.
Label& caption(Control& parent, const std::shared_ptr<Font>& font, const std::string& text) {
    auto& label = parent.add<Label>(text);
    label.set_font(font);
    label.set_font_size(12);
    label.set_font_color(Color::from_hex("#8FA6B5"));
    return label;
}

}  // namespace

int main(int argc, char** argv) {
    // A non-zero status ends the run and becomes the exit code. argv[1] is read further down with
    // no check of its own, so a command line without a path has to be turned away here.
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    auto font = Font::load(content, "assets/fonts/GameFont");
    if (!font) {
        std::fprintf(stderr, "the packaged font is missing\n");
        return 1;
    }
    auto bold = font->bold_variant();
    // One size serves both the tree's layout and the canvas made at the end, so one layout unit is
    // one pixel of the PNG. Changing it in one place only would cut the page or leave a blank
    // edge.
    const Vec2 screen{360, 640};
    UiTree tree(screen);

    // Backdrop and page both fill the root; the backdrop is added first so that the page's
    // controls come over it.
    auto& backdrop = tree.root().add<ColorRect>(Color::from_hex("#0B1622"));
    backdrop.fill_parent();
    auto& page = tree.root().add<MarginContainer>(12.0f);
    page.fill_parent();
    auto& column = page.add<VBoxContainer>();
    column.set_separation(8.0f);

    auto& title = column.add<Label>("Control gallery");
    title.set_font(bold);
    title.set_font_size(20);
    title.set_h_align(HAlign::center);
    title.set_outline(2, Color::from_hex("#14324A"));

    // Buttons in every state.
    caption(column, font, "Buttons: normal / hover / pressed / disabled / focused");
    auto& buttons = column.add<HBoxContainer>();
    buttons.set_separation(6.0f);
    const char* names[] = {"Play", "Hover", "Press", "Locked", "Focus"};
    // Borrowed pointers into the tree, kept because the states are set by position: 3 is disabled
    // below, while 2 is pressed, 1 hovered and 4 focused only after layout. Button 0 is left alone
    // as the normal look. Reordering the names means changing those indexes too.
    Button* made[5];
    for (int i = 0; i < 5; ++i) {
        auto& button = buttons.add<Button>(names[i]);
        button.set_font(font);
        button.set_font_size(14);
        // Only the height is fixed. With no minimum width, the expand flag lets the five buttons
        // share the row.
        button.set_custom_minimum_size({0, 36});
        button.h_size_flags = size_fill | size_expand;
        made[i] = &button;
    }
    made[3]->set_disabled(true);
    auto& toggles = column.add<HBoxContainer>();
    auto& toggle = toggles.add<Button>("Toggle on");
    toggle.set_font(font);
    toggle.set_font_size(14);
    toggle.toggle_mode = true;
    toggle.set_button_pressed(true, false);
    toggle.set_custom_minimum_size({110, 32});
    // Replaces the pressed style alone, which is the one this button shows because it has just
    // been set pressed; its other states keep their usual look.
    toggle.style(ButtonState::pressed) =
        PanelStyle::flat(Color::from_hex("#2E6B4F"), Color::from_hex("#06D6A0"), 1.0f, 16.0f);
    auto& long_button = toggles.add<Button>("A button whose text is far too long to fit");
    long_button.set_font(font);
    long_button.set_font_size(14);
    long_button.set_ellipsis(true);
    // Takes the width the 110 wide toggle leaves over, which is what forces the label to be cut.
    long_button.h_size_flags = size_fill | size_expand;

    // Labels: wrapped to two lines and cut, in Chinese and English; one line cut; outline and shadow.
    caption(column, font, "Labels: two lines at most, then an ellipsis");
    auto& card = column.add<PanelContainer>(
        PanelStyle::flat(Color::from_hex("#17283A"), Color::from_hex("#506B7E"), 1.0f, 8.0f)
            .set_content_margin_all(8.0f));
    auto& texts = card.add<VBoxContainer>();
    // Gives each sample the same font, wrap and two-line limit, so the three differ by text alone:
    // Chinese without spaces, English words, and a mix of both scripts.
    auto add_wrapped = [&](const std::string& text) {
        auto& label = texts.add<Label>(text);
        label.set_font(font);
        label.set_font_size(15);
        label.set_wrap(TextWrap::smart);
        label.set_max_lines_visible(2);
        label.set_ellipsis(true);
        return &label;
    };
    add_wrapped(
        "星际舰队在银河边缘集结，飞行员们驾驶着最新型的战机穿越陨石带，迎击来自深空的敌人，保卫最后的殖民地"
        "。");
    add_wrapped(
        "Pilots of the outer fleet gather at the rim of the galaxy, flying the newest fighters through "
        "the asteroid belt to meet the enemy coming from deep space.");
    add_wrapped("混合 text: 第三章 Chapter Three 的 Boss 战");
    // No wrap mode is set here, unlike the labels above, so this one tests the cut on a single
    // line.
    auto& cut = texts.add<Label>("One line only, cut where the box ends and not a letter later");
    cut.set_font(font);
    cut.set_font_size(15);
    cut.set_ellipsis(true);
    cut.set_font_color(Color::from_hex("#FFD166"));
    auto& shadowed = texts.add<Label>("Outline and shadow 描边");
    shadowed.set_font(bold);
    shadowed.set_font_size(16);
    shadowed.set_outline(2, Color::from_hex("#7A1F2B"));
    shadowed.set_shadow(Color(0, 0, 0, 0.7f), {2, 2});
    shadowed.set_h_align(HAlign::right);

    // Panels with borders per side and corners per corner, a colour rectangle and an image.
    caption(column, font, "Panels, colour rectangle, image kept at its aspect");
    auto& looks = column.add<HBoxContainer>();
    looks.set_custom_minimum_size({0, 56});
    PanelStyle odd = PanelStyle::flat(Color::from_hex("#25435A"), Color::from_hex("#F0B84B"));
    // Uneven values on purpose: a side or corner drawn in the wrong place shows up in the picture,
    // which equal ones would hide.
    odd.border_width = {1, 4, 1, 0};
    odd.corner_radius = {14, 0, 14, 0};
    auto& odd_panel = looks.add<Panel>(odd);
    odd_panel.h_size_flags = size_fill | size_expand;
    // The radius of 28 is half the row's minimum height of 56, so at that height both ends are
    // full half circles.
    auto& pill = looks.add<Panel>(PanelStyle::flat(Color::from_hex("#EF476F"), Color::white(), 2.0f, 28.0f));
    pill.h_size_flags = size_fill | size_expand;
    auto& plain = looks.add<ColorRect>(Color::from_hex("#06D6A0"));
    plain.set_custom_minimum_size({40, 0});
    Image checker(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Cells are 5 pixels wide, giving 8 by 4 of them. Pixel (7, 2) is in cell (1, 0), sum
            // 1, so dark; (7, 7) is in cell (1, 1), sum 2, so light.
            const bool light = ((x / 5) + (y / 5)) % 2 == 0;
            checker.set_pixel(x, y, light ? Rgba8{236, 241, 245, 255} : Rgba8{80, 107, 126, 255});
        }
    auto& image = looks.add<TextureRect>();
    image.set_texture(make_texture(std::move(checker), "gallery-checker"));
    image.set_ignore_texture_size(true);
    image.set_custom_minimum_size({70, 0});
    image.set_self_modulate(Color::from_hex("#82CFE5"));
    // The frame fills the control's box, not the picture, so any room the 2:1 image leaves free in
    // that box can be seen.
    auto& frame = image.add<Panel>(PanelStyle::flat(Color::transparent(), Color::from_hex("#8FA6B5"), 1.0f));
    frame.fill_parent();

    // A list scrolled part of the way, with its bar.
    caption(column, font, "A list scrolled by 70, a slider, a progress bar");
    auto& list = column.add<ScrollContainer>();
    // The height must stay below that of the rows, or there is nothing to scroll. Ten rows of 28
    // with nine gaps of 2 need at least 298, so a 120 high view can move by 178.
    list.set_custom_minimum_size({0, 120});
    // A themed bar: its thickness comes from the styles' content margins.
    list.v_scroll_bar().grabber =
        PanelStyle::flat(Color::from_hex("#82CFE5"), Color::transparent(), 0.0f, 3.0f)
            .set_content_margin_all(4.0f);
    list.v_scroll_bar().track = PanelStyle::flat(Color::from_hex("#102030"), Color::transparent(), 0.0f, 3.0f)
                                    .set_content_margin_all(3.0f);
    auto& rows = list.add<VBoxContainer>();
    rows.set_separation(2.0f);
    rows.h_size_flags = size_fill | size_expand;
    for (int i = 0; i < 10; ++i) {
        // Odd `i` adds the Chinese part, so the even-numbered missions carry it: i = 1 gives
        // "Mission 2  第2关".
        auto& row = rows.add<Button>("Mission " + std::to_string(i + 1) +
                                     (i % 2 ? "  第" + std::to_string(i + 1) + "关" : ""));
        row.set_font(font);
        row.set_font_size(13);
        row.h_align = HAlign::left;
        row.set_custom_minimum_size({0, 28});
    }
    auto& controls_row = column.add<HBoxContainer>();
    controls_row.set_separation(12.0f);
    auto& slider = controls_row.add<Slider>();
    slider.h_size_flags = size_fill | size_expand;
    slider.v_size_flags = size_shrink_center;
    // The range goes in before the value, so that 35 is taken on the 0 to 100 scale.
    slider.set_range(0, 100);
    slider.set_value(35);
    auto& bar = controls_row.add<ProgressBar>();
    bar.h_size_flags = size_fill | size_expand;
    bar.set_custom_minimum_size({0, 20});
    bar.v_size_flags = size_shrink_center;
    bar.font = font;
    bar.set_value(65);

    // Layout has to run before the scroll and the input below: the list's reach and the buttons'
    // screen rectangles come from it.
    tree.update_layout();
    // Rows at their minimum height repeat every 30 pixels, so an offset of 70 starts the view 10
    // pixels into Mission 3. That shows a row cut by the top edge.
    list.set_scroll_vertical(70.0f);

    // Hover over one button, hold a finger on another, focus a third; the slider shows focus too.
    tree.input(pointer_event(InputKind::touch_down, made[2]->screen_rect().center(), 1));
    InputEvent hover;
    hover.kind = InputKind::mouse_move;
    hover.position = made[1]->screen_rect().center();
    tree.input(hover);
    // Focus is set after the press and the move, so that neither of them has the last word on it.
    tree.set_focus(made[4]);
    // The hovered button's tooltip shows once the pointer has rested on it.
    made[1]->tooltip = "Rest the pointer to see this · 提示";
    tree.set_tooltip_font(font, 12);
    // Forty steps make about 0.67 s of the tree's own time, with no real waiting. That has to
    // outlast the tooltip's delay; fewer steps could leave it out of the picture.
    for (int i = 0; i < 40; ++i) tree.frame(1.0 / 60.0);

    OffscreenCanvas offscreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::black());
    tree.draw(offscreen.canvas());
    const Image picture = offscreen.finish();
    if (!save_png(picture, argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%d controls drawn\n", tree.control_count());
    SDL_Quit();
    return 0;
}
