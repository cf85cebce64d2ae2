// Draws every bag item as the screens show it (an icon, a card, a wide payout card) and a drone's
// card into one PNG, to check the item catalogue by eye. The kit here is a plain one: an armoured
// panel is a rounded flat panel, a label uses the game font.
//   tool_item_cards OUT.png

#include <cstdio>

#include "picture_tool.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/reward_items.h"
#include "services/runtime_diagnostics.h"
#include "services/ui_kit.h"

using namespace tolvane;

namespace {

class SheetKit final : public UiKit {
  public:
    SheetKit(FlightData& data, const ContentFiles& files) : data_(data), files_(files) {}

    ui::Control& _icon(ui::Control& parent, std::string_view asset_id, const Rect2& rect,
                       Color tint) override {
        auto& view = parent.add<ui::TextureRect>();
        view.mouse_filter = ui::MouseFilter::ignore;
        view.set_ignore_texture_size(true);
        view.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
        view.set_rect(rect);
        view.set_self_modulate(tint);
        if (TextureRef texture = data_.ui_texture(asset_id)) view.set_texture(std::move(texture));
        return view;
    }
    ui::Control& _panel(ui::Control& parent, const Rect2& rect, Color fill, Color border) override {
        auto& panel = parent.add<ui::Panel>();
        panel.set_rect(rect);
        panel.set_style(ui::PanelStyle::flat(fill, border, 2.0f, 6.0f));
        return panel;
    }
    ui::Label& _text(ui::Control& parent, std::string_view source, const Rect2& rect, int size, Color color,
                     ui::HAlign align, bool) override {
        auto& label = parent.add<ui::Label>(std::string(source));
        label.set_rect(rect);
        label.set_font(data_.ui_font());
        label.set_font_size(size);
        label.set_font_color(color);
        label.set_h_align(align);
        label.set_v_align(ui::VAlign::center);
        label.mouse_filter = ui::MouseFilter::ignore;
        return label;
    }
    const FlightData& data() const override { return data_; }
    TextureRef packaged_image(std::string_view path) override {
        auto image = files_.load_image(path);
        return image ? make_texture(std::move(*image), std::string(path)) : nullptr;
    }

  private:
    FlightData& data_;
    const ContentFiles& files_;
};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv); status != 0) return status;
    Log log;
    const ContentFiles files(TOLVANE_CONTENT_DIR);
    RuntimeDiagnostics diagnostics;
    FlightData data(files, log, diagnostics);
    SheetKit kit(data, files);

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
