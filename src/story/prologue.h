#pragma once
// The scripted prologue flight: five waves that explain the cockpit, teach the drag, force the
// first weapon cards, show the black hole and the carrier, and end with a flagship the player
// cannot beat. After 50 cannon hits on its armour it charges, beams the aircraft, and the aircraft
// falls back off the screen, which ends the prologue with the return dialog. The flight drives it
// through the prologue driver it holds; the prologue writes the flight's plans and state itself.

#include <array>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "flight/prologue_driver.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;
class FlightData;

class Prologue final : public PrologueDriver {
  public:
    static constexpr std::string_view ID = "prologue";
    static constexpr std::string_view TITLE = "序章 · 紧急返航";
    static constexpr std::string_view BOSS = "B20";
    static constexpr std::string_view CARRIER = "E13";
    static constexpr std::int64_t WAVE_COUNT = 5;

    // ---- The waves ----
    static constexpr std::int64_t INTRO_TICKS = 180;
    static constexpr std::int64_t BLACK_HOLE_WAVE = 2;
    static constexpr std::int64_t BLACK_HOLE_CASTS = 2;
    static constexpr std::int64_t MATRICES_PER_CAST = 3;
    static constexpr std::int64_t MATRIX_ROWS = 2;
    static constexpr std::int64_t MATRIX_COLUMNS = 3;
    static constexpr Vec2 MATRIX_SPACING{32.0f, 34.0f};
    static constexpr std::int64_t MATRIX_ENTRY_GAP = 66;
    static constexpr std::array<std::string_view, 2> MATRIX_HULLS{"E18", "E17"};
    static constexpr double MATRIX_HEALTH = 7.5;
    static constexpr std::int64_t CARRIER_SORTIES = 2;
    static constexpr std::int64_t CARRIER_DEMO_TICKS = 167;
    static constexpr std::int64_t CARRIER_CLOSED_PHASE = 58;
    // The carrier is announced once its hull's top is this far below the player area's top.
    static constexpr double CARRIER_NOTICE_DEPTH = 96.0;
    // The carrier's least approach speed before its notice, units per second.
    static constexpr double CARRIER_APPROACH_SPEED = 115.0;
    // The drag lesson ends this far from where it began.
    static constexpr double DRAG_DISTANCE = 8.0;
    // Units per tick the aircraft glides to the lesson's start.
    static constexpr double POSITIONING_SPEED = 4.0;
    // Wave 2's enemy total: the two casts' 36 matrix hulls and the 3 refraction targets.
    static constexpr std::int64_t BLACK_HOLE_WAVE_TOTAL =
        BLACK_HOLE_CASTS * MATRICES_PER_CAST * MATRIX_ROWS * MATRIX_COLUMNS + 3;

    // ---- The flagship and the counter-attack ----
    static constexpr std::int64_t BOSS_ENTRY_TICKS = 120;
    static constexpr std::int64_t BOSS_PATROL_TICKS = 120;
    static constexpr std::int64_t BOSS_TRAIL_TICKS = 12;
    static constexpr std::size_t BOSS_TRAIL_LIMIT = 13;
    static constexpr std::int64_t BOSS_ATTACK_PERIOD = 244;
    static constexpr std::int64_t BOSS_FAN_AT = 24;
    static constexpr std::int64_t BOSS_FAN_LAYER_GAP = 32;
    static constexpr std::int64_t BOSS_BEAM_AT = 134;
    static constexpr std::int64_t BOSS_BEAM_WARNING_TICKS = 34;
    static constexpr std::int64_t BOSS_BEAM_DURATION = 46;
    static constexpr double BOSS_BEAM_ANGLE = 28.0 * std::numbers::pi / 180.0;
    // The flagship's top edge stays this far below the player area's top.
    static constexpr double BOSS_TOP_GAP = 108.0;
    static constexpr std::int64_t CHARGE_TICKS = 120;
    static constexpr std::int64_t BEAM_TICKS = 30;
    static constexpr std::int64_t RETREAT_TICKS = 52;
    static constexpr std::int64_t ARMOR_HITS = 10000;
    static constexpr std::int64_t COUNTER_HITS = 50;
    static constexpr double CHARGE_MASK_ALPHA = 0.3;
    static constexpr std::int64_t CHARGE_FLASH_TICKS = 12;
    // The fan salvo's attack profile.
    static Json boss_fan();

    // One scripted arrival: due wave tick, enemy, lanes (fractions of the arena width) and health
    // in data units (0 where it is computed).
    struct Arrival {
        std::int64_t due;
        std::string_view enemy;
        std::vector<double> lanes;
        double health;
    };
    // The arrivals of each wave index; wave 2's black holes bring their own.
    static const std::array<std::vector<Arrival>, 5>& arrivals();
    // The refraction card's targets, due 42 ticks after the card.
    static const std::vector<Arrival>& refraction_targets();

    // The cards shown locked beside the one offered card, by wave index.
    struct LockedCards {
        std::int64_t wave_index;
        std::array<std::string_view, 2> ids;
    };
    static constexpr std::array<LockedCards, 3> LOCKED_UPGRADES = {{
        {0, {"W01_UP_ATK", "W03"}},
        {1, {"W05_UP_CD", "C1"}},
        {2, {"W01_UP_CRIT", "W12_UP_DURATION"}},
    }};
    // The locked card ids of a wave index; none for a wave without.
    static std::vector<std::string> locked_upgrades(std::int64_t wave_index);

    // The prologue's steps, in order (the shell compares them by order).
    enum class Phase { FLIGHT, HUD, POSITIONING, DRAG, CARRIER_NOTICE, CHARGE, BEAM, RETREAT, RETURN };

    // A prologue that resumes from `checkpoint` (clamped to 0 .. 4).
    explicit Prologue(std::int64_t checkpoint);
    // The maker the flight is handed for `begin_prologue`.
    static PrologueMaker maker();

    std::int64_t first_wave() const override { return first_wave_; }
    Json chapter(const FlightData& data) const override;
    Json wave(std::int64_t index) const override;
    std::int64_t plan_wave(Flight& flight) override;
    void restore_loadout(Flight& flight) override;
    bool override_step(Flight& flight) override;
    bool introduce_carrier(Flight& flight) override;
    void advance(Flight& flight, bool cleared) override;
    void advance_carrier(Flight& flight) override;
    double approach_speed(const EnemyRecord& enemy, double speed) const override;
    bool accepts_movement() const override;
    void layout_changed(Flight& flight) override;
    bool can_launch_black_hole(const Flight& flight) const override;
    void black_hole_launched(Flight& flight, const ProjectileRecord& hole) override;
    bool carrier_waiting(const EnemyRecord& enemy) const override;
    std::int64_t limit_carrier_damage(Flight& flight, EnemyRecord& enemy, std::int64_t amount) override;
    void refraction_selected(Flight& flight) override;
    // What one hit costs the aircraft: at most `unit` (one data unit), never taking it below
    // ceil(max_hp / 2); 0 at that floor, where the hit is ignored.
    static std::int64_t hit_amount(std::int64_t hp, std::int64_t max_hp, std::int64_t unit);
    std::int64_t player_hit_amount(std::int64_t hp, std::int64_t max_hp, std::int64_t unit) const override {
        return hit_amount(hp, max_hp, unit);
    }

    // After a dialog: HUD goes on to POSITIONING, CARRIER_NOTICE to FLIGHT, and the flight
    // resumes; any other phase leaves everything as it is.
    void confirm(Flight& flight);

    // ---- The flagship ----
    bool boss_salvo_starts(std::int64_t age) const override;
    Vec2 boss_position(const Flight& flight, const EnemyRecord& boss, std::int64_t age) const override;
    // The flagship's place at `age` patrol-clock ticks: the glide from its start to the middle
    // point, then a sway of a sixth of the arena width each way.
    static Vec2 flagship_position(const Flight& flight, const EnemyRecord& boss, std::int64_t age);
    void advance_boss(Flight& flight, EnemyRecord& boss, std::int64_t age) override;
    std::int64_t boss_attack_in(std::int64_t age) const override;
    bool armor_hit(Flight& flight, EnemyRecord& boss, std::string_view weapon, Vec2 impact) override;
    bool draw_boss_trail(Canvas& canvas, const Flight& flight, const EnemyRecord& boss,
                         bool quiet) const override;
    std::optional<std::pair<Color, double>> charge_overlay(const Flight& flight,
                                                           const EnemyRecord& boss) const override;
    // The charge tint's colour (its alpha the tint's strength); transparent outside the charge
    // and for any boss but the flagship.
    Color charge_color(const EnemyRecord& boss, bool quiet) const;
    bool draw_counter(Canvas& canvas, const Flight& flight, bool quiet) const override;
    Json digest_state() const override;

    // What the prologue reads of the game data without a fallback and the data lacks, as
    // "<table>.<id>[.<key>]" names; empty when everything is there.
    static std::vector<std::string> missing_data(const FlightData& data);

    // The flagship's health: the final boss encounter's, and never less than one point, so its
    // wave always ends in the counter-attack (a flagship at 0 would clear a wave whose script
    // waits for it).
    static std::int64_t flagship_health(const FlightData& data);
    // The ticks between two hits of one enemy by a weapon's projectile; a missing or non-positive
    // interval counts as one tick.
    static std::int64_t hit_interval(const FlightData& data, std::string_view weapon);

    // The carrier's health for its demo: what the player's weapons can deal over the demo's
    // ticks, so it lasts until both bays have launched twice.
    static std::int64_t _carrier_health(const Flight& flight);

    Phase phase = Phase::FLIGHT;
    bool hud_seen = false;
    std::int64_t black_hole_casts = 0;
    EnemyRef carrier;
    std::array<std::int64_t, 2> bay_launches{0, 0};
    std::int64_t boss_hits = 0;
    std::int64_t elapsed = 0;
    Vec2 drag_origin;
    EnemyRef boss;
    std::vector<Vec2> boss_trail;
    Vec2 retreat_origin;

  private:
    // Sets the phase, pauses the flight and tells the shell.
    void _prompt(Flight& flight, Phase next, std::string_view message);
    // Offers the one card `id` from `source` ("wave" or "score").
    void _offer(Flight& flight, std::string_view id, std::string_view source);
    // Appends the rows' requests due from `start`, then sorts the plan.
    void _schedule(Flight& flight, const std::vector<Arrival>& rows, std::int64_t start);
    void _step_positioning(Flight& flight);
    void _step_drag(Flight& flight);
    // One tick of the counter-attack: the charge, the beam and the retreat.
    void _step_counter(Flight& flight);
    void _record_boss_position(const Flight& flight, const EnemyRecord& boss);

    std::int64_t first_wave_ = 0;
};

}  // namespace tolvane
