// Renders the game's mixer offline, without a sound card, for a scripted stretch of play: menu
// clicks, a run with weapon fire, hits, explosions, weapon loops, a boss explosion and the
// victory sequence back to the menu music. The result is a 16-bit stereo WAV to listen to or to
// measure (peaks, clipping, loop seams).
//
//   tool_sound_render <content folder> <out.wav> [--loops]
//
// With --loops it renders each weapon and shield loop alone instead, three periods each after its
// fade-in, with a second of silence between them, to measure the seams.

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"
#include "shell/flight_sound.h"

namespace {

using namespace tolvane;

// Gives the flight the shots (and shield) whose sound loops are `ids`, as a run would have them.
void hold_loops(Flight& flight, const std::vector<std::string>& ids) {
    static const std::map<std::string, std::string> MOTIONS = {{"WP_W04_LOOP", "flying_beam"},
                                                               {"WP_W05_LOOP", "beam"},
                                                               {"WP_W09_BURN", "fire_zone"},
                                                               {"WP_W10_SPIN", "orbit"},
                                                               {"WP_W12_LOOP", "black_hole"}};
    flight.shots.clear();
    flight.pulse_fields.clear();
    flight.enemies.clear();
    for (const std::string& id : ids) {
        if (id == "AB_PULSE_LOOP") {
            flight.pulse_fields.push_back(std::make_shared<PulseField>());
            continue;
        }
        auto shot = std::make_shared<ProjectileRecord>();
        if (id == "WP_W06_FLIGHT") shot->owner = "W06";
        if (id == "WP_W07_FLIGHT") shot->owner = "W07";
        const auto motion = MOTIONS.find(id);
        if (motion != MOTIONS.end())
            shot->data = std::make_shared<const Json>(Json{{"motion", motion->second}});
        if (id == "WP_W05_LOOP") shot->beam_segments = {{Vec2{180.0f, 500.0f}, Vec2{180.0f, 100.0f}}};
        if (id == "WP_W10_CONTACT") {
            // The grinding needs a disc touching a live enemy it may hit.
            auto enemy = std::make_shared<EnemyRecord>();
            enemy->hp = enemy->max_hp = 1000;
            enemy->pos = {180.0f, 300.0f};
            enemy->body_bounds = {-16.0f, -16.0f, 32.0f, 32.0f};
            flight.enemies.push_back(enemy);
            shot->owner = "W10";
            shot->data = std::make_shared<const Json>(Json{{"motion", "orbit"}});
            shot->audio_contacts = {enemy};
        }
        flight.shots.push_back(std::move(shot));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool loops_only = argc == 4 && std::string(argv[3]) == "--loops";
    if (argc != 3 && !loops_only) {
        std::fprintf(stderr, "usage: %s <content folder> <out.wav> [--loops]\n", argv[0]);
        return 2;
    }
    constexpr int RATE = 48000;
    constexpr int FPS = 60;
    Log log;
    FakeClock clock;
    ContentFiles content(argv[1]);
    Mixer mixer(RATE);
    AudioDirector director(mixer, content, log, clock, std::make_unique<SeededRandom>(2027), nullptr);
    if (!director.has_catalog()) return 1;
    // A real flight over the same content, driven by the script: its cue requests reach the
    // director through the binding, and the director reads its state and loops each frame.
    log.set_stderr_enabled(false);
    RuntimeDiagnostics diagnostics;
    Host host;
    FlightData data(content, log, diagnostics);
    HullPoses poses(content, log, diagnostics, data);
    auto flight = std::make_shared<Flight>(data, poses, host, content, log);
    FlightSound::bind(director, flight);

    // Script: frame number -> what happens then.
    std::multimap<int, std::function<void()>> script;
    auto at = [&](double seconds, std::function<void()> step) {
        script.emplace(static_cast<int>(seconds * FPS + 0.5), std::move(step));
    };
    int total_frames = 22 * FPS;
    if (loops_only) {
        double t = 0.0;
        at(0.0, [&] { flight->state = FlightState::flying; });
        for (std::string_view id : AudioDirector::LOOP_IDS) {
            const AudioCue* cue = director.cue(id);
            if (!cue || cue->files.empty()) continue;
            // A loop no shot of the flight can ask for yet is left out.
            hold_loops(*flight, {std::string(id)});
            const bool reachable = !flight->audio_loops().empty();
            hold_loops(*flight, {});
            if (!reachable) {
                std::fprintf(stderr, "%.*s: no shot asks for it yet, left out\n", static_cast<int>(id.size()),
                             id.data());
                continue;
            }
            at(t, [&flight, id] { hold_loops(*flight, {std::string(id)}); });
            t += 0.1 + 3.0 * cue->files.front().duration_seconds;
            at(t, [&flight] { hold_loops(*flight, {}); });
            t += 1.0;
        }
        total_frames = static_cast<int>(t * FPS);
    } else {
        at(0.0, [&] { director.show_page("home"); });
        at(1.0, [&] { director.ui_action([] {}); });
        at(1.5, [&] { director.ui_action([] {}, "UI_CONFIRM"); });
        at(2.2, [&] { director.play_cue("UI_PURCHASE"); });
        at(3.0, [&] {
            director.ui_action([&] { director.play_cue("UI_ADVANCE"); });
            director.start_run();
            flight->state = FlightState::flying;
            flight->_cue("BT_START");
        });
        for (double t = 4.0; t < 12.0; t += 0.1) at(t, [&] { flight->_cue("WP_W01_FIRE"); });
        for (double t = 4.55; t < 12.0; t += 0.37) at(t, [&] { flight->_cue("BT_ENEMY_FIRE"); });
        // Hits land on three enemies in turn; each hit knows its enemy when it is scripted.
        int hit = 0;
        for (double t = 5.0; t < 11.0; t += 0.23) {
            const std::string enemy = std::to_string(100 + hit++ % 3);
            at(t, [&flight, enemy] { flight->_cue("BT_HIT", enemy); });
        }
        for (double t = 5.5; t < 11.0; t += 0.9) at(t, [&] { flight->_cue("BT_KILL"); });
        at(6.2, [&] { flight->_cue("BT_AIRCRAFT_KILL"); });
        at(7.1, [&] { flight->_cue("BT_ARMORED_KILL"); });
        at(6.0, [&] { hold_loops(*flight, {"WP_W04_LOOP"}); });
        at(7.5, [&] { hold_loops(*flight, {}); });
        at(8.0, [&] { hold_loops(*flight, {"WP_W09_BURN", "WP_W12_LOOP"}); });
        at(9.0, [&] { flight->_cue("WP_W08_LAUNCH"); });
        at(9.3, [&] { flight->_cue("WP_W08_THUNDER"); });
        at(9.5, [&] { flight->_cue("AB_PULSE_OPEN"); });
        at(9.5, [&] { hold_loops(*flight, {"WP_W09_BURN", "WP_W12_LOOP", "AB_PULSE_LOOP"}); });
        at(10.5, [&] { flight->_cue("IT_HEAL"); });
        at(11.0, [&] {
            hold_loops(*flight, {});
            flight->_cue("AB_PULSE_END");
            flight->_cue("BT_BOSS_KILL");
            flight->_cue("BT_CAPITAL_KILL");
        });
        at(12.5, [&] { flight->state = FlightState::finished; });
        at(12.5, [&] { director.finish_run(true, true); });
    }

    std::vector<float> mix;
    std::vector<float> block;
    mix.reserve(static_cast<std::size_t>(total_frames) * (RATE / FPS) * 2);
    for (int frame = 0; frame < total_frames; ++frame) {
        auto [first, last] = script.equal_range(frame);
        for (auto it = first; it != last; ++it) it->second();
        director.process(1.0 / FPS);
        mixer.render_offline(block, RATE / FPS);
        mix.insert(mix.end(), block.begin(), block.end());
        clock.advance_usec(1'000'000 / FPS);
    }
    const std::vector<std::uint8_t> wav = encode_wav16(mix, 2, RATE);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    return out ? 0 : 1;
}
