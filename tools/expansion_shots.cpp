// Screenshots of the expansion hulls in flight, flown by the automatic pilot (seed 1) and drawn
// off-screen by the flight's own redraw: a hull that comes in beside the arena while its warning
// arrow shows and again once it slides in (S33), and the commander flanked by its escorts (S39).
// Writes OUT_PREFIX-side-warning.png, OUT_PREFIX-side-slide.png and OUT_PREFIX-commander.png.
//   tool_expansion_shots OUT_PREFIX

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <string>

#include "enemies/enemy_expansion.h"
#include "flight/flight.h"
#include "flight/headless_run.h"
#include "flight_picture.h"
#include "services/headless_game.h"
#include "story/prologue.h"

using namespace tolvane;

namespace {

constexpr std::int64_t TICK_LIMIT = 36000;

// A hull that came in beside the arena, `age` ticks after its birth; or none.
const EnemyRecord* side_entry_at(const Flight& flight, std::int64_t age) {
    for (const EnemyRef& enemy : flight.enemies) {
        if (!enemy->expansion_side || flight.tick - enemy->born != age) continue;
        std::printf("%s from side %lld at (%.0f, %.0f), age %lld\n", enemy->id.c_str(),
                    static_cast<long long>(*enemy->expansion_side), enemy->pos.x, enemy->pos.y,
                    static_cast<long long>(age));
        return enemy.get();
    }
    return nullptr;
}

// A live commander well inside the arena with both escorts in view, held for a second.
bool commander_in_company(const Flight& flight, std::int64_t& held) {
    for (const EnemyRef& escort : flight.enemies) {
        if (!escort->escort_leader || escort->escort_side != 1) continue;
        const EnemyRef leader = EnemyExpansion::commander(flight, *escort);
        // Well inside the arena, so the picture shows the whole hull between its escorts.
        if (!leader || leader->pos.y < 0.2f * flight.arena.y || !flight._enemy_is_visible(*escort)) continue;
        for (const EnemyRef& other : flight.enemies) {
            if (other->escort_side != -1 || other->escort_leader != escort->escort_leader ||
                !flight._enemy_is_visible(*other))
                continue;
            if (++held < 60) return false;
            std::printf("commander %s at (%.0f, %.0f), escorts %s at (%.0f, %.0f) and %s at (%.0f, %.0f)\n",
                        leader->id.c_str(), leader->pos.x, leader->pos.y, other->id.c_str(), other->pos.x,
                        other->pos.y, escort->id.c_str(), escort->pos.x, escort->pos.y);
            return true;
        }
    }
    held = 0;
    return false;
}

// Flies `chapter` until `ready` holds, then saves the flight with full effects; false when the
// moment never comes.
bool shoot(Services& services, const std::string& chapter, const std::string& path,
           const std::function<bool(const Flight&)>& ready) {
    HeadlessRun run(services, 1);
    run.flight().use_prologue_maker(Prologue::maker());
    if (!run.begin(chapter)) return false;
    for (std::int64_t tick = 0; tick < TICK_LIMIT && !run.result(); ++tick) {
        run.step();
        if (ready(run.flight())) return save_flight_picture(run.flight(), false, path);
    }
    std::fprintf(stderr, "%s: the moment for %s never came\n", chapter.c_str(), path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_PREFIX\n", argv[0]);
        return 2;
    }
    const std::string prefix = argv[1];
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    std::int64_t held = 0;
    const bool made =
        shoot(game.services(), "S33", prefix + "-side-warning.png",
              [](const Flight& flight) { return side_entry_at(flight, EnemyExpansion::SIDE_WARNING / 2); }) &&
        shoot(
            game.services(), "S33", prefix + "-side-slide.png",
            [](const Flight& flight) { return side_entry_at(flight, EnemyExpansion::SIDE_WARNING + 40); }) &&
        shoot(game.services(), "S39", prefix + "-commander.png",
              [&](const Flight& flight) { return commander_in_company(flight, held); });
    SDL_Quit();
    return made ? 0 : 1;
}
