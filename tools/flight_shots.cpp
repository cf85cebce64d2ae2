// Screenshots of flights as the player sees them: S01 and S20 flown by the automatic pilot (seed
// 1) and drawn off-screen by the flight's own redraw at run ticks 60, 600 and 1800, in one run with
// full effects and in another with reduced effects. Writes OUT_PREFIX-S01-t60-normal.png and so on.
// A list of weapon ids adds those weapons (rank 3) to the aircraft's at the start of each run.
// With --wave last each chapter's final boss wave is opened afresh once the run has begun, and the
// ticks count from its first tick.
// `--when` waits, from each listed tick, for a moment worth a picture (up to 3000 ticks more):
// "capital" a capital ship's beam burning, "cannon" its volley after two cannon rows, "skill" a
// final boss's skill warning, "release" a final boss's skill released (a dash, a beam or zones
// burning); the file keeps the listed tick. The moments of a chapter's final boss: "entry" its
// glide in (its centre 80 below the top), "warning" the warning before a salvo plan (or a
// skill), "volley" a volley just out of its turret barrels, "patrol" patrolling between attacks
// (24 ticks after a shot at the soonest), "opening" its hull half open; while the tool waits for
// one the aircraft cannot fall.
// `--phase 2` brings the final boss to its phase switch once it is in the field, so the flight
// turns it to its second phase itself.
// A fleet boss's plan: "fleet_warning" (planned, not yet released), "fleet_beam", "fleet_sweep",
// "fleet_mine" (an armed mine ring), "fleet_landing" (a thrown zone just landed), "fleet_escort",
// "fleet_dash" (the dash warning) and "fleet_ram"; while the tool waits for one the aircraft cannot
// fall either. `--fight second` is the same as `--phase 2`.
//   tool_flight_shots OUT_PREFIX [W03,W04,W08] [--chapters S01,S20,...] [--ticks 60,600,...]
//                     [--wave last] [--phase 2]
//                     [--when capital|cannon|skill|release|entry|warning|volley|patrol|opening|fleet_...]

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "flight_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "services/headless_game.h"
#include "story/prologue.h"

using namespace tolvane;

namespace {

// The comma-separated items of a list option.
std::vector<std::string> items(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

bool beam_burning(const Flight& flight, const EnemyRecord& owner) {
    return std::any_of(flight.enemy_hazards.begin(), flight.enemy_hazards.end(),
                       [&](const HazardRef& hazard) {
                           return hazard->owner.get() == &owner && hazard->begins + 20 <= flight.run_tick &&
                                  flight.run_tick < hazard->until;
                       });
}

bool zone_burning(const Flight& flight) {
    return std::any_of(flight.enemy_hazards.begin(), flight.enemy_hazards.end(),
                       [&](const HazardRef& hazard) {
                           return !hazard->owner && hazard->begins + 10 <= flight.run_tick &&
                                  flight.run_tick < hazard->until;
                       });
}

// The moments `--when` waits for; those from "entry" on are the final boss's.
constexpr std::array<std::string_view, 9> MOMENTS = {"capital", "cannon", "skill",  "release", "entry",
                                                     "warning", "volley", "patrol", "opening"};

// The last shot of any of the boss's turret mounts, in run ticks (-1 before the first).
std::int64_t last_mount_shot(const EnemyRecord& boss) {
    std::int64_t last = -1;
    for (const auto& [slot, shot] : boss.weapon_mount_states) last = std::max(last, shot.at);
    return last;
}

// The moments of the chapter's final boss.
bool final_boss_moment(const Flight& flight, const EnemyRecord& boss, const std::string& when) {
    const std::int64_t now = flight.run_tick;
    if (when == "entry") return boss.pos.y >= 80.0f && !boss.firing_started;
    if (when == "warning") {
        if (boss.fleet_cycle)
            return now < boss.fleet_cycle->release &&
                   2 * (now - boss.fleet_cycle->initial) >=
                       boss.fleet_cycle->release - boss.fleet_cycle->initial;
        return boss.special_warning.has_value() || (boss.warned && boss.warning > 0);
    }
    if (when == "volley") return last_mount_shot(boss) >= now - 3 && !flight.bullets.empty();
    if (when == "patrol")
        return boss.firing_started && !boss.fleet_cycle && !boss.special_warning && !boss.dash &&
               !boss.warned && last_mount_shot(boss) >= 0 && last_mount_shot(boss) <= now - 24;
    if (when == "opening")
        return boss.phase == 2 && boss.fleet_pose && boss.fleet_pose->opening >= 0.4 &&
               boss.fleet_pose->opening <= 0.7;
    return false;
}

const std::vector<std::string> FLEET_MOMENTS = {"fleet_warning", "fleet_beam",   "fleet_sweep", "fleet_mine",
                                                "fleet_landing", "fleet_escort", "fleet_dash",  "fleet_ram"};

// True when a fleet boss's running plan shows the moment `when` names.
bool fleet_moment(const Flight& flight, const EnemyRecord& boss, const std::string& when) {
    if (!boss.fleet_cycle || boss.hp <= 0) return false;
    const SalvoPlan& plan = *boss.fleet_cycle;
    const std::int64_t plan_age = flight.run_tick - plan.release;
    if (when == "fleet_warning") return plan_age < 0;
    if (when == "fleet_dash") return plan.dash && plan.dash->to && plan_age < plan.dash->at;
    if (when == "fleet_ram") return BossFleetAttacks::charge_in_progress(boss, flight.run_tick);
    return std::any_of(plan.actions.begin(), plan.actions.end(), [&](const SalvoAction& action) {
        const std::int64_t age = Attachments::action_age(action, plan_age, flight.run_tick);
        if (age < 0 || age >= action.life) return false;
        if (when == "fleet_beam") return action.kind == "beam" && age >= 8;
        if (when == "fleet_sweep") return action.kind == "sweep" && age >= 12;
        if (when == "fleet_mine")
            return action.kind == "zone" && action.element == "mine" &&
                   age >= BossFleetAttacks::MINE_FUSE + 6;
        if (when == "fleet_landing") return action.kind == "zone" && action.travel_ticks && age < 6;
        if (when == "fleet_escort") return action.kind == "escort" && age >= 30;
        return false;
    });
}

// True when the flight shows what `when` waits for (always for an empty `when`).
bool worth_a_picture(HeadlessRun& run, const std::string& when) {
    if (when.empty()) return true;
    const Flight& flight = run.flight();
    if (const EnemyRecord* boss = run.final_boss(); boss && final_boss_moment(flight, *boss, when))
        return true;
    return std::any_of(flight.enemies.begin(), flight.enemies.end(), [&](const EnemyRef& enemy) {
        if (when.starts_with("fleet_")) return fleet_moment(flight, *enemy, when);
        if (when == "capital") return !enemy->boss && beam_burning(flight, *enemy);
        if (when == "cannon") return enemy->capital_volley && enemy->capital_volley->row == 2;
        if (when == "skill") return enemy->boss_skill && enemy->special_warning;
        if (when == "release")
            return enemy->boss && (enemy->dash || beam_burning(flight, *enemy) || zone_burning(flight));
        return false;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> chapters = {"S01", "S20"};
    std::vector<std::int64_t> ticks = {60, 600, 1800};
    std::string prefix;
    std::vector<std::string> weapons;
    std::string when;
    bool usage = false;
    bool last_wave = false;
    bool second_phase = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--when" && i + 1 < argc) {
            when = argv[++i];
            const bool fleet =
                std::find(FLEET_MOMENTS.begin(), FLEET_MOMENTS.end(), when) != FLEET_MOMENTS.end();
            if (!fleet && std::find(MOMENTS.begin(), MOMENTS.end(), when) == MOMENTS.end()) usage = true;
        } else if ((arg == "--chapters" || arg == "--ticks") && i + 1 < argc) {
            const std::vector<std::string> list = items(argv[++i]);
            if (arg == "--chapters") {
                chapters = list;
            } else {
                ticks.clear();
                for (const std::string& tick : list) ticks.push_back(std::strtoll(tick.c_str(), nullptr, 10));
                std::sort(ticks.begin(), ticks.end());
            }
        } else if ((arg == "--phase" || arg == "--fight") && i + 1 < argc) {
            const std::string value = argv[++i];
            second_phase = value == (arg == "--phase" ? "2" : "second");
            usage = usage || !second_phase;
        } else if (arg == "--wave" && i + 1 < argc) {
            last_wave = std::string(argv[++i]) == "last";
            usage = usage || !last_wave;
        } else if (prefix.empty() && !arg.starts_with("--")) {
            prefix = arg;
        } else if (weapons.empty() && !arg.starts_with("--")) {
            weapons = items(arg);
        } else {
            usage = true;
        }
    }
    if (usage || prefix.empty() || chapters.empty() || ticks.empty()) {
        std::fprintf(stderr,
                     "usage: %s OUT_PREFIX [W03,W04] [--chapters S01,S20] [--ticks 60,600,1800] "
                     "[--wave last] [--phase 2] "
                     "[--when capital|cannon|skill|release|entry|warning|volley|patrol|opening|fleet_...]\n",
                     argv[0]);
        return 2;
    }
    const bool boss_fight = second_phase || when.starts_with("fleet_") ||
                            std::find(MOMENTS.begin() + 4, MOMENTS.end(), when) != MOMENTS.end();
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    for (const std::string& chapter : chapters) {
        // Each setting flies its own run, as the game flies with it: reduced effects also still
        // the hulls' poses, which the flight works out every tick.
        for (bool quiet : {false, true}) {
            if (game.services().profile->has_reduced_effects() != quiet)
                game.services().profile->toggle_effects();
            HeadlessRun run(game.services(), 1);
            run.flight().use_prologue_maker(Prologue::maker());
            if (!run.begin(chapter)) return 1;
            if (last_wave) run.open_last_wave();
            for (const std::string& weapon : weapons) run.flight().weapon_ranks[weapon] = 3;
            std::int64_t tick = 0;
            bool switched = false;
            const auto step = [&] {
                if (second_phase && !switched) switched = run.bring_final_boss_to_phase_switch();
                // The final boss's moments wait as long as they need: the aircraft is healed before
                // every tick, so no downed aircraft ends the fight first.
                if (boss_fight) run.flight().player_hp = run.flight().player_max_hp;
                run.step();
                ++tick;
            };
            for (const std::int64_t at : ticks) {
                while (tick < at && !run.result()) step();
                for (std::int64_t waited = 0; waited < 3000 && !run.result() && !worth_a_picture(run, when);
                     ++waited)
                    step();
                const std::string path = prefix + "-" + chapter + "-t" + std::to_string(at) +
                                         (quiet ? "-quiet" : "-normal") + ".png";
                if (!save_flight_picture(run.flight(), quiet, path)) return 1;
                if (when.empty()) continue;
                std::printf("%s: run tick %lld", path.c_str(), static_cast<long long>(run.flight().run_tick));
                if (const EnemyRecord* boss = run.final_boss())
                    std::printf(", %s phase %lld at (%.0f, %.0f)", boss->id.c_str(),
                                static_cast<long long>(boss->phase), boss->pos.x, boss->pos.y);
                std::printf("\n");
            }
        }
    }
    SDL_Quit();
    return 0;
}
