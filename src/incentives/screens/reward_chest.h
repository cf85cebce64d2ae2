#pragma once
// The reward chest: the overlay that confirms a claim. A mechanical crate arrives in its bay and
// breathes until the player opens it with "开启" (only then does the claim run) or puts it off
// with "稍后". Opening charges, unlocks and lifts the crate's lid under a spreading screen light,
// then the panel turns into a receipt of payout cards; "收下" folds the receipt away and flies each
// item along a golden trail to its counter in the page header or to the bag, which count it in.
// A chest given a result at the start opens directly as that receipt (plays already granted).
// Everything runs on the chest's own clock, advanced by the frame; with reduced effects nothing
// animates: the receipt shows at once and "收下" closes at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"
#include "services/ui_kit.h"

namespace tolvane {

class Main;
class RandomSource;

class RewardChest final : public ui::Control {
  public:
    enum class Stage { READY, OPENING, UNAVAILABLE, COMPLETE, COLLECTING };

    // The crate's resting place in the bay.
    static constexpr Vec2 CRATE_REST{31.0f, -3.0f};
    static constexpr float CRATE_SIDE = 216.0f;
    // The top and row pitch of the receipt's cards.
    static constexpr float RECEIPT_TOP = 154.0f;
    static constexpr float RECEIPT_STEP = 55.0f;
    // The two halves of a counter's arrival flash.
    static constexpr double ARRIVAL_RISE = 0.09;
    static constexpr double ARRIVAL_SETTLE = 0.24;
    // The steps of the opening, in seconds from "开启".
    static constexpr double ENERGIZE = 0.56;
    static constexpr double PAUSE = 0.07;
    static constexpr double CRACK = 0.2;
    static constexpr double OPEN = 0.48;
    static constexpr double SETTLE = 0.56;
    static constexpr double OPENING_SECONDS = ENERGIZE + PAUSE + CRACK + OPEN + SETTLE;
    // A flight along its trail.
    static constexpr double FLIGHT_SECONDS = 0.66;
    // The opening atlas: 33 frames of 256 px, seven to a row at a pitch of 260 px.
    static constexpr int ATLAS_FRAMES = 33;
    static constexpr int ATLAS_COLUMNS = 7;
    static constexpr int ATLAS_FRAME = 256;
    static constexpr int ATLAS_PITCH = 260;
    static constexpr int ATLAS_MARGIN = 2;
    static constexpr const char* ATLAS = "assets/incentives/BX_MONTHLY_open_atlas.png";

    RewardChest();
    ~RewardChest() override;

    Main* host = nullptr;
    std::string title;
    Color accent = UiKit::ACCENT;
    // Performs the claim and returns its result record (`ok`, `message`, `items`, `detail`).
    std::function<Json()> commit;
    // Called with the result record after the chest closed with a result.
    std::function<void(const Json&)> on_close;
    std::weak_ptr<ui::Control> backpack;
    ResourceLabels resource_amounts;
    // Empty until the claim ran; a result given at the start opens the chest as a receipt.
    Json result;
    Stage state = Stage::READY;
    // Reduced effects, read once when the chest is built.
    bool quiet = false;

    // Builds the panel once the fields are set.
    void build();
    // "开启": runs the claim, only in READY.
    void open_chest();
    // The close request ("稍后", "收下"/"返回", back): ignored while opening or collecting; after
    // the reveal it collects; otherwise it closes without claiming.
    void dismiss();
    bool dismissed() const { return dismissed_; }
    bool claimed() const { return claimed_; }

    // ---- the look at a moment, for drawing and for tests
    struct OpeningLook {
        double frame = 0.0;     // the atlas frame shown
        double emblem = 0.0;    // the emblem light's progress
        double charge = 0.68;   // the charge level
        double strength = 0.0;  // the screen light's brightness
        double spread = 0.0;    // how far the screen light has spread
        bool lid_lifted = false;
    };
    // The opening `seconds` after "开启" was accepted.
    static OpeningLook opening_at(double seconds);
    // The atlas frame of a frame index: clamped whole frames.
    static int atlas_frame(double frame);
    static PixelRect atlas_region(int frame);
    // The close button's top and the receipt's height for a receipt of `keys` rows.
    static float close_button_y(int keys);
    static float receipt_height(int keys);
    // The arc height and the start delay of the n-th received item's flight.
    static float flight_lift(Vec2 origin, Vec2 destination, int n);
    static double flight_delay(int n);

    double charge() const { return charge_; }
    double frame_shown() const { return frame_; }
    // The whole atlas frame drawn now, and its region (invalid without the atlas).
    int atlas_shown() const { return atlas_shown_; }
    const TextureRegion& atlas_drawn() const { return atlas_region_; }
    double screen_strength() const { return strength_; }
    double screen_spread() const { return spread_; }
    double emblem_light() const { return emblem_; }
    // Seconds from "收下" until the chest closes by itself (set when collecting starts).
    double close_after() const { return close_after_; }
    // The receipt's keys in order and, for each, whether it flies and where.
    struct Flight {
        std::string key;
        std::int64_t amount = 0;
        int index = 0;
        std::weak_ptr<ui::Control> source;  // the payout card's icon
        std::weak_ptr<ui::Control> target;  // the counter's icon
        std::weak_ptr<ui::Control> label;   // the header amount label, when there is one
        std::weak_ptr<ui::Control> trail;
        Vec2 origin;
        Vec2 destination;
        float lift = 0.0f;
        double delay = 0.0;
        bool arrived = false;
    };
    const std::vector<Flight>& flights() const { return flights_; }

    void process(double delta_seconds) override;

  protected:
    void exiting_tree() override;

  private:
    enum class Phase { still, arriving, breathing, opening, unfolding_panel, unfolding_cards, collecting };

    void build_bay(ui::Control& content);
    void build_effects();
    void gild(ui::Button& button, const char* glow_name);
    void show_refusal();
    void reveal();
    void lay_receipt(double r);
    void show_cards();
    void complete();
    void collect();
    void start_flights();
    void arrive(Flight& flight);
    void finish();
    void release_screen();
    void step_arrival(double t);
    void step_opening(double t);
    void step_cards(double t);
    void step_collecting(double t);
    void shake(double p);
    void set_status(const std::string& text, Color tint);
    void draw_bay_lights(Canvas& canvas) const;
    void show_frame(double frame);
    void draw_crate_frame(Canvas& canvas) const;
    void draw_crate(Canvas& canvas) const;
    void draw_screen_light(Canvas& canvas) const;
    const TextureRef& bloom() const;

    bool dismissed_ = false;
    bool claimed_ = false;
    bool receipt_mode_ = false;
    Phase phase_ = Phase::still;
    double phase_time_ = 0.0;
    double charge_ = 0.68;
    double frame_ = 0.0;
    double strength_ = 0.0;
    double spread_ = 0.0;
    double emblem_ = 0.0;
    bool lid_lifted_ = false;
    bool effects_ = false;
    int shake_step_ = -1;
    int status_step_ = 0;
    int atlas_shown_ = -1;
    double close_after_ = 0.0;
    // While the flights end, a press on the page closes the chest and goes on to the page.
    std::uint64_t press_hook_ = 0;
    std::int64_t bag_shown_ = 0;
    std::int64_t bag_total_ = 0;
    std::vector<Flight> flights_;
    std::vector<std::weak_ptr<ui::Control>> cards_;
    std::unique_ptr<RandomSource> shake_random_;
    mutable TextureRef bloom_;
    TextureRef atlas_;
    TextureRegion atlas_region_;

    std::weak_ptr<ui::Control> content_;
    std::weak_ptr<ui::Control> shell_;
    std::weak_ptr<ui::Control> status_;
    std::weak_ptr<ui::Control> bay_;
    std::weak_ptr<ui::Control> crate_;
    std::weak_ptr<ui::Control> screen_light_;
    std::weak_ptr<ui::Control> fold_line_;
    std::weak_ptr<ui::Control> open_;
    std::weak_ptr<ui::Control> defer_;
    std::weak_ptr<ui::Control> close_;
};

}  // namespace tolvane
