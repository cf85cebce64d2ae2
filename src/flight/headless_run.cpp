/*
 * Pairs a flight with an automatic pilot built from the same seed and advances them one fixed tick
 * at a time. `begin` has to come first, since the last-wave and boss helpers read the chapter held
 * by the flight. Each step feeds in the pilot's inputs or recorded ones before the tick. The
 * result arrives through the flight's `finished` signal and is kept until the next `begin`.
 */
#include "flight/headless_run.h"

#include <algorithm>
#include <string>

#include "bosses/boss_fleet_visuals.h"
#include "services/services.h"

namespace tolvane {

HeadlessRun::HeadlessRun(Services& services, std::int64_t seed, bool reroll_offers)
    : seed_(seed),
      flight_(*services.flight_data, *services.hull_poses, services.platform.host, services.platform.content,
              services.platform.log),
      pilot_(seed, reroll_offers) {
    flight_.use_locale(services.locale.get());
    flight_.use_profile(services.profile.get());
    // The handler captures `this`, so the run must stay at one address while the flight can still
    // finish.
    flight_.finished.connect([this](const RunResult& run) { result_ = run.to_json(); });
}

bool HeadlessRun::begin(std::string_view chapter) {
    result_.reset();
    // The receipt never enters a seed; a fixed one keeps the runs alike.
    return flight_.begin(chapter, seed_, "sim", true);
}

void HeadlessRun::open_last_wave() {
    const Json& waves = json_at(flight_.chapter, "waves");
    if (!waves.is_array() || waves.empty()) return;
    flight_.wave_index = static_cast<std::int64_t>(waves.size()) - 1;
    flight_._open_wave(false, false);
}

EnemyRecord* HeadlessRun::final_boss() {
    const std::string boss = json_string(flight_.chapter, "boss", "");
    for (const EnemyRef& enemy : flight_.enemies) {
        if (enemy->boss && enemy->id == boss && enemy->mini_attack.is_null() && enemy->hp > 0)
            return enemy.get();
    }
    return nullptr;
}

bool HeadlessRun::bring_final_boss_to_phase_switch() {
    EnemyRecord* boss = final_boss();
    if (!boss || boss->phase != 1) return false;
    const std::int64_t percent = boss->fleet_transform_enabled
                                     ? Transformations::THRESHOLD
                                     : json_int(boss->definition, "phase_percent", 0);
    // Whole-number division: 1000 hit points at 40 percent give 400, while a missing percentage
    // gives 0 and the call fails. The `min` below never heals a boss already under the mark.
    const std::int64_t switch_hp = boss->max_hp * percent / 100;
    if (switch_hp < 1) return false;
    boss->hp = std::min(boss->hp, switch_hp);
    return true;
}

void HeadlessRun::step() {
    pilot_.before_tick(flight_);
    flight_.fixed_step();
}

void HeadlessRun::step(const TickInput& input, const std::vector<InputAction>& actions) {
    for (const InputAction& action : actions) apply_action(flight_, action);
    flight_.set_input(input);
    flight_.fixed_step();
}

}  // namespace tolvane
