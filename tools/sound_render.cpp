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

#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/audio_director.h"

namespace {

using namespace tolvane;

// The flight as the director sees it, driven by the script.
class ScriptedFlight final : public AudioBattle {
  public:
    bool alive() const override { return true; }
    std::string_view state() const override { return flight_state; }
    bool suspended() const override { return is_suspended; }
    std::vector<std::string> audio_loops() const override { return loops; }
    bool ray_casting() const override { return false; }

    std::string flight_state = "idle";
    bool is_suspended = false;
    std::vector<std::string> loops;
};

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
    auto flight = std::make_shared<ScriptedFlight>();
    director.bind(flight);

    // Script: frame number -> what happens then.
    std::multimap<int, std::function<void()>> script;
    auto at = [&](double seconds, std::function<void()> step) {
        script.emplace(static_cast<int>(seconds * FPS + 0.5), std::move(step));
    };
    int total_frames = 22 * FPS;
    if (loops_only) {
        double t = 0.0;
        at(0.0, [&] { flight->flight_state = "flying"; });
        for (std::string_view id : AudioDirector::LOOP_IDS) {
            const AudioCue* cue = director.cue(id);
            if (!cue || cue->files.empty()) continue;
            at(t, [&flight, id] { flight->loops = {std::string(id)}; });
            t += 0.1 + 3.0 * cue->files.front().duration_seconds;
            at(t, [&flight] { flight->loops = {}; });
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
            flight->flight_state = "flying";
            director.play_cue("BT_START");
        });
        for (double t = 4.0; t < 12.0; t += 0.1) at(t, [&] { director.play_cue("WP_W01_FIRE"); });
        for (double t = 4.55; t < 12.0; t += 0.37) at(t, [&] { director.play_cue("BT_ENEMY_FIRE"); });
        int serial = 0;
        for (double t = 5.0; t < 11.0; t += 0.23)
            at(t, [&] { director.play_cue("BT_HIT", std::to_string(100 + (serial++ % 3))); });
        for (double t = 5.5; t < 11.0; t += 0.9) at(t, [&] { director.play_cue("BT_KILL"); });
        at(6.2, [&] { director.play_cue("BT_AIRCRAFT_KILL"); });
        at(7.1, [&] { director.play_cue("BT_ARMORED_KILL"); });
        at(6.0, [&] { flight->loops = {"WP_W04_LOOP"}; });
        at(7.5, [&] { flight->loops = {}; });
        at(8.0, [&] { flight->loops = {"WP_W09_BURN", "WP_W12_LOOP"}; });
        at(9.0, [&] { director.play_cue("WP_W08_LAUNCH"); });
        at(9.3, [&] { director.play_cue("WP_W08_THUNDER"); });
        at(9.5, [&] { director.play_cue("AB_PULSE_OPEN"); });
        at(9.5, [&] { flight->loops = {"WP_W09_BURN", "WP_W12_LOOP", "AB_PULSE_LOOP"}; });
        at(10.5, [&] { director.play_cue("IT_HEAL"); });
        at(11.0, [&] {
            flight->loops = {};
            director.play_cue("AB_PULSE_END");
            director.play_cue("BT_BOSS_KILL");
            director.play_cue("BT_CAPITAL_KILL");
        });
        at(12.5, [&] { flight->flight_state = "finished"; });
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
