#pragma once
// The dice board "飞鹰战棋": a ring of 24 tiles on the border of a 7 x 7 grid, an inner route lane
// with a running current of light, and a central platform on which the metal die tumbles. It
// shows the saved position and last roll, and plays one or five rolls: the die tumbles, lands,
// and the highlight hops from tile to tile, reporting each landing and the end back to the page.
// It takes no input; presses pass through it.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "incentives/die.h"
#include "incentives/screens/metal_die.h"
#include "platform/cubic_path.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class Services;

class FlightBoard final : public ui::Control {
  public:
    static constexpr int CELLS_PER_SIDE = 7;
    static constexpr float TILE_ALPHA = 0.95f;
    static constexpr float ACTIVE_TILE_SCALE = 1.15f;
    static constexpr float MAIN_DIE_WIDTH = 62.0f;
    // Half-size of the route lane's rounded square.
    static constexpr float ROUTE_LANE = 92.0f;
    static constexpr int CURRENT_SAMPLES = 28;
    // The axis of the die's two extra turns while it tumbles (normalised before use).
    static constexpr Vec3 ROLL_AXIS{0.61f, -0.54f, 0.58f};
    // The accent of each tile kind; the page colours a roll's outcome line with it.
    static constexpr std::array<std::pair<std::string_view, Color>, 7> TINTS = {{
        {"start", Color::rgba8(0x8D, 0xD8, 0xFF)},
        {"energy", Color::rgba8(0x8F, 0xD4, 0xFF)},
        {"scrap", Color::rgba8(0x57, 0x7C, 0xFF)},
        {"supply", Color::rgba8(0x91, 0xC8, 0xF4)},
        {"die", Die::TINT},
        {"bonus", Color::rgba8(0x4E, 0xE3, 0xFF)},
        {"rare", Color::rgba8(0xC1, 0x85, 0xFF)},
    }};
    // The accent of a tile kind; white for an unknown one.
    static Color tint_of(std::string_view kind);

    // Timings of one roll, in seconds at normal speed.
    static constexpr double TUMBLE_SECONDS = 0.8;
    static constexpr double SETTLE_SECONDS = 0.26;
    static constexpr double HOP_SECONDS = 0.14;
    static constexpr double PAUSE_SECONDS = 0.2;
    // A sequence of more than one roll plays this much faster.
    static constexpr double MANY_ROLLS_SPEED = 1.7;

    // Reads reduced effects from the profile once, here.
    explicit FlightBoard(Services& services);

    // The position and last roll with no animation: the highlight on the tile, the die at rest on
    // the roll's steps (face 5 and no caption without one).
    void show_result(std::int64_t position, const Json& roll);
    // Plays the rolls (one to five `BoardRoll` records in play order): `landed` gets each roll's
    // index after its last hop, `done` is called once at the very end. A board discarded before
    // the end calls neither.
    void animate_rolls(std::vector<Json> rolls, std::function<void()> done,
                       std::function<void(int)> landed = nullptr);

    // The cell (column, row) of tile 0..23.
    static Vec2 cell_of(int tile);
    // The tile highlighted now: the whole part of the track step, wrapped into 0..23.
    int active_tile() const;

    double animation_clock() const { return animation_clock_; }
    bool reduced() const { return reduced_; }
    bool die_rolling() const { return die_rolling_; }
    float die_lift() const { return die_lift_; }
    const DieRotation& die_pose() const { return die_pose_; }
    double track_step() const { return track_step_; }
    int die_face() const { return die_face_; }
    // The last rattle step that sounded in the tumble under way.
    int last_contact() const { return last_contact_; }
    const MetalDie& die() const { return die_; }
    const CubicPath& route_path() const { return route_path_; }
    // The caption under the die, "" when none shows.
    std::string caption() const;
    bool playing() const { return !phases_.empty(); }

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  private:
    enum class PhaseKind { tumble, settle, hop, landed, pause };
    struct Phase {
        PhaseKind kind;
        int roll;
        double duration;
        int hop = 0;
    };

    void set_track_step(double value);
    void set_die_face(int face);
    void begin_phase(const Phase& phase);
    void apply_phase(const Phase& phase, double progress);
    void end_phase(const Phase& phase);

    void draw_route(Canvas& canvas, float pitch) const;
    void draw_current(Canvas& canvas, double phase) const;
    void draw_platform(Canvas& canvas, Vec2 centre) const;
    void draw_tile(Canvas& canvas, int tile, float pitch, bool active) const;

    Services& services_;
    double animation_clock_ = 0.0;
    bool reduced_ = false;
    bool die_rolling_ = false;
    float die_lift_ = 0.0f;
    MetalDie die_;
    DieRotation die_pose_;
    int last_contact_ = -1;
    CubicPath route_path_;
    double track_step_ = 0.0;
    int die_face_ = 0;

    // The roll sequence under way.
    std::vector<Json> rolls_;
    std::vector<Phase> phases_;
    std::size_t phase_index_ = 0;
    double phase_elapsed_ = 0.0;
    bool phase_started_ = false;
    double speed_ = 1.0;
    DieRotation start_pose_;
    double hop_from_ = 0.0;
    std::function<void()> done_;
    std::function<void(int)> landed_;
};

}  // namespace tolvane
