// The control tree: anchors and offsets, look-up by name, metadata, and drawing order, tint and
// clipping as the canvas receives them.

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"

namespace tolvane::ui {
namespace {

// Builds small control trees by hand, changes them, and compares rectangles, pointers and recorded
// draw commands with values worked out beforehand. Sizes that follow from a parent are read after
// update_layout(). A control removed with dispose() leaves the tree at once, yet its object lasts
// until the next frame(). Drawing goes into a RecordingCanvas, which keeps the commands in order,
// so order, tint and clip can be read back without a screen.
TEST(ControlTree, AnchorsAndOffsetsFollowTheParent) {
    UiTree tree({360, 640});
    auto& frame = tree.root().add<Control>();
    frame.set_rect({0, 0, 360, 640});
    // A list whose bottom edge keeps its distance to the bottom of the frame.
    auto& list = frame.add<Control>();
    list.set_rect({20, 94, 320, 504});
    // Moving the anchor keeps the rectangle and works the offset out anew: the bottom edge at 94 +
    // 504 = 598 lies 42 above 640, hence -42. At a height of 800 the edge goes to 758 and the list
    // grows to 664.
    list.set_anchor(side_bottom, 1.0f, false);
    EXPECT_EQ(list.offset(side_bottom), 94 + 504 - 640.0f);
    // A band anchored at the middle: its top lies at v x (H - 640).
    auto& band = frame.add<Control>();
    band.set_anchors(0, 0.5f, 0, 0.5f);
    // Offsets count from the middle, so at a height of 800 the edges are 400 - 320 = 80 and 400 +
    // 320 = 720: the band shifts but keeps its height of 640.
    band.set_offset(side_top, -320);
    band.set_offset(side_bottom, 320);
    band.set_offset(side_right, 360);
    auto& fill = frame.add<ColorRect>();
    fill.fill_parent();

    frame.set_size({360, 800});
    tree.update_layout();
    EXPECT_EQ(list.rect(), Rect2(20, 94, 320, 664));
    EXPECT_EQ(800 - list.rect().end().y, 42.0f);
    EXPECT_EQ(band.rect(), Rect2(0, 80, 360, 640));
    EXPECT_EQ(fill.size(), Vec2(360, 800));
    int resized = 0;
    // Connected after the layout at 800, so the count covers the change to 700 alone.
    fill.resized.connect([&] { ++resized; });
    frame.set_size({360, 700});
    tree.update_layout();
    EXPECT_EQ(resized, 1);
    // The screen resize reaches layer roots and what fills them.
    auto& shade = tree.layer(1).add<ColorRect>();
    shade.fill_parent();
    tree.set_screen_size({400, 900});
    tree.update_layout();
    EXPECT_EQ(shade.size(), Vec2(400, 900));
}

TEST(ControlTree, MinimumSizeWins) {
    UiTree tree;
    auto& box = tree.root().add<Control>();
    box.set_custom_minimum_size({50, 20});
    box.set_size({10, 10});
    EXPECT_EQ(box.size(), Vec2(50, 20));
}

TEST(ControlTree, FindByNameMetadataAndDispose) {
    UiTree tree;
    auto& page = tree.root().add<Control>();
    auto& cell = page.add<Control>();
    cell.set_name("Wallet_coins");
    auto& amount = cell.add<Label>("1200");
    amount.set_name("WalletAmount");
    EXPECT_EQ(page.find("WalletAmount"), &amount);
    // With false the search stops at direct children, and the label is a grandchild of the page.
    EXPECT_EQ(page.find("WalletAmount", false), nullptr);
    EXPECT_EQ(page.find_as<Label>("WalletAmount")->text(), "1200");
    EXPECT_EQ(page.find_as<Button>("WalletAmount"), nullptr);
    EXPECT_EQ(page.find("Missing"), nullptr);

    page.set_meta("top_inset", 54.0);
    page.set_meta("mechanical_entered", true);
    EXPECT_EQ(page.get_meta<double>("top_inset"), 54.0);
    EXPECT_TRUE(page.get_meta<bool>("mechanical_entered"));
    EXPECT_EQ(page.get_meta<double>("mechanical_entered", -1.0), -1.0);  // wrong type: the fallback
    EXPECT_EQ(page.get_meta<double>("absent"), 0.0);

    std::weak_ptr<Control> weak = page.weak();
    int exits = 0;
    // Listens on a grandchild, so the count shows that removing the page reaches the whole branch,
    // and does so once for two disposals.
    amount.tree_exiting.connect([&] { ++exits; });
    page.dispose();
    page.dispose();  // a second dispose changes nothing
    EXPECT_EQ(tree.root().child_count(), 0);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(amount.is_inside_tree());
    EXPECT_FALSE(weak.expired());
    // The frame releases the disposed page; the references to it and to its children must not be
    // used after this.
    tree.frame(0.016);
    EXPECT_TRUE(weak.expired());
}

TEST(ControlTree, DrawsInZOrderWithTintsAndClips) {
    UiTree tree;
    auto& page = tree.root().add<Control>();
    page.set_rect({10, 20, 100, 100});
    page.set_modulate(Color(1, 1, 1, 0.5f));
    page.clip_children = true;
    auto& back = page.add<ColorRect>(Color(1, 0, 0));
    back.set_rect({0, 0, 10, 10});
    // Added first but raised to z 1, so it must come after the later sibling at z 0.
    back.set_z_index(1);
    auto& front = page.add<ColorRect>(Color(0, 1, 0));
    front.set_rect({5, 5, 10, 10});
    front.set_self_modulate(Color(0.5f, 0.5f, 0.5f));
    auto& hidden = page.add<ColorRect>(Color(0, 0, 1));
    hidden.hide();
    int hook_calls = 0;
    front.on_draw = [&](Control&, Canvas& canvas) {
        ++hook_calls;
        canvas.draw_circle({0, 0}, 2, Color::white());
    };

    RecordingCanvas canvas;
    tree.draw(canvas);
    const auto& commands = canvas.commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(hook_calls, 1);
    // The green one (z 0) first with its own tint and the page's, then its hook, then the red one (z 1).
    EXPECT_EQ(commands[0].kind, RecordingCanvas::Kind::rect);
    // Tints multiply: green 1 x 0.5 from its own tint, alpha 1 x 0.5 from the page. The hook's
    // white circle gets the same factors.
    EXPECT_EQ(commands[0].colors[0], Color(0, 0.5f, 0, 0.5f));
    EXPECT_EQ(commands[0].points[0], Vec2(15, 25));
    EXPECT_EQ(commands[1].kind, RecordingCanvas::Kind::circle);
    EXPECT_EQ(commands[1].colors[0], Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(commands[2].colors[0], Color(1, 0, 0, 0.5f));
    for (const auto& c : commands) {
        ASSERT_TRUE(c.clip.has_value());
        EXPECT_EQ(*c.clip, Rect2(10, 20, 100, 100));
    }
    // Drawing has to hand the canvas back without the page's clip or tint, or they would leak into
    // whatever is drawn next.
    EXPECT_FALSE(canvas.clip().has_value());
    EXPECT_EQ(canvas.modulate(), Color::white());
}

TEST(ControlTree, TextureRectKeepsTheImageAspectCentred) {
    Image image(40, 20);
    auto texture = make_texture(std::move(image));
    TextureRect view;
    view.set_texture(texture);
    view.set_ignore_texture_size(true);
    view.set_size({25, 25});
    EXPECT_EQ(view.size(), Vec2(25, 25));
    // The scale is 25 / 40 = 0.625, so the height is 20 x 0.625 = 12.5 and the space left above is
    // (25 - 12.5) / 2 = 6.25.
    EXPECT_EQ(view.image_rect(), Rect2(0, 6.25f, 25, 12.5f));
    view.set_ignore_texture_size(false);
    EXPECT_EQ(view.combined_minimum_size(), Vec2(40, 20));
}

}  // namespace
}  // namespace tolvane::ui
