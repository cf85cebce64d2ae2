// Draws every bag item as the screens show it (an icon, a card, a wide payout card) and a drone's
// card into one PNG, to check the item catalogue by eye, built with the main object's own kit.
//   tool_item_cards OUT.png

#include <cstdio>

#include "headless_shell.h"
#include "picture_tool.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/reward_items.h"

using namespace tolvane;

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    HeadlessShell shell("tool_item_cards");
    Main& kit = shell.main();

    constexpr int WIDTH = 520;
    constexpr int ROW = 58;
    const int height = 20 + ROW * static_cast<int>(RewardItems::ITEMS.size() + 1);
    ui::UiTree tree({static_cast<float>(WIDTH), static_cast<float>(height)});
    ui::Control& root = tree.root();
    float y = 12;
    for (const RewardItems::Item& item : RewardItems::ITEMS) {
        RewardItems::icon(kit, root, Rect2{12, y + 4, 40, 40}, item.key);
        RewardItems::card(kit, root, Rect2{64, y, 170, 48}, item.key, 12);
        RewardItems::card(kit, root, Rect2{246, y, 262, 48}, item.key, 1234567, true, true);
        y += ROW;
    }
    RewardItems::icon(kit, root, Rect2{12, y + 4, 40, 40}, "DR03");
    RewardItems::card(kit, root, Rect2{64, y, 170, 48}, "DR03", 1);
    RewardItems::card(kit, root, Rect2{246, y, 262, 48}, "DR07", 1, false, true);

    OffscreenCanvas offscreen(WIDTH, height);
    if (!offscreen.valid()) return 1;
    offscreen.begin(Color::from_hex("#18222E"));
    tree.update_layout();
    tree.draw(offscreen.canvas());
    if (!save_png(offscreen.finish(), argv[1])) return 1;
    return 0;
}
