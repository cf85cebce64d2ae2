/*
 * Checks how rewards become text, icons and cards: short and full amounts, the picture for an
 * item, and the labels and colours of a card. Everything is drawn through PlainKit, a UiKit that
 * puts bare controls under the given parent and records asset ids and panel colours. A test calls
 * RewardItems::icon or RewardItems::card, then inspects the returned control tree and the kit's
 * records. Names and pictures come from the packaged game data, so the expectations depend on it.
 */
#include "services/reward_items.h"

#include <gtest/gtest.h>

#include "../packaged_data_test.h"
#include "incentives/die.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"
#include "services/ui_kit.h"

namespace tolvane {
namespace {

// The kit as the screens see it, built from plain controls; it remembers which assets it showed
// and the colours of its panels. The builders the item cards never call make plain controls.
class PlainKit final : public UiKit {
  public:
    // Both arguments are kept as references and must outlive the kit.
    explicit PlainKit(const FlightData& data, const ContentFiles& files) : data_(data), files_(files) {}

    ui::Control& _icon(ui::Control& parent, std::string_view asset_id, const Rect2& rect, Color,
                       TextureRef) override {
        // The id goes into the record and into the control's name, so a test can check the order
        // of calls or look up one picture in the tree.
        icons.emplace_back(asset_id);
        auto& view = parent.add<ui::TextureRect>();
        view.set_rect(rect);
        view.set_name("Asset_" + std::string(asset_id));
        return view;
    }
    ui::Control& _panel(ui::Control& parent, const Rect2& rect, Color fill, Color border, float) override {
        auto& panel = parent.add<ui::Panel>();
        panel.set_rect(rect);
        // Fill and border are pushed together, so equal indexes belong to the same panel and
        // back() is the panel drawn last.
        fills.push_back(fill);
        borders.push_back(border);
        return panel;
    }
    ui::Label& _text(ui::Control& parent, std::string_view source, const Rect2& rect, int size, Color color,
                     ui::HAlign align, bool) override {
        auto& label = parent.add<ui::Label>(std::string(source));
        label.set_rect(rect);
        label.set_font_size(size);
        label.set_font_color(color);
        label.set_h_align(align);
        return label;
    }
    // The callback is dropped, so pressing such a button does nothing.
    ui::Button& _button(ui::Control& parent, std::string_view title, const Rect2& rect, std::function<void()>,
                        bool, int) override {
        auto& button = parent.add<ui::Button>(std::string(title));
        button.set_rect(rect);
        return button;
    }
    ui::ColorRect& _rect(ui::Control& parent, const Rect2& rect, Color color, bool) override {
        auto& plain = parent.add<ui::ColorRect>(color);
        plain.set_rect(rect);
        return plain;
    }
    ui::PanelStyle _skin(Color color, Color border, float curve, float width) const override {
        // Width is passed ahead of curve, the reverse of this method's own order. Both are floats,
        // so a mix-up would still compile.
        return ui::PanelStyle::flat(color, border, width, curve);
    }
    void _font(ui::Control&, int, Color) override {}
    void _fit_localized_text(ui::Control&, std::string_view, float, int, std::string_view) override {}
    void _use_compact_copy(ui::Control&, std::string_view, std::string_view) override {}
    void _button_focus_feedback(ui::Button&) override {}
    void _tag(ui::Control&, std::string_view, const Rect2&, Color) override {}
    void _top(ui::Control&, std::string_view, std::string_view, std::function<void()>, float) override {}
    void _wallet(ui::Control&, float, float, bool) override {}
    ui::VBoxContainer& _scroller(ui::Control& base, float, float, bool, float, float) override {
        return base.add<ui::VBoxContainer>();
    }
    ui::Control& _list_row(ui::Control& list, float) override { return list.add<ui::Control>(); }
    void _station_armor(ui::Control&) override {}
    void _backdrop(std::string_view) override {}
    void _show_reward_chest(std::string_view, Color, std::function<Json()>, std::function<void(const Json&)>,
                            const ResourceLabels&, const Json&) override {}
    const FlightData& data() const override { return data_; }
    TextureRef packaged_image(std::string_view path) override {
        // An image that does not load gives a null texture and no error here, so the ticket test
        // checks valid() itself.
        auto image = files_.load_image(path);
        return image ? make_texture(std::move(*image), std::string(path)) : nullptr;
    }

    std::vector<std::string> icons;
    std::vector<Color> fills, borders;

  private:
    const FlightData& data_;
    const ContentFiles& files_;
};

class RewardItemsTest : public PackagedDataTest {
  protected:
    // This runs while the fixture is constructed, before SetUp, so the base class must have data_
    // and files_ ready by then.
    PlainKit kit{*data_, *files_};
    ui::Control root;
};

TEST_F(RewardItemsTest, CountTextShortensFromTenThousandOn) {
    const GameLocale locale(*files_, *log_);
    EXPECT_EQ(RewardItems::count_text(locale, 9999), "9999");
    EXPECT_EQ(RewardItems::count_text(locale, 0), "0");
    // Compared with the locale's own short form, so the test fixes the threshold of 10000 and not
    // the wording.
    EXPECT_EQ(RewardItems::count_text(locale, 10000), locale.compact_number(10000.0));
    EXPECT_EQ(RewardItems::count_text(locale, 123456789), locale.compact_number(123456789.0));
}

TEST_F(RewardItemsTest, IconPicksTheDieAnImageOrTheAssetIcon) {
    const Rect2 rect{4, 6, 40, 40};
    ui::Control& die = RewardItems::icon(kit, root, rect, "dice");
    EXPECT_EQ(die.rect().position, rect.position);
    // The icon lets the mouse through, so it does not take clicks meant for a control beneath it.
    EXPECT_EQ(die.mouse_filter, ui::MouseFilter::ignore);
    ASSERT_EQ(die.child_count(), 1);
    EXPECT_NE(dynamic_cast<Die*>(die.child(0)), nullptr);
    EXPECT_EQ(die.child(0)->size(), rect.size);

    ui::Control& ticket = RewardItems::icon(kit, root, rect, "spin_tickets");
    auto* image = dynamic_cast<ui::TextureRect*>(ticket.child(0));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->texture().valid()) << "the packaged ticket art loads";
    EXPECT_EQ(image->stretch(), ui::TextureRect::Stretch::keep_aspect_centered);

    RewardItems::icon(kit, root, rect, "energy_gems");
    RewardItems::icon(kit, root, rect, "DR01");
    // The whole list is compared: the die and the ticket were drawn without the kit's asset icon,
    // energy_gems uses the picture ITEM_SHARD, and the drone goes by its own id.
    EXPECT_EQ(kit.icons, (std::vector<std::string>{"ITEM_SHARD", "DR01"}));
}

TEST_F(RewardItemsTest, DroneCardShowsItsCatalogueNameAndHull) {
    ui::Control& card = RewardItems::card(kit, root, Rect2{0, 0, 150, 48}, "DR01", 1);
    EXPECT_EQ(card.name(), "RewardItem_DR01");
    ASSERT_NE(card.find("RewardItemIcon"), nullptr);
    EXPECT_NE(card.find("Asset_DR01"), nullptr);
    bool named = false;
    // Only direct children are searched, so the name label has to sit on the card itself.
    for (const auto& child : card.children())
        if (auto* label = dynamic_cast<ui::Label*>(child.get())) named |= label->text() == "蜂鸟僚机";
    EXPECT_TRUE(named);
    EXPECT_EQ(kit.fills.back(), UiKit::INK);
    // The border is the tint darkened by 55 %.
    EXPECT_NEAR(kit.borders.back().r, RewardItems::DRONE_TINT.r * 0.45f, 1e-5);
}

TEST_F(RewardItemsTest, AmountIsNeverShortened) {
    for (const bool horizontal : {false, true}) {
        ui::Control& card =
            RewardItems::card(kit, root, Rect2{0, 0, 276, 48}, "coins", 123456789, true, horizontal);
        auto* amount = card.find_as<ui::Label>("Amount");
        ASSERT_NE(amount, nullptr);
        // All digits stay in the text, where count_text would shorten the same number. If the
        // label is too narrow, the ellipsis shortens only what is drawn.
        EXPECT_EQ(amount->text(), "+123456789");
        EXPECT_TRUE(amount->ellipsis());
        EXPECT_EQ(amount->font_color(), RewardItems::item("coins")->tint);
        EXPECT_EQ(amount->h_align(), horizontal ? ui::HAlign::right : ui::HAlign::left);
    }
    // Without the flag that was true above, the amount has no plus sign.
    ui::Control& plain = RewardItems::card(kit, root, Rect2{0, 0, 150, 48}, "medkits", 3);
    EXPECT_EQ(plain.find_as<ui::Label>("Amount")->text(), "3");
}

}  // namespace
}  // namespace tolvane
