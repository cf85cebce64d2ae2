/*
 * Lays the prologue's instructions over the running flight: a card with one button, captions, a
 * dimmed screen with holes, and an animated hand. The kind given at construction picks what
 * build() creates. For the kinds that follow moving things, process() then repeats the layout each
 * frame, and the layout leaves its results in mask_bounds, frames_, drag_zone and guide_center for
 * draw() to paint. Everything is computed in the view's own coordinates, so canvas positions pass
 * through to_local first. Cards and captions are held by weak references and looked up again at
 * each use.
 */
#include "story/prologue_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "services/game_locale.h"
#include "services/services.h"
#include "shell/main.h"
#include "story/prologue.h"

namespace tolvane {

namespace {

constexpr Color CAPTION_FILL = Color::rgba8(0x12, 0x25, 0x38);
constexpr Color CAPTION_EDGE = Color::rgba8(0x31, 0x57, 0x6A);
constexpr Color MASK = Color(0.0f, 0.0f, 0.0f, 0.5f);
constexpr Color OUTLINE_UNDER = Color::rgba8(0x08, 0x15, 0x22);
constexpr Color OUTLINE_OVER = Color::rgba8(0xA6, 0xED, 0xFD);
constexpr Color HAND_FILL = Color::rgba8(0x14, 0x2B, 0x3D);
constexpr Color HAND_LIGHT = Color::rgba8(0xC9, 0xF5, 0xFF);
constexpr Color ARROW_DIM = Color::rgba8(0x6B, 0xA8, 0xBF);
// Up, right, down, left.
constexpr std::array<Vec2, 4> DIRECTIONS = {{{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}}};

// Each panel is centred across a width of 360 (56 + 248 + 56). The layout keeps the x of the first
// two and replaces their y; the return panel stays where it is given.
constexpr Rect2 HUD_PANEL{56, 257, 248, 126};
constexpr Rect2 CARRIER_PANEL{32, 350, 296, 188};
constexpr Rect2 RETURN_PANEL{22, 198, 316, 244};

// A clamp that prefers the lower bound when the range is empty (a safe area too small for the
// panel keeps the panel's top in view).
float clamp_low(float value, float low, float high) {
    return std::max(low, std::min(value, high));
}

// The size grows by twice the amount so the centre stays put: 4 adds 4 on every side and 8 to each
// dimension.
Rect2 grown(const Rect2& r, float by) {
    return {r.position - Vec2{by, by}, r.size + Vec2{2.0f * by, 2.0f * by}};
}

float bottom(const Rect2& r) {
    return r.position.y + r.size.y;
}

bool has_area(const Rect2& r) {
    return r.size.x > 0.0f && r.size.y > 0.0f;
}

}  // namespace

PrologueView::PrologueView(Main& host, std::string kind) : host_(host), kind_(std::move(kind)) {
    mouse_filter = ui::MouseFilter::ignore;
}

// Null when the kind has no card, before build(), and once the card is gone or disposed. The
// pointer owns nothing, so callers test it and use it at once rather than keep it.
ui::Control* PrologueView::card() const {
    auto shown = card_.lock();
    return shown && !shown->is_disposed() ? shown.get() : nullptr;
}

// Vanished captions are skipped, so an index into this list need not match the same index in
// captions_.
std::vector<ui::Control*> PrologueView::captions() const {
    std::vector<ui::Control*> out;
    for (const auto& weak : captions_)
        if (auto caption = weak.lock(); caption && !caption->is_disposed()) out.push_back(caption.get());
    return out;
}

// The box starts at the origin and gets its place from place_caption(). The order of the calls
// matters, because the layout finds captions by their index in captions_.
ui::Control& PrologueView::add_caption(std::string_view text, float width) {
    auto& box = add<ui::Panel>(host_._skin(CAPTION_FILL, CAPTION_EDGE, 5.0f, 1.0f));
    box.mouse_filter = ui::MouseFilter::ignore;
    box.set_rect(Rect2(0.0f, 0.0f, width, CAPTION_HEIGHT));
    host_._text(box, text, Rect2(0.0f, 0.0f, width, CAPTION_HEIGHT), 14, Main::TEXT, ui::HAlign::center);
    captions_.push_back(box.weak());
    return box;
}

// Meant to run once per view, since a second call would add another set of controls and captions.
// The kinds exclude each other, so the action is moved into one button at most; the drag lesson
// has no button and drops it.
void PrologueView::build(std::function<void()> action) {
    fill_parent();
    ui::Button* button = nullptr;
    if (kind_ == "hud") {
        ui::Control& panel = host_._panel(*this, HUD_PANEL);
        card_ = panel.weak();
        host_._text(panel, "驾驶舱说明", Rect2(12, 13, 224, 34), 23, Main::TEXT, ui::HAlign::center);
        button = &host_._button(panel, "OK", Rect2(16, 63, 216, 47), std::move(action), true, 17);
        button->set_name("PrologueConfirm");
        // Wave, score, health: layout_hud() pairs its frames with the captions in this same order.
        for (const std::string_view caption : {"当前波次", "战斗积分", "机体生命"})
            add_caption(caption, HUD_CAPTION_WIDTH);
    } else if (kind_ == "drag") {
        add_caption("在框内拖动以移动战机", DRAG_CAPTION_WIDTH);
    } else if (kind_ == "carrier") {
        ui::Control& panel = host_._panel(*this, CARRIER_PANEL, Main::CARD, Main::ACCENT);
        card_ = panel.weak();
        host_._text(panel, "航母来袭", Rect2(18, 12, 260, 32), 23, Main::TEXT, ui::HAlign::center);
        ui::Label& detail = host_._text(panel, "航母会从两侧放出小型战机。留意子机的火力。",
                                        Rect2(17, 48, 262, 68), 15, Main::MUTED, ui::HAlign::center, true);
        detail.set_max_lines_visible(3);
        button = &host_._button(panel, "OK", Rect2(16, 127, 264, 46), std::move(action), true, 17);
        button->set_name("PrologueConfirm");
    } else if (kind_ == "return") {
        ui::Control& panel = host_._panel(*this, RETURN_PANEL, Main::CARD, Main::RED);
        card_ = panel.weak();
        host_._text(panel, "机体受损，紧急返航！", Rect2(16, 17, 284, 62), 24, Main::RED, ui::HAlign::center,
                    true);
        host_._text(panel, "升级装备，迎击敌人，保卫地球。", Rect2(16, 85, 284, 48), 16, Main::TEXT,
                    ui::HAlign::center, true);
        button = &host_._button(panel, "紧急返航", Rect2(16, 150, 284, 49), std::move(action), true, 17);
        button->set_name("PrologueReturn");
        // Empty until show_save_error() fills it, through the weak reference kept in error_.
        ui::Label& error =
            host_._text(panel, "", Rect2(12, 203, 292, 29), 13, Main::RED, ui::HAlign::center, true);
        error.set_name("PrologueSaveError");
        error_ = error.weak();
    }
    // Without a touch screen the dialog answers Enter or Space at once.
    if (button && !host_.services.platform.host.is_mobile()) {
        if (button->focus_mode() == ui::FocusMode::none) button->set_focus_mode(ui::FocusMode::all);
        button->grab_focus();
    }
    // The return card follows nothing that moves, so it is laid out once below and gets no frame
    // updates.
    set_process(kind_ == "hud" || kind_ == "drag" || kind_ == "carrier");
    layout_now();
}

void PrologueView::show_save_error() {
    // For the other kinds error_ was never set: lock() gives null, the cast of null is null, and
    // the call does nothing.
    auto* line = dynamic_cast<ui::Label*>(error_.lock().get());
    if (!line) return;
    line->set_text(host_.services.locale->text(SAVE_ERROR));
}

// The edges belong to the zone. The test uses the zone of the latest layout, which is already in
// local coordinates, so the point has to be converted first.
bool PrologueView::accepts_drag_at(Vec2 canvas_point) const {
    if (kind_ != "drag" || is_disposed()) return false;
    const Vec2 p = to_local(canvas_point);
    return p.x >= drag_zone.position.x && p.y >= drag_zone.position.y && p.x <= drag_zone.end().x &&
           p.y <= drag_zone.end().y;
}

// The elapsed seconds drive the hand's animation. The layout is redone each frame because the
// aircraft, its health bar and the carrier can move under the overlay.
void PrologueView::process(double delta_seconds) {
    elapsed += delta_seconds;
    layout_now();
}

// Both corners are converted and then sorted, so the result has no negative size even if the
// transform flips an axis.
Rect2 PrologueView::local_rect(const Rect2& canvas_rect) const {
    const Vec2 a = to_local(canvas_rect.position);
    const Vec2 b = to_local(canvas_rect.end());
    const Vec2 low{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 high{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {low, high - low};
}

Rect2 PrologueView::safe_area() const {
    return local_rect(host_.safe_bounds);
}

// Centres the caption on centre_x but keeps it 8 units inside a width of 360. A caption 100 wide
// centred at 20 would start at -30 and is moved to 8; its largest x is 252. The y is the wished
// top edge, kept 6 units inside the safe area.
void PrologueView::place_caption(std::size_t index, float centre_x, float y, const Rect2& safe) {
    if (index >= captions_.size()) return;
    auto caption = captions_[index].lock();
    if (!caption) return;
    const float w = caption->width();
    const float x = clamp_low(centre_x - w * 0.5f, 8.0f, 352.0f - w);
    const float top = clamp_low(y, safe.position.y + 6.0f, bottom(safe) - CAPTION_HEIGHT - 6.0f);
    caption->set_position({x, top});
}

// The hud, drag and carrier layouts dereference host_.flight(), so a flight must exist while one
// of these views is in the tree. Outside the tree nothing is placed.
void PrologueView::layout_now() {
    if (!is_inside_tree()) return;
    mask_bounds = local_rect(host_.visible_bounds);
    const Rect2 safe = safe_area();
    if (kind_ == "hud") layout_hud(safe);
    if (kind_ == "drag") layout_drag(safe);
    if (kind_ == "carrier") layout_carrier(safe);
    queue_redraw();
}

void PrologueView::layout_hud(const Rect2& safe) {
    const Flight& flight = *host_.flight();
    const Rect2 health = local_rect(flight.player_health_rect());
    // Reports false and leaves the output alone when the label is gone, so the matching frame is
    // not built and its caption is hidden.
    const auto label_rect = [this](const std::weak_ptr<ui::Control>& weak, Rect2& out) {
        auto label = weak.lock();
        if (!label || label->is_disposed()) return false;
        out = local_rect(label->screen_rect());
        return true;
    };
    Rect2 wave, progress, score;
    const bool has_wave = label_rect(host_.hud_wave, wave) && label_rect(host_.hud_progress, progress);
    const bool has_score = label_rect(host_.hud_score, score);
    frames_.clear();
    Rect2 wave_frame, score_frame;
    if (has_wave) {
        // The width is fixed, not the label's own, and the height runs from the top of the wave
        // label to the bottom of the progress label. With the margin the frame is 110 wide.
        wave_frame = grown(Rect2(wave.position, {102.0f, bottom(progress) - wave.position.y}), 4.0f);
        frames_.push_back(wave_frame);
    }
    if (has_score) {
        const Vec2 size{80.0f, score.size.y};
        score_frame = grown(Rect2(score.center() - size * 0.5f, size), 4.0f);
        frames_.push_back(score_frame);
    }
    const Rect2 health_frame = grown(health, 6.0f);
    frames_.push_back(health_frame);

    // Below its frame, or above it when it would leave the safe area at the bottom.
    const auto caption_y = [&safe](const Rect2& frame, float below) {
        return below + CAPTION_HEIGHT > bottom(safe) ? frame.position.y - 29.0f : below;
    };
    // The two upper captions share one row, 5 units under the lower of their frames: bottoms at 70
    // and 58 put both at 75. A missing frame counts as 0 and does not push the row down.
    const float top_row =
        std::max(has_wave ? bottom(wave_frame) : 0.0f, has_score ? bottom(score_frame) : 0.0f) + 5.0f;
    const std::array<std::pair<bool, Rect2>, 3> placed = {
        {{has_wave, wave_frame}, {has_score, score_frame}, {true, health_frame}}};
    for (std::size_t i = 0; i < placed.size() && i < captions_.size(); ++i) {
        auto caption = captions_[i].lock();
        if (!caption) continue;
        // Set on every layout, so a caption hidden for a missing label returns when the label
        // does.
        caption->set_visible(placed[i].first);
        if (!placed[i].first) continue;
        const Rect2& frame = placed[i].second;
        const float below = i < 2 ? top_row : bottom(frame) + 5.0f;
        place_caption(i, frame.center().x, caption_y(frame, below), safe);
    }

    // The panel keeps clear of a health bar near the middle of the screen.
    if (ui::Control* panel = card()) {
        const float centre = safe.center().y;
        // 63 is half the panel's height, which centres it. With the centre at 320 and a bar from
        // 294 to 306, the panel moves to 350, leaving room for the health caption between them. A
        // bar from 354 to 366 sends it up to 200, so it ends at 326.
        float y = centre - 63.0f;
        if (std::fabs(health.center().y - centre) <= 102.0f)
            y = health.center().y <= centre ? bottom(health) + 44.0f : health.position.y - 154.0f;
        y = clamp_low(y, safe.position.y + 104.0f, bottom(safe) - HUD_PANEL.size.y - 16.0f);
        panel->set_position({HUD_PANEL.position.x, y});
    }
}

void PrologueView::layout_drag(const Rect2& safe) {
    const Flight& flight = *host_.flight();
    const Prologue* prologue = host_._flight_prologue();
    const Rect2 health = local_rect(flight.player_health_rect());
    const Vec2 aircraft = to_local(flight.player);
    const Vec2 origin = to_local(prologue ? prologue->drag_origin : flight.player);
    // Taking 16 off the safe area leaves the 8 units on each side that the clamps below ask for.
    const Vec2 size{std::min(DRAG_ZONE_SIZE.x, safe.size.x - 16.0f),
                    std::min(DRAG_ZONE_SIZE.y, safe.size.y - 16.0f)};
    // The zone starts under the health bar as it would sit with the aircraft at the origin.
    const float top = bottom(health) + origin.y - aircraft.y + 8.0f;
    const float left =
        clamp_low(origin.x - size.x * 0.5f, safe.position.x + 8.0f, safe.end().x - size.x - 8.0f);
    drag_zone = Rect2({left, clamp_low(top, safe.position.y + 8.0f, bottom(safe) - size.y - 8.0f)}, size);
    frames_ = {drag_zone};
    guide_center = {drag_zone.center().x, drag_zone.position.y + 48.0f};
    place_caption(0, drag_zone.center().x, bottom(drag_zone) - 30.0f, safe);
}

void PrologueView::layout_carrier(const Rect2& safe) {
    const Flight& flight = *host_.flight();
    const Prologue* prologue = host_._flight_prologue();
    frames_.clear();
    float panel_y = 332.0f;
    if (prologue && prologue->carrier) {
        const Rect2 frame = local_rect(
            flight._enemy_rect(*prologue->carrier, 7.0, flight._enemy_display_scale(*prologue->carrier)));
        frames_.push_back(frame);
        // The panel stays at 332 or lower, and 28 units clear of the carrier: a frame ending at
        // 330 moves it to 358. The clamp to the safe area comes last and wins over that distance.
        panel_y = std::max(panel_y, bottom(frame) + 28.0f);
    }
    if (ui::Control* panel = card()) {
        panel_y = clamp_low(panel_y, safe.position.y + 80.0f, bottom(safe) - CARRIER_PANEL.size.y - 18.0f);
        panel->set_position({CARRIER_PANEL.position.x, panel_y});
    }
}

// Cuts each frame in turn out of the pieces left so far, so overlapping frames work as well. The
// pieces never overlap, which matters because the mask is half transparent and would look darker
// where drawn twice. A 50 x 40 frame at (100, 200) in a 360 x 640 view leaves 360 x 200 above, 360
// x 400 below, 100 x 40 left and 210 x 40 right.
std::vector<Rect2> PrologueView::mask_pieces(const Rect2& visible, std::span<const Rect2> frames) {
    std::vector<Rect2> pieces;
    if (has_area(visible)) pieces.push_back(visible);
    for (const Rect2& frame : frames) {
        std::vector<Rect2> next;
        for (const Rect2& r : pieces) {
            const float x0 = std::max(r.position.x, frame.position.x);
            const float y0 = std::max(r.position.y, frame.position.y);
            const float x1 = std::min(r.end().x, frame.end().x);
            const float y1 = std::min(r.end().y, frame.end().y);
            // A frame that misses the piece or only touches its edge removes nothing, so the piece
            // is kept whole.
            if (x1 <= x0 || y1 <= y0) {
                next.push_back(r);
                continue;
            }
            const std::array<Rect2, 4> parts = {{
                {r.position.x, r.position.y, r.size.x, y0 - r.position.y},  // above
                {r.position.x, y1, r.size.x, r.end().y - y1},               // below
                {r.position.x, y0, x0 - r.position.x, y1 - y0},             // left
                {x1, y0, r.end().x - x1, y1 - y0},                          // right
            }};
            for (const Rect2& part : parts)
                if (has_area(part)) next.push_back(part);
        }
        pieces = std::move(next);
    }
    return pieces;
}

// The whole part of the turns picks the direction, the fraction swings the hand from 2 units out
// to 7 and back. At 5.5 turns the direction is 1, right, and the offset is 7. In quiet mode all
// four arrows are lit and the swing is skipped. Negative time counts as 0, as a negative remainder
// would index outside the arrays.
PrologueView::HandPose PrologueView::hand_pose(double elapsed, bool quiet) {
    HandPose pose;
    const double turns = std::max(0.0, elapsed) * HAND_RATE;
    pose.active = static_cast<int>(static_cast<std::int64_t>(std::floor(turns)) % 4);
    if (quiet) {
        pose.lit.fill(true);
        return pose;
    }
    const double f = turns - std::floor(turns);
    pose.offset = DIRECTIONS[pose.active] * static_cast<float>(2.0 + 5.0 * std::sin(std::numbers::pi * f));
    pose.lit[pose.active] = true;
    return pose;
}

// Gaps are as long as dashes and the last dash is cut at the end: length 10 with dash 4 gives 0 to
// 4 and 8 to 10. The early return prevents a division by zero length and a loop that would never
// advance.
std::vector<std::array<Vec2, 2>> PrologueView::dashes(Vec2 from, Vec2 to, float dash) {
    std::vector<std::array<Vec2, 2>> out;
    const Vec2 along = to - from;
    const float length = std::sqrt(along.length_squared());
    if (length <= 0.0f || dash <= 0.0f) return out;
    const Vec2 unit = along / length;
    for (float at = 0.0f; at < length; at += 2.0f * dash)
        out.push_back({from + unit * at, from + unit * std::min(length, at + dash)});
    return out;
}

void PrologueView::draw(Canvas& canvas) {
    ui::Control::draw(canvas);
    // The carrier's frame gets an outline but no mask from here.
    if (kind_ == "hud" || kind_ == "drag")
        for (const Rect2& piece : mask_pieces(mask_bounds, frames_)) canvas.draw_rect(piece, MASK);

    for (const Rect2& frame : frames_) {
        const Vec2 a = frame.position, c = frame.end();
        const std::array<std::array<Vec2, 2>, 4> edges = {
            {{a, Vec2{c.x, a.y}}, {Vec2{c.x, a.y}, c}, {c, Vec2{a.x, c.y}}, {Vec2{a.x, c.y}, a}}};
        // The wide dark stroke goes round all four edges before the narrow light one, so no dark
        // dash covers a light one at a corner.
        for (const auto& [colour, width] : {std::pair{OUTLINE_UNDER, 3.6f}, std::pair{OUTLINE_OVER, 1.45f}})
            for (const auto& edge : edges)
                for (const auto& dash : dashes(edge[0], edge[1]))
                    canvas.draw_line(dash[0], dash[1], colour, width);
    }

    if (kind_ != "drag") return;
    const HandPose pose = hand_pose(elapsed, host_.flight()->reduced_effects);
    std::array<Vec2, HAND.size()> hand{};
    // The swing moves the hand alone; the arrows below are placed from guide_center and stay
    // still.
    for (std::size_t i = 0; i < HAND.size(); ++i) hand[i] = guide_center + pose.offset + HAND[i];
    const Color fill[] = {HAND_FILL};
    const Color light[] = {HAND_LIGHT};
    canvas.draw_polygon(std::span<const Vec2>(hand.data(), hand.size() - 1), fill);
    canvas.draw_polyline(hand, light, 1.7f);
    for (std::size_t d = 0; d < DIRECTIONS.size(); ++d) {
        const Vec2 dir = DIRECTIONS[d];
        // The direction turned by a quarter, which spreads the arrowhead: for up, the two ends lie
        // 7 units below the tip and 4.5 to either side.
        const Vec2 side{dir.y, -dir.x};
        const Vec2 tip = guide_center + dir * ARROW_REACH;
        const Color colour[] = {pose.lit[d] ? HAND_LIGHT : ARROW_DIM};
        const std::array<Vec2, 3> head = {tip - dir * 7.0f + side * 4.5f, tip,
                                          tip - dir * 7.0f - side * 4.5f};
        canvas.draw_polyline(head, colour, 1.65f);
        canvas.draw_line(tip - dir * 12.0f, tip, colour[0], 1.2f);
    }
}

}  // namespace tolvane
