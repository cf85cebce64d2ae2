// Screenshots of flights as the player sees them: S01 and S20 flown by the automatic pilot (seed
// 1) and drawn off-screen by the flight's own redraw at run ticks 60, 600 and 1800, once with full
// effects and once with reduced effects. Writes OUT_PREFIX-S01-t60-normal.png and so on.
// A list of weapon ids adds those weapons (rank 3) to the aircraft's at the start of each run.
// With --wave last each chapter's final boss wave is opened afresh once the run has begun, and the
// ticks count from its first tick.
// `--when` waits, from each listed tick, for a moment worth a picture (up to 3000 ticks more):
// "capital" a capital ship's beam burning, "cannon" its volley after two cannon rows, "skill" a
// final boss's skill warning, "release" a final boss's skill released (a dash, a beam or zones
// burning); the file keeps the listed tick. A fleet boss's plan: "fleet_warning" (planned, not yet
// released), "fleet_beam", "fleet_sweep", "fleet_mine" (an armed mine ring), "fleet_landing" (a
// thrown zone just landed), "fleet_escort", "fleet_dash" (the dash warning) and "fleet_ram".
// `--fight second` keeps the aircraft whole and brings the chapter's final boss down to half its
// hit points, so that its second phase and the whole of its plans can be pictured.
//   tool_flight_shots OUT_PREFIX [W03,W04,W08] [--chapters S01,S20,...] [--ticks 60,600,...]
//                     [--wave last] [--when capital|cannon|skill|release|fleet_...]
//                     [--fight second]

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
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
bool worth_a_picture(const Flight& flight, const std::string& when) {
    if (when.empty()) return true;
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

// One tick; in a second-phase fight the aircraft is kept whole and a final boss still in its
// first phase is brought down to half its hit points.
void step(HeadlessRun& run, bool second_phase) {
    run.step();
    if (!second_phase) return;
    Flight& flight = run.flight();
    flight.player_hp = flight.player_max_hp;
    for (const EnemyRef& enemy : flight.enemies)
        if (enemy->fleet_final && enemy->phase == 1 && enemy->hp > 0)
            enemy->hp = std::min(enemy->hp, enemy->max_hp / 2);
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
            if (when != "capital" && when != "cannon" && when != "skill" && when != "release" && !fleet)
                usage = true;
        } else if ((arg == "--chapters" || arg == "--ticks") && i + 1 < argc) {
            const std::vector<std::string> list = items(argv[++i]);
            if (arg == "--chapters") {
                chapters = list;
            } else {
                ticks.clear();
                for (const std::string& tick : list) ticks.push_back(std::strtoll(tick.c_str(), nullptr, 10));
                std::sort(ticks.begin(), ticks.end());
            }
        } else if (arg == "--fight" && i + 1 < argc) {
            second_phase = std::string(argv[++i]) == "second";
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
                     "[--wave last] [--when capital|cannon|skill|release|fleet_warning|fleet_beam|...] "
                     "[--fight second]\n",
                     argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    for (const std::string& chapter : chapters) {
        HeadlessRun run(game.services(), 1);
        run.flight().use_prologue_maker(Prologue::maker());
        if (!run.begin(chapter)) return 1;
        if (last_wave) run.open_last_wave();
        for (const std::string& weapon : weapons) run.flight().weapon_ranks[weapon] = 3;
        std::int64_t tick = 0;
        for (const std::int64_t at : ticks) {
            while (tick < at && !run.result()) {
                step(run, second_phase);
                ++tick;
            }
            for (std::int64_t waited = 0;
                 waited < 3000 && !run.result() && !worth_a_picture(run.flight(), when); ++waited) {
                step(run, second_phase);
                ++tick;
            }
            for (bool quiet : {false, true}) {
                const std::string path = prefix + "-" + chapter + "-t" + std::to_string(at) +
                                         (quiet ? "-quiet" : "-normal") + ".png";
                if (!save_flight_picture(run.flight(), quiet, path)) return 1;
                if (!when.empty())
                    std::printf("%s: run tick %lld\n", path.c_str(),
                                static_cast<long long>(run.flight().run_tick));
            }
        }
    }
    SDL_Quit();
    return 0;
}
