#pragma once
// The prologue's overlays over its flight, one view per moment: the cockpit explanation ("hud"),
// the drag guide ("drag"), the carrier notice ("carrier") and the return dialog ("return").
// The explanation and the guide darken the flight around the frames they point at; the guide
// also holds the only zone in which the first drag is accepted and draws a hand that shows the
// four ways to move. Every view but the return dialog follows the flight's layout every frame.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class Main;

class PrologueView final : public ui::Control {
  public:
    static constexpr std::string_view SAVE_ERROR = "存档保存失败，请重试";
    // The outline of the guide's hand around its centre; the last point closes it.
    static constexpr std::array<Vec2, 20> HAND = {{{-7, 10}, {-14, -2}, {-14, -5}, {-11, -7}, {-8, -6},
                                                   {-4, -2}, {-4, -18}, {-2, -21}, {1, -21},  {3, -18},
                                                   {3, -7},  {6, -9},   {9, -7},   {11, -8},  {14, -6},
                                                   {16, -2}, {15, 6},   {11, 13},  {-5, 13},  {-7, 10}}};
    static constexpr float CAPTION_HEIGHT = 24.0f;
    static constexpr float HUD_CAPTION_WIDTH = 104.0f;
    static constexpr float DRAG_CAPTION_WIDTH = 248.0f;
    static constexpr Vec2 DRAG_ZONE_SIZE{268.0f, 128.0f};
    // How fast the guide's hand turns to its next direction, in directions per second.
    static constexpr double HAND_RATE = 1.38;
    static constexpr float ARROW_REACH = 39.0f;

    // Where the hand is drawn and which arrows are lit at a moment of the guide.
    struct HandPose {
        int active = 0;  // up, right, down, left
        Vec2 offset;     // from the hand's centre
        std::array<bool, 4> lit{};
    };

    PrologueView(Main& host, std::string kind);

    const std::string& kind() const { return kind_; }
    // Builds the contents of the view's kind, every button running the action (the drag guide
    // has none), starts the per-frame layout of the views that follow the flight and lays out.
    void build(std::function<void()> action);
    // The return dialog's error line after the completion failed to save.
    void show_save_error();
    // Whether a canvas point lies in the drag guide's zone (never for other kinds).
    bool accepts_drag_at(Vec2 canvas_point) const;

    // Places the frames, captions and panel for the flight as it is now.
    void layout_now();
    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

    // The visible area cut into rectangles that avoid every frame, in cutting order.
    static std::vector<Rect2> mask_pieces(const Rect2& visible, std::span<const Rect2> frames);
    static HandPose hand_pose(double elapsed, bool quiet);
    // The dashes of 7 units along a segment, as (from, to) pairs.
    static std::vector<std::array<Vec2, 2>> dashes(Vec2 from, Vec2 to, float dash = 7.0f);

    // What the last layout found, in the view's coordinates.
    ui::Control* card() const;
    const std::vector<Rect2>& frames() const { return frames_; }
    std::vector<ui::Control*> captions() const;
    Rect2 mask_bounds;
    Rect2 drag_zone;
    Vec2 guide_center;
    double elapsed = 0.0;

  private:
    Rect2 local_rect(const Rect2& canvas_rect) const;
    Rect2 safe_area() const;
    ui::Control& add_caption(std::string_view text, float width);
    void place_caption(std::size_t index, float centre_x, float y, const Rect2& safe);
    void layout_hud(const Rect2& safe);
    void layout_drag(const Rect2& safe);
    void layout_carrier(const Rect2& safe);

    Main& host_;
    std::string kind_;
    std::weak_ptr<ui::Control> card_;
    std::vector<std::weak_ptr<ui::Control>> captions_;
    std::vector<Rect2> frames_;
    std::weak_ptr<ui::Control> error_;
};

}  // namespace tolvane
