#pragma once
// The budget of ordinary enemy fire: how many rounds ordinary enemies may have in the air per
// second in a chapter, and how many salvos they may chain. The flight holds one planner for its
// whole life and restarts it with every run.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "flight/field_list.h"
#include "platform/json.h"

namespace tolvane {

class Flight;
class FlightData;
struct EnemyRecord;
struct FireRequest;

class OrdinaryEnemyFire {
  public:
    // The budget's window in run ticks: a committed salvo counts against the cap this long.
    static constexpr std::int64_t WINDOW_TICKS = 60;
    // The swaying enemy round.
    static constexpr std::string_view SWAY_PROJECTILE = "BP02";

    // Restarts the budget for a run of the chapter with this index: the salvo limit (2 below
    // chapter 28, 3 below 80, else 4), the fire band (the last row of the encounter rules'
    // `ordinary_fire_bands` whose `first_chapter` is at most the index; none when the first row
    // starts later), an empty window of emitted salvos and no reserved shots.
    void begin(std::int64_t chapter_index, const FlightData& data);

    // Marks the sway shooters of the wave being opened (one stage of the wave's planning, after
    // the entrances and before the opening formations): nothing without a band, without sway
    // waves in it or outside an ordinary wave; in a sway wave the band's `sway_shooters` first
    // requests of ordinary normal-tier hulls whose first attack is a single fan (those already
    // firing the swaying round first, then the rest, each in plan order) get `sway_fire`.
    void plan(Flight& flight);

    // The positions among a chapter's `ordinary_waves` ordinary waves (from 0) that get sway
    // shooters: floor(s x m / (k + 1)) for s from 1 to k = min(m, `sway_waves`).
    static std::vector<std::int64_t> sway_positions(std::int64_t ordinary_waves, std::int64_t sway_waves);

    // True when the chapter has a fire band and the enemy is neither a boss nor a mini-boss.
    bool manages(const EnemyRecord& enemy) const;

    // The first attack a new enemy is to fly with instead of `attack`, or an empty record when
    // nothing changes: none for bosses and switched-off attacks; otherwise the count and the bursts
    // capped by the salvo limit, and for a managed enemy the swaying round (for a sway shooter, its
    // angle at most 34 degrees and its count at most the band's `sway_per_salvo`) or the plain
    // round in place of the swaying one, keeping the damage factor of the attack's own round.
    Json attack_override(const EnemyRecord& enemy, const Json& attack, const FlightData& data) const;

    // Forgets committed salvos 60 ticks old or older at run tick `tick`; refuses (false) when the
    // rounds in the window, the reserved rounds and `rounds` together exceed the band's
    // `shots_per_second`; else adds `rounds` to the reserved shots.
    bool reserve(std::int64_t tick, std::int64_t rounds);
    // Moves `rounds` reserved rounds into the window at run tick `tick`.
    void commit(std::int64_t tick, std::int64_t rounds);

    // Sets the reserved shots to the sum of the plan's `reserved_shots`.
    void sync_reservations(const std::vector<std::shared_ptr<FireRequest>>& fire_plan);

    std::int64_t salvo_limit() const { return salvo_limit_; }
    const Json& band() const { return band_; }
    bool has_band() const { return !band_.is_null(); }
    // Rounds committed within the window as it stood at the last reservation or commit.
    std::int64_t shots_in_window() const { return shots_in_window_; }

    // Rounds reserved by pending fire requests; the flight lowers it directly when it drops one.
    std::int64_t reserved_shots = 0;

    // The planner's run state, for the run digest.
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("reserved_shots", s.reserved_shots);
        v("salvo_limit", s.salvo_limit_);
        v("band", s.band_);
        v("window", s.window_);
        v("shots_in_window", s.shots_in_window_);
    }

  private:
    struct Salvo {
        std::int64_t tick = 0;
        std::int64_t rounds = 0;

        template <typename Self, typename V>
        static void visit(Self& s, V&& v) {
            v("tick", s.tick);
            v("rounds", s.rounds);
        }
    };
    std::int64_t salvo_limit_ = 2;
    std::int64_t shots_in_window_ = 0;  // rounds of the salvos still in the window
    Json band_;                         // null without a band
    std::vector<Salvo> window_;         // committed salvos, oldest first
};

}  // namespace tolvane
