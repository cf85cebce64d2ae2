// Draws the UI builder kit of the main object into one PNG, to check its looks by eye: buttons in
// every state (plate and mechanical keys, plain and primary), the panel modes and glyphs, tags,
// the wallet in its workshop form (12345 coins in the short form) and its home form (an energy
// balance too wide for its cell), and a scrolled list with its slim bar. The left column is in
// Chinese, the right one in English.
//   tool_kit_gallery OUT.png

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "headless_shell.h"
#include "picture_tool.h"
#include "platform/canvas.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "shell/armor_surface.h"
#include "shell/slim_scrollbars.h"

using namespace tolvane;

namespace {

// Two 380-wide columns are built in one shared UiTree, one per language, by calling the kit's own
// builders on a headless main object. Buttons shown in a state go another way: Gallery::button
// gives each a small tree, brings it into that state by input events, setters or skin flags, and
// stores it in the cells vector. main draws the shared tree first, then lays every cell over it at
// its stored place. The builders work for the page named by the last _new_screen call, so that
// call must come before the controls that depend on it.
constexpr float COLUMN = 380.0f;
constexpr float HEIGHT = 1120.0f;

// One small scene of its own, so each button can be hovered or pressed alone.
struct Cell {
    // Held by pointer, so the tree keeps its address when the vector grows and moves its cells.
    std::unique_ptr<ui::UiTree> tree;
    // Where the button's corner lands on the whole sheet, column offset included. The tree itself
    // starts 2 units further left and up.
    Vec2 at;
};

// A move carries no button, every other kind the left one, so a hover cannot be taken for a drag.
InputEvent pointer(InputKind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button = kind == InputKind::mouse_move ? MouseButton::none : MouseButton::left;
    return e;
}

enum class Look { normal, hover, pressed, disabled, focus, active, emphasis };

const char* look_name(Look look) {
    switch (look) {
        case Look::normal:
            return "normal";
        case Look::hover:
            return "hover";
        case Look::pressed:
            return "pressed";
        case Look::disabled:
            return "disabled";
        case Look::focus:
            return "focus";
        case Look::active:
            return "active";
        case Look::emphasis:
            return "emphasis";
    }
    // Reached just for a value outside the enum. With no default case, a compiler can warn when a
    // new look lacks a name.
    return "";
}

// Holds references only, so the main object, the column and the cell list must outlive it.
// Captions and skins become children of the column, while buttons go to the cell list.
class Gallery {
  public:
    Gallery(Main& main, ui::Control& column, std::vector<Cell>& cells, Vec2 origin)
        : main_(main), column_(column), cells_(cells), origin_(origin) {}

    // The rect is local to the column, so origin_ is not added here. Adding it would shift the
    // right column's captions by 380 twice.
    void caption(std::string_view text, Rect2 rect, int px = 11) {
        auto& label = column_.add<ui::Label>(std::string(text));
        label.set_font(main_.data().ui_font());
        label.set_font_size(px);
        label.set_font_color(UiKit::MUTED);
        label.set_rect(rect);
    }

    // A button of the kit built on `page`, shown in one look.
    void button(std::string_view page, std::string_view title, Rect2 rect, Look look, bool primary = false) {
        // The page decides whether _button makes a plate or a mechanical key, so it is set before
        // the button is built. It stays set afterwards for whatever is built next.
        main_._new_screen(page);
        // The tree is 4 larger than the button, which sits at (2, 2), leaving 2 units free on each
        // side: an 82 by 40 button gets an 86 by 44 tree.
        Cell cell{std::make_unique<ui::UiTree>(Vec2(rect.size.x + 4, rect.size.y + 4)),
                  origin_ + rect.position};
        ui::Button& made = main_._button(
            cell.tree->root(), title, Rect2(2, 2, rect.size.x, rect.size.y), [] {}, primary);
        // Must come before grab_focus below, which needs a control that accepts focus.
        made.set_focus_mode(ui::FocusMode::all);
        // Null if the button has no such skin. The active and emphasis looks then change nothing,
        // and the button is drawn as normal under their caption.
        auto* skin = dynamic_cast<ArmorSurface*>(made.find("ArmorSurface", false));
        // Gives the button its place before any event is sent, as the pointer is matched against
        // laid-out rects.
        cell.tree->update_layout();
        const Vec2 middle(2 + rect.size.x * 0.5f, 2 + rect.size.y * 0.5f);
        // Hover and pressed come from real events, disabled and focus from the button's setters,
        // active and emphasis from fields of the skin. No look needs undoing, since the tree is
        // used for this button alone.
        switch (look) {
            case Look::hover:
                cell.tree->input(pointer(InputKind::mouse_move, middle));
                break;
            case Look::pressed:
                // The pointer first moves onto the button, then presses. No release follows, so
                // the button is still held down when it is drawn.
                cell.tree->input(pointer(InputKind::mouse_move, middle));
                cell.tree->input(pointer(InputKind::mouse_down, middle));
                break;
            case Look::disabled:
                made.set_disabled(true);
                break;
            case Look::focus:
                made.grab_focus();
                break;
            case Look::active:
                if (skin) skin->active = true;
                break;
            case Look::emphasis:
                if (skin) {
                    skin->emphasis = true;
                    skin->fill = Color::from_hex("#2A2314");
                    skin->edge = Color::from_hex("#FFD057");
                }
                break;
            case Look::normal:
                break;
        }
        // Runs one frame after the look is set, so the tree has processed it before main draws the
        // cell.
        cell.tree->frame(1.0 / 60.0);
        caption(look_name(look), Rect2(rect.position.x, rect.position.y + rect.size.y + 3, rect.size.x, 12),
                10);
        cells_.push_back(std::move(cell));
    }

    // An armour skin of a mode on its own.
    ArmorSurface& skin(ArmorMode mode, Rect2 rect, std::string_view name) {
        auto& made = column_.add<ArmorSurface>();
        made.mode = mode;
        made.set_rect(rect);
        caption(name, Rect2(rect.position.x, rect.position.y + rect.size.y + 2, rect.size.x + 40, 12), 10);
        return made;
    }

  private:
    Main& main_;
    ui::Control& column_;
    std::vector<Cell>& cells_;
    Vec2 origin_;
};

// Rects here are local to the column. The origin serves only the button cells, which are drawn
// outside the column's tree and get no offset from it.
void build_column(Main& main, ui::UiTree& tree, ui::Control& column, std::vector<Cell>& cells, Vec2 origin,
                  std::string_view language) {
    Gallery gallery(main, column, cells, origin);
    gallery.caption(std::string("UI kit · ") + std::string(language), Rect2(12, 6, 300, 20), 14);

    // Plate buttons, off the home and workshop pages.
    gallery.caption("button (plate)", Rect2(12, 30, 300, 14));
    const Look looks[] = {Look::normal, Look::hover, Look::pressed, Look::disabled};
    float x = 12;
    // A step of 88 leaves 6 between buttons 82 wide: they start at 12, 100, 188 and 276, and the
    // last ends at 358, inside the 380 column.
    for (const Look look : looks) {
        gallery.button("settings", "返回", Rect2(x, 48, 82, 40), look);
        x += 88;
    }
    x = 12;
    for (const Look look : looks) {
        gallery.button("settings", "金币不足", Rect2(x, 106, 82, 44), look, true);
        x += 88;
    }
    gallery.button("settings", "请重新安装完整版本", Rect2(12, 166, 110, 40), Look::focus);
    gallery.button("settings", "返回", Rect2(130, 166, 82, 40), Look::active);
    gallery.button("settings", "返回", Rect2(220, 166, 140, 40), Look::emphasis);

    // Mechanical keys, on the home page.
    gallery.caption("mech_button (home, workshop)", Rect2(12, 222, 300, 14));
    x = 12;
    for (const Look look : looks) {
        gallery.button("home", "返回", Rect2(x, 240, 82, 44), look);
        x += 88;
    }
    x = 12;
    for (const Look look : {Look::normal, Look::pressed}) {
        gallery.button("home", "金币不足", Rect2(x, 300, 120, 44), look, true);
        x += 130;
    }

    // Panels and the other modes.
    gallery.caption("panels", Rect2(12, 362, 300, 14));
    main._panel(column, Rect2(12, 380, 110, 100));
    gallery.caption("panel 100", Rect2(12, 482, 110, 12));
    main._panel(column, Rect2(130, 380, 110, 120));
    gallery.caption("panel 120 (nameplate)", Rect2(130, 502, 130, 12));
    gallery.skin(ArmorMode::section, Rect2(248, 380, 110, 56), "section");
    gallery.skin(ArmorMode::module, Rect2(248, 452, 110, 48), "module");
    ArmorSurface& slot_on = gallery.skin(ArmorMode::slot, Rect2(12, 520, 80, 84), "slot active");
    slot_on.active = true;
    gallery.skin(ArmorMode::slot, Rect2(100, 520, 80, 84), "slot");
    gallery.skin(ArmorMode::nav_button, Rect2(188, 520, 100, 44), "nav_button");
    ArmorSurface& hangar = gallery.skin(ArmorMode::nav_icon, Rect2(296, 520, 34, 30), "aircraft");
    hangar.glyph = "aircraft";
    ArmorSurface& cannon = gallery.skin(ArmorMode::nav_icon, Rect2(296, 568, 34, 30), "workshop");
    cannon.glyph = "workshop";

    // Tags.
    gallery.caption("tags", Rect2(12, 622, 300, 14));
    main._tag(column, "返回", Rect2(12, 640, 64, 20));
    main._tag(column, "金币不足", Rect2(84, 640, 80, 20), UiKit::AMBER);
    main._tag(column, "返回", Rect2(172, 640, 64, 20), UiKit::RED);

    // The wallet: the workshop's form with fragments, then the home form.
    gallery.caption("wallet (workshop, show_fragments)", Rect2(12, 672, 300, 14));
    main._new_screen("workshop");
    // Each wallet has a parent of its own, at 680 and 734, so two calls with the same 10 do not
    // land on each other.
    auto& workshop_wallet = column.add<ui::Control>();
    workshop_wallet.set_rect(Rect2(0, 680, 360, 40));
    main._wallet(workshop_wallet, 10, 64.0f, true);
    gallery.caption("wallet (home, gem_width 63)", Rect2(12, 726, 300, 14));
    main._new_screen("home");
    auto& home_wallet = column.add<ui::Control>();
    home_wallet.set_rect(Rect2(0, 734, 360, 40));
    main._wallet(home_wallet, 10, 63.0f);

    // A scrolled list with its bar showing.
    gallery.caption("scroller, scrolled by 90", Rect2(12, 782, 300, 14));
    main._new_screen("settings");
    auto& base = column.add<ui::Control>();
    base.set_rect(Rect2(0, 800, 360, 640));
    // Eight rows of 64 come to 512 before any gaps, more than the 300 passed here, so the list has
    // something to scroll.
    ui::VBoxContainer& list = main._scroller(base, 0, 300);
    for (int i = 0; i < 8; ++i) {
        ui::Control& row = main._list_row(list, 64);
        main._text(row, i % 2 ? "请重新安装完整版本" : "战役数据载入失败", Rect2(14, 8, 190, 48), 15);
        main._button(row, "返回", Rect2(214, 12, 82, 40), [] {});
    }
    // The rows need their sizes before a scroll position is set, or there would be no known range
    // for the 90.
    tree.update_layout();
    main.tree.frame(1.0 / 60.0);  // the list's touch preparation
    // An unchecked cast: it relies on _scroller putting the list directly inside a
    // ScrollContainer.
    auto* scroll = static_cast<ui::ScrollContainer*>(list.parent());
    scroll->set_scroll_vertical(90.0f);
    // Passes about 0.17 s after the scroll. The tree is shared, so building the second column runs
    // the first one on by ten frames too.
    for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    HeadlessShell shell("tool_kit_gallery",
                        Json{{"coins", 12345}, {"energy_gems", 987654321}, {"prologue_checkpoint", -1}});
    // The shell is declared before the tree and the cells, so it is destroyed after the controls
    // its main object built.
    Main& main = shell.main();

    ui::UiTree tree({COLUMN * 2, HEIGHT});
    std::vector<Cell> cells;
    const std::string_view languages[] = {"zh_CN", "en"};
    for (int i = 0; i < 2; ++i) {
        // The language must be switched before the column is built. Both columns are drawn after
        // the last switch, so the left one keeps the texts it was built with.
        if (!shell.services().locale->choose(languages[i])) {
            std::fprintf(stderr, "cannot switch to %s\n", std::string(languages[i]).c_str());
            return 1;
        }
        auto& column = tree.root().add<ui::Control>();
        column.set_rect(Rect2(COLUMN * static_cast<float>(i), 0, COLUMN, HEIGHT));
        build_column(main, tree, column, cells, column.position(), languages[i]);
    }

    OffscreenCanvas offscreen(static_cast<int>(COLUMN * 2), static_cast<int>(HEIGHT));
    if (!offscreen.valid()) return 1;
    offscreen.begin(UiKit::INK);
    tree.update_layout();
    tree.draw(offscreen.canvas());
    Canvas& canvas = offscreen.canvas();
    // Cells were laid out when they were made, so they are only drawn here, after the shared tree
    // so that they lie on top.
    for (Cell& cell : cells) {
        // Takes back the 2-unit margin. The right column's first button has at = (392, 48), so its
        // tree is drawn from (390, 46) and the button at (2, 2) lands on (392, 48).
        canvas.push_transform(Transform2D::translation(cell.at - Vec2(2, 2)));
        cell.tree->draw(canvas);
        canvas.pop_transform();
    }
    if (!save_png(offscreen.finish(), argv[1])) return 1;
    return 0;
}
