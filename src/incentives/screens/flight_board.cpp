/*
 * Draws a looped board of 24 tiles with a die in the middle, and plays rolls on it. show_result
 * sets a resting state at once; animate_rolls instead flattens the rolls into a list of timed
 * phases, which process works through. Each phase goes through begin_phase, then apply_phase with
 * its progress, then end_phase, and these write the track step, die pose, lift and face that draw
 * reads. The page hears back through two callbacks, one per landed roll and one at the end. A
 * separate looping clock drives the glow and the current on the route.
 */
#include "incentives/screens/flight_board.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "incentives/incentives.h"
#include "incentives/screens/glow.h"
#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/ui/tween.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"

namespace tolvane {

namespace {

using pictogram::fill;
using pictogram::lightened;
using pictogram::stroke;

constexpr double PI = std::numbers::pi;
constexpr float PI_F = std::numbers::pi_v<float>;
constexpr int TILES = 24;

// The track step of a saved board position: its tile, whatever the number (the board is one loop
// of tiles, and a hand-edited position near the end of the range has no exact double).
double tile_step(std::int64_t position) {
    // The % operator keeps the sign of its left side, so a second wrap is needed: -1 gives -1,
    // then 23. A position of 50 gives 2.
    return static_cast<double>(((position % TILES) + TILES) % TILES);
}
// The route lane's corner radius and the handle that makes each corner a quarter circle.
constexpr float LANE_CORNER = 19.0f;
// About 10.5 units. It has to scale with the corner radius, or the corners stop being round.
constexpr float LANE_HANDLE = LANE_CORNER * 0.5523f;
constexpr float LANE_BAKE_INTERVAL = 2.5f;

constexpr Color RAIL_BED = Color::rgba8(0x14, 0x36, 0x5A);
constexpr Color RAIL_LINE = Color::rgba8(0x41, 0x83, 0xB0);
constexpr Color LANE_BED = Color::rgba8(0x21, 0x49, 0x63);
constexpr Color LANE_LINE = Color::rgba8(0x45, 0x81, 0xB3);
constexpr Color ARROW_REST = Color::rgba8(0x51, 0x93, 0xC4);
constexpr Color ARROW_LIT = Color::rgba8(0xD0, 0xFA, 0xFF);
constexpr Color ARROW_EDGE = Color::rgba8(0x68, 0xD6, 0xFF);
constexpr Color PLATFORM_FILL = Color::rgba8(0x11, 0x2A, 0x4B);
constexpr Color PLATFORM_EDGE = Color::rgba8(0x36, 0x63, 0x8D);
constexpr Color SHORT_RAIL_BED = Color::rgba8(0x15, 0x46, 0x6D);
constexpr Color SHORT_RAIL_LINE = Color::rgba8(0x5D, 0xBD, 0xF0);
constexpr Color SOCKET = Color::rgba8(0x16, 0x3B, 0x64);
constexpr Color SOCKET_RING = Color::rgba8(0x55, 0x99, 0xCE);
constexpr Color SOCKET_ARC = Color::rgba8(0x34, 0x58, 0x79);
constexpr Color SHADOW = Color::rgba8(0x06, 0x15, 0x29);
constexpr Color CAPTION = Color::rgba8(0xD8, 0xEC, 0xFF);
constexpr Color TILE_NAME = Color::rgba8(0xF2, 0xFA, 0xFF);
constexpr Color RARE_PICTURE_TINT = Color::rgba8(0xE9, 0xD3, 0xFF);

// The four ribbons of the running current, widest first: half-thickness and colour.
struct Ribbon {
    // Multiplied by a width factor of at most 1 along the current, so the widest ribbon is 24
    // units thick at its fullest.
    float half;
    Color color;
};
constexpr std::array<Ribbon, 4> CURRENT_RIBBONS = {{
    {12.0f, Color::rgba8(0x3C, 0xBF, 0xFF).with_alpha(0.23f)},
    {8.8f, Color::rgba8(0x5A, 0xD5, 0xFF).with_alpha(0.54f)},
    {5.8f, Color::rgba8(0x91, 0xED, 0xFF).with_alpha(0.89f)},
    {2.8f, Color::rgba8(0xD7, 0xFA, 0xFF)},
}};

// How each kind of tile looks: its fill, its border, and its picture.
enum class Border { plain, running, double_line };
// `running_strength` matters only for a running border. `image` and `picture` stay empty for the
// start and die tiles, whose pictures draw_tile builds from shapes.
struct TileLook {
    std::string_view kind;
    Color fill;
    Border border;
    float running_strength;
    std::string_view image;  // a packaged image, or the registered item image for `energy`
    Vec2 picture;
};
constexpr Color TILE_FILL = Color::rgba8(0x42, 0x76, 0xA1);
constexpr std::array<TileLook, 7> LOOKS = {{
    {"start", TILE_FILL, Border::plain, 0.0f, "", {0, 0}},
    {"energy", TILE_FILL, Border::plain, 0.0f, "ITEM_SHARD", {22, 22}},
    {"scrap",
     Color::rgba8(0x00, 0x2F, 0xA7),
     Border::running,
     0.68f,
     "assets/incentives/upgrade_fragment.png",
     {22, 22}},
    {"supply", TILE_FILL, Border::plain, 0.0f, "assets/incentives/box_daily_sortie.png", {22, 22}},
    {"die", TILE_FILL, Border::running, 0.6f, "", {0, 0}},
    {"bonus",
     Color::rgba8(0x15, 0x5B, 0x83),
     Border::double_line,
     0.0f,
     "assets/incentives/box_weekly.png",
     {26, 23}},
    {"rare",
     Color::rgba8(0x48, 0x25, 0x81),
     Border::running,
     1.0f,
     "assets/incentives/box_tactics_reward.png",
     {29, 24}},
}};
constexpr Color RARE_FILL_BRIGHT = Color::rgba8(0x7B, 0x49, 0xC4);

const TileLook& look_of(std::string_view kind) {
    for (const TileLook& look : LOOKS)
        if (look.kind == kind) return look;
    // An unknown kind gets the fill and border of `start`, but not its flag, because draw_tile
    // tests the kind itself for that.
    return LOOKS[0];
}

double smoothstep(double a, double b, double x) {
    // `a` and `b` must differ. The curve is flat at both ends: from 0.16 to 0.9, an x of 0.53 is
    // halfway and gives 0.5, and values outside give exactly 0 or 1.
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

// x wrapped into [low, low + 1).
double wrap_unit(double x, double low) {
    // For instance 0.9 with a low of -0.5 becomes -0.1, the shorter way round a loop of length 1.
    return x - std::floor(x - low);
}

Vec2 dir(double angle) {
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

Vec2 rotate(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Eight corners in clockwise order on screen, starting on the top edge. `trim` should not exceed
// half the shorter side, or the cut corners would cross.
std::array<Vec2, 8> chamfered(const Rect2& rect, float trim) {
    const float x = rect.position.x, y = rect.position.y, r = rect.end().x, b = rect.end().y;
    return {{{x + trim, y},
             {r - trim, y},
             {r, y + trim},
             {r, b - trim},
             {r - trim, b},
             {x + trim, b},
             {x, b - trim},
             {x, y + trim}}};
}

std::vector<Vec2> closed(std::span<const Vec2> points) {
    std::vector<Vec2> frame(points.begin(), points.end());
    if (!frame.empty()) frame.push_back(frame.front());
    return frame;
}

// The lane runs from the bottom left rightwards, up, left and down again: the tiles' sense.
std::vector<CubicPath::Point> lane_points() {
    constexpr float h = LANE_HANDLE;
    constexpr float far = FlightBoard::ROUTE_LANE;
    constexpr float near = FlightBoard::ROUTE_LANE - LANE_CORNER;
    // Each entry is a position, the handle arriving at it and the handle leaving it, both relative
    // to the position. The last entry repeats the first position, so the length covers the whole
    // loop. Straight sides have empty handles at both ends.
    return {
        {{-near, far}, {}, {}},       {{near, far}, {}, {h, 0}},  {{far, near}, {0, h}, {}},
        {{far, -near}, {}, {0, -h}},  {{near, -far}, {h, 0}, {}}, {{-near, -far}, {}, {-h, 0}},
        {{-far, -near}, {0, -h}, {}}, {{-far, near}, {}, {0, h}}, {{-near, far}, {-h, 0}, {}},
    };
}

}  // namespace

Color FlightBoard::tint_of(std::string_view kind) {
    for (const auto& [key, color] : TINTS)
        if (key == kind) return color;
    // A kind without an entry is tinted white.
    return Color::white();
}

// Reduced effects are read once, here; without a profile the full effects are used. Face 5 is the
// resting pose whenever there is no roll to show.
FlightBoard::FlightBoard(Services& services)
    : services_(services),
      reduced_(services.profile && services.profile->has_reduced_effects()),
      die_pose_(MetalDie::rest_pose(5)),
      route_path_(lane_points(), LANE_BAKE_INTERVAL) {
    mouse_filter = ui::MouseFilter::ignore;
    // The clock runs only with full effects; a roll sequence turns processing on for its length.
    set_process(!reduced_);
}

Vec2 FlightBoard::cell_of(int tile) {
    // Negative and overlong tile numbers wrap, so -1 is tile 23.
    const int i = ((tile % TILES) + TILES) % TILES;
    const int o = i % 6;
    const int last = CELLS_PER_SIDE - 1;
    // Each side holds six tiles and starts on a corner: 0 bottom left, 6 bottom right, 12 top
    // right, 18 top left. The sides join up only if CELLS_PER_SIDE is 7, where tile 8 falls on
    // column 6, row 4.
    switch (i / 6) {
        case 0:
            return {static_cast<float>(o), static_cast<float>(last)};
        case 1:
            return {static_cast<float>(last), static_cast<float>(last - o)};
        case 2:
            return {static_cast<float>(last - o), 0.0f};
        default:
            return {0.0f, static_cast<float>(o)};
    }
}

int FlightBoard::active_tile() const {
    // Rounding down keeps the old tile active until a hop is complete: 3.9 is still tile 3. The
    // step may run past the end within a roll, so 24 wraps to tile 0.
    const auto whole = static_cast<std::int64_t>(std::floor(track_step_));
    return static_cast<int>(((whole % TILES) + TILES) % TILES);
}

std::string FlightBoard::caption() const {
    const GameLocale* locale = services_.locale.get();
    // Rolling wins over the face, since die_face_ still holds the previous result while the die
    // tumbles. With no face the text is empty and draw_platform leaves the caption out.
    if (die_rolling_) return locale ? locale->text("掷骰中") : "掷骰中";
    if (die_face_ <= 0) return "";
    if (!locale) return GameLocale::fill_pattern("掷出 %d 点", {static_cast<std::int64_t>(die_face_)});
    return locale->format_text("掷出 %d 点", GameLocale::Value(static_cast<std::int64_t>(die_face_)));
}

void FlightBoard::set_track_step(double value) {
    // An unchanged value queues no redraw.
    if (value == track_step_) return;
    track_step_ = value;
    queue_redraw();
}

void FlightBoard::set_die_face(int face) {
    if (face == die_face_) return;
    die_face_ = face;
    queue_redraw();
}

void FlightBoard::show_result(std::int64_t position, const Json& roll) {
    set_track_step(tile_step(position));
    // A roll that is not an object counts as 0 steps. The caption is then empty, while the die
    // still rests on 5.
    const int steps = roll.is_object() ? static_cast<int>(json_int(roll, "steps", 0)) : 0;
    set_die_face(std::max(steps, 0));
    die_pose_ = MetalDie::rest_pose(die_face_ > 0 ? die_face_ : 5);
    // The pose may have changed even where both setters found their values equal, so a redraw is
    // queued regardless.
    queue_redraw();
}

void FlightBoard::animate_rolls(std::vector<Json> rolls, std::function<void()> done,
                                std::function<void(int)> landed) {
    rolls_ = std::move(rolls);
    done_ = std::move(done);
    landed_ = std::move(landed);
    phases_.clear();
    phase_index_ = 0;
    phase_elapsed_ = 0.0;
    phase_started_ = false;
    // A series of several rolls plays at its own speed; process applies it by scaling the frame
    // time, so the phase durations below stay unscaled.
    speed_ = rolls_.size() > 1 ? MANY_ROLLS_SPEED : 1.0;
    for (std::size_t r = 0; r < rolls_.size(); ++r) {
        const int index = static_cast<int>(r);
        phases_.push_back({PhaseKind::tumble, index, TUMBLE_SECONDS});
        phases_.push_back({PhaseKind::settle, index, SETTLE_SECONDS});
        const auto steps = std::max<std::int64_t>(0, json_int(rolls_[r], "steps", 0));
        // One hop per step, numbered from 1. Two rolls of 3 and 2 steps give 6 phases, a pause and
        // 5 phases, 12 in all; the last roll has no pause after it.
        for (int n = 1; n <= steps; ++n) phases_.push_back({PhaseKind::hop, index, HOP_SECONDS, n});
        phases_.push_back({PhaseKind::landed, index, 0.0});
        if (r + 1 < rolls_.size()) phases_.push_back({PhaseKind::pause, index, PAUSE_SECONDS});
    }
    if (phases_.empty()) {
        // With nothing to play, the callback runs before this method returns, so the caller must
        // be ready for that.
        if (done_) std::exchange(done_, nullptr)();
        return;
    }
    set_track_step(tile_step(json_int(rolls_.front(), "from", 0)));
    set_process(true);
    // The first tumble starts now, with its first rattle.
    begin_phase(phases_.front());
    // Tells process that this phase has begun; otherwise it would begin it a second time and
    // repeat the first rattle.
    phase_started_ = true;
    apply_phase(phases_.front(), 0.0);
}

void FlightBoard::begin_phase(const Phase& phase) {
    const Json& roll = rolls_[static_cast<std::size_t>(phase.roll)];
    switch (phase.kind) {
        case PhaseKind::tumble:
            // The throw starts from whatever pose the die is in, so consecutive rolls blend
            // without a jump. apply_phase reads this pose, which is why begin_phase has to run
            // first.
            start_pose_ = die_pose_;
            set_track_step(tile_step(json_int(roll, "from", 0)));
            die_rolling_ = true;
            // No contact number is -1, so contact 0 counts as new and the rattle sounds on the
            // first apply.
            last_contact_ = -1;
            break;
        case PhaseKind::settle:
            if (services_.audio) services_.audio->play_cue("UI_DICE_LAND");
            break;
        case PhaseKind::hop:
            // Taken once at the start of the hop; the track step itself moves during the hop and
            // could not serve as its own starting point.
            hop_from_ = track_step_;
            break;
        case PhaseKind::landed:
        case PhaseKind::pause:
            break;
    }
}

void FlightBoard::apply_phase(const Phase& phase, double progress) {
    const Json& roll = rolls_[static_cast<std::size_t>(phase.roll)];
    const int face = static_cast<int>(json_int(roll, "steps", 0));
    // A roll without a positive face settles on 5, the same fallback as at rest.
    const DieRotation final_pose = MetalDie::rest_pose(face > 0 ? face : 5);
    const double q = std::clamp(progress, 0.0, 1.0);
    switch (phase.kind) {
        case PhaseKind::tumble: {
            // Fast at first, then slowing: at half time 1 - 0.5^2.25 is about 0.79.
            const double turns = 1.0 - std::pow(1.0 - q, 2.25);
            const DieRotation aligned =
                slerp(start_pose_, final_pose, static_cast<float>(smoothstep(0.16, 0.9, q)));
            // At the start the spin is 0 and the pose is start_pose_. At the end 4 pi is two full
            // turns, which leaves the blend alone, and that reached final_pose at 0.9. So the
            // tumble joins the phases on both sides without a jump.
            die_pose_ =
                (DieRotation::about(ROLL_AXIS, static_cast<float>(4.0 * PI * turns)) * aligned).normalized();
            // Peaks at 11 halfway. The max keeps a sine just below zero from reaching pow, which
            // gives no number for a negative base with a fractional exponent.
            die_lift_ = static_cast<float>(11.0 * std::pow(std::max(0.0, std::sin(PI * q)), 0.78));
            // Contacts run from 0 to 8; the cap is needed because a finished tumble would give 9.
            // They follow the slowing spin, so rattles crowd together early: by half time contact
            // 7 is reached. A long frame that skips contacts plays one rattle.
            const int contact = std::min(8, static_cast<int>(std::floor(9.0 * turns)));
            if (contact != last_contact_) {
                last_contact_ = contact;
                if (services_.audio) services_.audio->play_cue("UI_DICE_RATTLE", "", -4.0 * q);
            }
            queue_redraw();
            break;
        }
        case PhaseKind::settle: {
            // The swing is 0 at both ends and the squared factor makes it die away, so the settle
            // starts and finishes in final_pose.
            const double bounce = std::sin(2.0 * PI * 1.45 * q) * (1.0 - q) * (1.0 - q);
            die_pose_ =
                (DieRotation::about({0.72f, 0.0f, 0.69f}, static_cast<float>(0.32 * bounce)) * final_pose)
                    .normalized();
            // The absolute value turns both directions of the swing into a lift, so the die never
            // sinks below its resting place.
            die_lift_ = static_cast<float>(3.6 * std::fabs(bounce));
            queue_redraw();
            break;
        }
        case PhaseKind::hop: {
            const double target = static_cast<double>(json_int(roll, "from", 0) + phase.hop);
            const double eased = ui::ease_value(q, ui::Trans::sine, ui::Ease::in_out);
            // The finished hop takes the target itself. A result a hair under the whole number
            // would leave active_tile on the tile before.
            set_track_step(q >= 1.0 ? target : hop_from_ + (target - hop_from_) * eased);
            break;
        }
        case PhaseKind::landed:
        case PhaseKind::pause:
            break;
    }
}

void FlightBoard::end_phase(const Phase& phase) {
    const Json& roll = rolls_[static_cast<std::size_t>(phase.roll)];
    switch (phase.kind) {
        case PhaseKind::settle: {
            const int face = static_cast<int>(json_int(roll, "steps", 0));
            // Sets the pose and lift exactly, free of rounding left over from the bounce.
            die_pose_ = MetalDie::rest_pose(face > 0 ? face : 5);
            die_lift_ = 0.0f;
            die_rolling_ = false;
            set_die_face(std::max(face, 0));
            // Needed even when this face equals the last one: set_die_face then does nothing, yet
            // the caption has to change from rolling to the result.
            queue_redraw();
            break;
        }
        case PhaseKind::landed:
            // Called after the last hop of this roll, with the roll's index, and before any pause
            // or next tumble.
            if (landed_) landed_(phase.roll);
            break;
        case PhaseKind::tumble:
        case PhaseKind::hop:
        case PhaseKind::pause:
            break;
    }
}

void FlightBoard::process(double delta_seconds) {
    // Reduced effects freeze only this looping clock. A roll sequence below still plays in full.
    if (!reduced_) {
        animation_clock_ = std::fmod(animation_clock_ + delta_seconds, Glow::PERIOD);
        if (is_visible_in_tree()) queue_redraw();
    }
    if (phases_.empty()) return;
    // The sequence's own time, carried over from one step into the next so that no frame loses
    // a piece of it; a hair of slack keeps sums of frame times from missing a boundary.
    constexpr double SLACK = 1e-9;
    // A frame worth 0.10 that meets a phase needing 0.03 more finishes it and carries 0.07 into
    // the next, so one call can complete several phases.
    double left = delta_seconds * speed_;
    while (phase_index_ < phases_.size()) {
        const Phase phase = phases_[phase_index_];
        if (!phase_started_) {
            begin_phase(phase);
            phase_started_ = true;
        }
        const double needed = phase.duration - phase_elapsed_;
        // A phase of no length always fails this test, so the division below never sees a duration
        // of 0 and `landed` completes in the same call as the last hop.
        if (left + SLACK < needed) {
            phase_elapsed_ += left;
            apply_phase(phase, phase_elapsed_ / phase.duration);
            return;
        }
        // The slack can finish a phase slightly early, making the difference a tiny negative
        // number, which is cut to 0.
        left = std::max(0.0, left - needed);
        // Even when a long frame jumps over a whole phase, its final state is applied, so no hop
        // or pose is left halfway.
        apply_phase(phase, 1.0);
        end_phase(phase);
        ++phase_index_;
        phase_elapsed_ = 0.0;
        phase_started_ = false;
    }
    // The whole sequence has played: hand over to the page once.
    phases_.clear();
    rolls_.clear();
    landed_ = nullptr;
    // Set before the final callback: if the page starts another sequence there, animate_rolls
    // turns processing back on and nothing here switches it off again.
    set_process(!reduced_);
    // The member is emptied before the call, so the callback runs once and may store a new one
    // through animate_rolls without losing it.
    if (done_) std::exchange(done_, nullptr)();
}

// ---- Drawing -----------------------------------------------------------------------------------

void FlightBoard::draw(Canvas& canvas) {
    const float pitch = size().x / static_cast<float>(CELLS_PER_SIDE);
    const Vec2 centre = size() * 0.5f;
    const auto cell_centre = [&](int tile) { return (cell_of(tile) + Vec2{0.5f, 0.5f}) * pitch; };

    // The centres of the four corner tiles; the closed stroke between them runs under the tiles.
    const Vec2 rail[] = {cell_centre(0), cell_centre(6), cell_centre(12), cell_centre(18)};
    stroke(canvas, rail, RAIL_BED, 0.67f * pitch, true);
    stroke(canvas, rail, RAIL_LINE, 0.14f * pitch, true);

    // The lane's points lie round the origin, so it is drawn under a translation; the platform
    // takes the centre as an argument and follows after the pop.
    canvas.push_transform(Transform2D::translation(centre));
    draw_route(canvas, pitch);
    canvas.pop_transform();
    draw_platform(canvas, centre);

    const int active = active_tile();
    for (int tile = 0; tile < TILES; ++tile)
        if (tile != active) draw_tile(canvas, tile, pitch, false);
    // The active tile last, enlarged about its own centre so it lies over its neighbours.
    const Vec2 middle = cell_centre(active);
    // Read from right to left: the tile's centre moves to the origin, is scaled there and moves
    // back. Scaling alone would push the tile away from the board's top left corner.
    canvas.push_transform(Transform2D::translation(middle) *
                          Transform2D::scaling({ACTIVE_TILE_SCALE, ACTIVE_TILE_SCALE}) *
                          Transform2D::translation(-middle));
    draw_tile(canvas, active, pitch, true);
    canvas.pop_transform();
}

void FlightBoard::draw_route(Canvas& canvas, float) const {
    const std::vector<Vec2>& lane = route_path_.baked();
    stroke(canvas, lane, LANE_BED, 11.0f, false);
    stroke(canvas, lane, LANE_LINE, 6.0f, false);
    const double phase = animation_clock_ / Glow::PERIOD;
    if (!reduced_) draw_current(canvas, phase);

    // Four arrows in the middles of the sides, flaring as the current passes them.
    for (int i = 0; i < 4; ++i) {
        // Bottom, right, top, left for i from 0 to 3. Turning `out` back by a quarter gives the
        // travel direction: rightwards on the bottom side, upwards on the right one.
        const Vec2 out = dir(PI / 2.0 - i * PI / 2.0);
        const Vec2 forward = rotate(out, -PI_F / 2.0f);
        // Distance round the loop from the current to this side's middle, taken near (i + 0.5) / 4
        // of the lane. A phase of 0.95 is 0.825 from 0.125 directly but 0.175 across the seam. The
        // flare is full within 0.016 and gone beyond 0.115.
        const double d = std::fabs(wrap_unit(phase - (i + 0.5) / 4.0, -0.5));
        const float pulse = reduced_ ? 0.18f : static_cast<float>(1.0 - smoothstep(0.016, 0.115, d));
        const Vec2 middle = out * ROUTE_LANE;
        const Vec2 spread = out * ui::lerp_value(7.0f, 9.2f, pulse);
        // The points are the tip, one rear corner, the notch and the other rear corner.
        const Vec2 arrow[] = {middle + forward * ui::lerp_value(11.0f, 13.2f, pulse),
                              middle - forward * 5.8f + spread, middle - forward * 2.9f,
                              middle - forward * 5.8f - spread};
        fill(canvas, arrow, ARROW_REST.lerp(ARROW_LIT, pulse));
        stroke(canvas, arrow, ARROW_EDGE.with_alpha(0.52f + 0.46f * pulse), 1.2f, true);
    }
}

void FlightBoard::draw_current(Canvas& canvas, double phase) const {
    const float length = route_path_.length();
    // A lane without length would make `wrapped` divide by zero.
    if (length <= 0.0f) return;
    const auto wrapped = [&](double at) { return static_cast<float>(at - std::floor(at / length) * length); };
    std::array<Vec2, CURRENT_SAMPLES + 1> points{};
    std::array<Vec2, CURRENT_SAMPLES + 1> normals{};
    std::array<float, CURRENT_SAMPLES + 1> widths{};
    for (int i = 0; i <= CURRENT_SAMPLES; ++i) {
        const double t = static_cast<double>(i) / CURRENT_SAMPLES;
        // The current covers 21% of the lane, centred on the phase. Wrapping lets it run across
        // the lane's seam.
        const double a = wrap_unit(phase + 0.21 * (t - 0.5), 0.0) * length;
        const auto k = static_cast<std::size_t>(i);
        points[k] = route_path_.sample(wrapped(a));
        // Direction from two samples 3 units apart along the lane. If they coincide, a fixed
        // direction stands in, since a zero vector cannot be brought to unit length.
        const Vec2 ahead = route_path_.sample(wrapped(a + 1.5)) - route_path_.sample(wrapped(a - 1.5));
        const Vec2 unit = ahead.length() > 0.0f ? ahead * (1.0f / ahead.length()) : Vec2{1, 0};
        normals[k] = {unit.y, -unit.x};
        // The first factor tapers both ends to nothing. The second ripples the thickness between
        // 0.72 and 1, and since a full phase is a full turn of the cosine, it does not jump when
        // the clock wraps.
        widths[k] = static_cast<float>(std::pow(std::max(0.0, std::sin(PI * t)), 0.66) *
                                       (0.86 + 0.14 * std::cos(2.0 * PI * (1.3 * t - phase))));
    }
    std::vector<Vec2> ribbon;
    for (const Ribbon& band : CURRENT_RIBBONS) {
        ribbon.clear();
        for (std::size_t i = 0; i < points.size(); ++i)
            ribbon.push_back(points[i] + normals[i] * (widths[i] * band.half));
        // Returns along the other side to make one closed outline. Both end points are left out
        // because the width is nothing there and the two sides already meet.
        for (std::size_t i = points.size() - 2; i >= 1; --i)
            ribbon.push_back(points[i] - normals[i] * (widths[i] * band.half));
        fill(canvas, ribbon, band.color);
        stroke(canvas, ribbon, band.color.with_alpha(band.color.a * 0.22f), 1.0f, true);
    }
}

void FlightBoard::draw_platform(Canvas& canvas, Vec2 centre) const {
    const auto deck = chamfered(Rect2{centre - Vec2{79.0f, 72.0f}, {158.0f, 144.0f}}, 16.0f);
    fill(canvas, deck, PLATFORM_FILL);
    stroke(canvas, deck, PLATFORM_EDGE, 1.4f, true);
    for (const float y : {-65.0f, 65.0f}) {
        canvas.draw_line(centre + Vec2{-39.0f, y}, centre + Vec2{39.0f, y}, SHORT_RAIL_BED, 4.0f);
        canvas.draw_line(centre + Vec2{-19.0f, y}, centre + Vec2{19.0f, y}, SHORT_RAIL_LINE, 1.25f);
    }
    const Vec2 socket = centre - Vec2{0.0f, 13.0f};
    canvas.draw_circle(socket, 48.0f, SOCKET);
    canvas.draw_arc(socket, 46.0f, 0.0f, 2.0f * PI_F, 48, SOCKET_RING, 1.2f);
    for (int i = 0; i < 4; ++i) {
        // Four arcs of 0.55 radians, one per quarter turn, leaving gaps of about 1.02 between
        // them.
        const float start = static_cast<float>(i) * PI_F / 2.0f + 0.08f;
        canvas.draw_arc(socket, 50.0f, start, start + 0.55f, 12, SOCKET_ARC, 1.3f);
    }
    // The shadow shrinks and fades as the die lifts.
    canvas.push_transform(Transform2D::translation(socket + Vec2{0.0f, 32.0f}) *
                          Transform2D::scaling({1.0f, 0.22f}));
    // A lift of 11 gives a radius of about 31 and an alpha of about 0.25, down from 37 and 0.49 at
    // rest. The scaling above flattens the circle to 22% of its height.
    canvas.draw_circle({}, std::max(0.0f, 37.0f - 0.54f * die_lift_),
                       SHADOW.with_alpha(std::clamp(0.49f - 0.022f * die_lift_, 0.0f, 1.0f)));
    canvas.pop_transform();
    die_.draw(canvas, socket - Vec2{0.0f, die_lift_}, MAIN_DIE_WIDTH, die_pose_, animation_clock_, reduced_);

    const std::string text = caption();
    const FlightData* data = services_.flight_data.get();
    // The platform and die are already drawn by now, so a missing font costs only the caption.
    if (text.empty() || !data || !data->ui_font()) return;
    Font& font = *data->ui_font();
    constexpr int CAPTION_PX = 14;
    const Vec2 baseline = centre + Vec2{0.0f, 54.0f};
    canvas.draw_text(font, text,
                     {baseline.x - font.width(text, CAPTION_PX) * 0.5f, baseline.y - font.ascent(CAPTION_PX)},
                     CAPTION_PX, CAPTION);
}

void FlightBoard::draw_tile(Canvas& canvas, int tile, float pitch, bool active) const {
    // The index is used as it stands, unlike in cell_of, so the tile must lie within the board's
    // 24.
    const std::string_view kind = Incentives::BOARD_TILES[static_cast<std::size_t>(tile)];
    const TileLook& look = look_of(kind);
    const Color accent = tint_of(kind);
    // Two units are taken off each side, which leaves a gap of four between neighbours.
    const Rect2 rect{cell_of(tile) * pitch + Vec2{2.0f, 2.0f}, {pitch - 4.0f, pitch - 4.0f}};
    const auto outline = chamfered(rect, 5.0f);
    const std::vector<Vec2> frame = closed(outline);
    // Each tile runs 0.21 seconds ahead of the one before it, so the running borders do not move
    // in step.
    const double tile_clock = animation_clock_ + 0.21 * tile;

    Color base = look.fill;
    if (kind == "rare")
        base = look.fill.lerp(RARE_FILL_BRIGHT, static_cast<float>(Glow::breath(animation_clock_)));
    // Reduced effects get a fixed middling value, so the active tile still stands out without
    // moving.
    const float pulse = reduced_ ? 0.55f : static_cast<float>(Glow::breath(animation_clock_));
    if (active) base = base.lerp(accent, 0.1f + 0.15f * pulse);
    fill(canvas, outline, base.with_alpha(active ? 1.0f : TILE_ALPHA));
    if (active) {
        // From the widest and faintest stroke to the narrowest and brightest, so each leaves the
        // one below showing as a halo.
        stroke(canvas, outline, accent.with_alpha(0.15f + 0.25f * pulse), 9.5f, true);
        stroke(canvas, outline, lightened(accent, 0.25f).with_alpha(0.46f + 0.28f * pulse), 5.2f, true);
        stroke(canvas, outline, accent.lerp(Color::white(), 0.46f + 0.42f * pulse), 2.6f, true);
    }
    if (look.border == Border::running) {
        // The rare tile uses the unshifted clock, the one its fill breathes by, so light and fill
        // stay together.
        Glow::draw_border(canvas, frame, accent, kind == "rare" ? animation_clock_ : tile_clock, reduced_,
                          look.running_strength);
    } else if (!active && look.border == Border::plain) {
        stroke(canvas, outline, accent.with_alpha(0.66f), 1.05f, true);
    } else if (!active) {
        stroke(canvas, outline, accent.with_alpha(0.28f), 4.2f, true);
        stroke(canvas, outline, lightened(accent, 0.28f), 1.45f, true);
    }

    // Moved up by 5 to leave room for the name, whose baseline is 14 below the tile's centre.
    const Vec2 picture = rect.center() - Vec2{0.0f, 5.0f};
    if (kind == "die") {
        Die::draw_die(canvas, picture, 15.0f, 5);
    } else if (kind == "start") {
        const Vec2 flag[] = {picture + Vec2{-5, -8}, picture + Vec2{9, -6}, picture + Vec2{5, -1},
                             picture + Vec2{-5, 1}};
        fill(canvas, flag, accent);
        canvas.draw_line(picture + Vec2{-5, -8}, picture + Vec2{-5, 8}, accent, 1.4f);
    } else if (FlightData* data = services_.flight_data.get()) {
        const TextureRef image =
            kind == "energy" ? data->texture(look.image) : data->packaged_image(look.image);
        if (image)
            canvas.draw_texture(image, Rect2{picture - look.picture * 0.5f, look.picture},
                                kind == "rare" ? RARE_PICTURE_TINT : Color::white());
    }

    const FlightData* data = services_.flight_data.get();
    if (!data || !data->ui_font()) return;
    std::string_view source;
    for (const auto& name : Incentives::TILE_NAMES)
        if (name.kind == kind) source = name.name;
    std::string label = std::string(source);
    if (const GameLocale* locale = services_.locale.get()) {
        // The compact wording is preferred because the tile is narrow; when there is none, the
        // full translation is used, and without a locale the source name stays.
        label = locale->compact_text(source);
        if (label.empty()) label = locale->text(source);
    }
    Font& font = *data->ui_font();
    constexpr int NAME_PX = 9;
    const Vec2 baseline = rect.center() + Vec2{0.0f, 14.0f};
    canvas.draw_text(font, label,
                     {baseline.x - font.width(label, NAME_PX) * 0.5f, baseline.y - font.ascent(NAME_PX)},
                     NAME_PX, TILE_NAME);
}

}  // namespace tolvane
