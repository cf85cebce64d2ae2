#pragma once
// The budget of ordinary enemy fire: how many rounds ordinary enemies may have in the air per
// second in a chapter, and how many salvos they may chain. The flight holds one planner for its
// whole life and restarts it with every run.

#include <cstdint>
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
    // Restarts the budget for a run of the chapter with this index: the salvo limit (2 below
    // chapter 28, 3 below 80, else 4), the fire band (the last row of the encounter rules'
    // `ordinary_fire_bands` whose `first_chapter` is at most the index; none when the first row
    // starts later), an empty window of emitted salvos and no reserved shots.
    void begin(std::int64_t chapter_index, const FlightData& data);

    // Marks the sway shooters of a wave (one stage of the wave's planning).
    void plan(Flight& flight);

    // Sets the reserved shots to the sum of the plan's `reserved_shots`.
    void sync_reservations(const std::vector<std::shared_ptr<FireRequest>>& fire_plan);

    // A new enemy's first attack within the run's limits: a changed copy, or null when the attack
    // stays as the table gives it.
    Json attack_override(const EnemyRecord& enemy, const Json& attack) const;

    std::int64_t salvo_limit() const { return salvo_limit_; }
    const Json& band() const { return band_; }
    bool has_band() const { return !band_.is_null(); }

    // Rounds reserved by pending fire requests; the flight lowers it directly when it drops one.
    std::int64_t reserved_shots = 0;

    // The planner's run state, for the run digest.
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("reserved_shots", s.reserved_shots);
        v("salvo_limit", s.salvo_limit_);
        v("band", s.band_);
        v("window", s.window_);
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
    Json band_;  // null without a band
    std::vector<Salvo> window_;
};

}  // namespace tolvane
