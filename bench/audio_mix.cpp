// The cost of the sound card's callback at its worst: all 24 voices sounding (looped, so none
// ends during the run) on the combat and blast buses, two music tracks streaming in a crossfade,
// the limiter and both distortions running. One block is 256 frames at 48 kHz (5.33 ms of sound):
// the share of a core the mix takes is the block's CPU time divided by 5.33 ms.

#include <benchmark/benchmark.h>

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

struct Scene {
    Log log;
    FakeClock clock;
    ContentFiles content{TOLVANE_CONTENT_DIR};
    Mixer mixer{48000};
    AudioDirector director{mixer, content, log, clock, std::make_unique<SeededRandom>(5), nullptr};
    bool ready = true;

    Scene() {
        log.set_stderr_enabled(false);
        // Two music streams: the menu fading out while the battle music fades in.
        director.set_music("BGM_MENU");
        director.process(0.4);
        director.set_music("BGM_BATTLE");
        const char* files[] = {"battle/bt_kill_1.ogg",      "battle/bt_aircraft_kill_1.ogg",
                               "weapon/wp_w01_fire_1.ogg",  "weapon/wp_w08_thunder.ogg",
                               "battle/bt_hit_1.ogg",       "battle/bt_boss_kill.ogg",
                               "ability/ab_pulse_open.ogg", "ui/ui_confirm.ogg"};
        const char* buses[] = {"Combat", "Aircraft Blast", "Combat",  "Combat",
                               "Combat", "Boss Blast",     "Ability", "UI"};
        std::vector<SoundId> sounds;
        for (const char* file : files) {
            std::string error;
            auto bytes = content.read_bytes(std::string("audio/") + file);
            auto sound = decode_ogg(*bytes, true, mixer.mix_rate(), error);
            sounds.push_back(mixer.add_sound(std::make_shared<const Sound>(std::move(*sound))));
        }
        for (int i = 0; i < 24; ++i) {
            const PlayerId player = mixer.add_player();
            const int which = i % 8;
            ready &= mixer.play(player, sounds[static_cast<std::size_t>(which)], mixer.find_bus(buses[which]),
                                -3.0, false);
        }
        for (const auto& track : director.tracks()) ready &= mixer.is_playing(track.player);
        mixer.pump_streams();
    }
};

void BM_MixCallback(benchmark::State& state) {
    Scene scene;
    if (!scene.ready) state.SkipWithError("not every voice and stream is sounding");
    std::vector<float> out(Mixer::BLOCK_FRAMES * 2);
    int blocks = 0;
    for (auto _ : state) {
        scene.mixer.render(out.data(), Mixer::BLOCK_FRAMES);
        benchmark::DoNotOptimize(out.data());
        // The feeder thread tops up the music rings between callbacks; it is measured below.
        if (++blocks % 32 == 0) {
            state.PauseTiming();
            scene.mixer.pump_streams();
            state.ResumeTiming();
        }
    }
    state.counters["sound_seconds"] = benchmark::Counter(static_cast<double>(Mixer::BLOCK_FRAMES) / 48000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixCallback)->Unit(benchmark::kMicrosecond);

// The feeder's share: decoding both music streams, per 256 frames of sound.
void BM_MusicFeeder(benchmark::State& state) {
    Scene scene;
    std::vector<float> out(Mixer::BLOCK_FRAMES * 2);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 32; ++i) scene.mixer.render(out.data(), Mixer::BLOCK_FRAMES);
        state.ResumeTiming();
        scene.mixer.pump_streams();
    }
    state.counters["sound_seconds"] = benchmark::Counter(32.0 * Mixer::BLOCK_FRAMES / 48000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MusicFeeder)->Unit(benchmark::kMicrosecond);

}  // namespace
