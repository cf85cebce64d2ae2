#pragma once
// Our own mixer. The main thread sets up buses, sounds and players and changes them through
// atomics; the audio callback (`render`) reads them, mixes every playing player into its bus,
// runs each bus's effects and gain, and sums the buses into Master. The callback never allocates,
// never takes a lock and never reads a file: every buffer is made when the mixer is built, and
// streamed music arrives through lock-free rings that `pump_streams` fills from another thread
// (the device's feeder, or the caller in tests and offline renders).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/audio/dsp.h"

struct stb_vorbis;

namespace tolvane {

class Mixer final : public AudioEngine {
  public:
    static constexpr int MAX_BUSES = 16;
    static constexpr int MAX_EFFECTS = 4;
    static constexpr int MAX_PLAYERS = 64;
    static constexpr int MAX_SOUNDS = 4096;
    static constexpr int MAX_STREAMS = 4;
    static constexpr int BLOCK_FRAMES = 256;
    static constexpr int STREAM_RING_FRAMES = 32768;

    explicit Mixer(int mix_rate = 48000);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int mix_rate() const override { return rate_; }
    BusId find_bus(std::string_view name) const override;
    BusId add_bus(std::string_view name, BusId send) override;
    void set_bus_gain_db(BusId bus, double gain_db) override;
    void set_bus_mute(BusId bus, bool mute) override;
    bool add_effect(BusId bus, const BusEffect& effect) override;
    SoundId add_sound(std::shared_ptr<const Sound> sound) override;
    PlayerId add_player() override;
    bool play(PlayerId player, SoundId sound, BusId bus, double volume_db, bool paused) override;
    void stop(PlayerId player) override;
    bool is_playing(PlayerId player) const override;
    void set_volume_db(PlayerId player, double volume_db) override;
    void set_paused(PlayerId player, bool paused) override;

    // Audio thread: writes `frames` interleaved stereo frames.
    void render(float* out, int frames);
    // Feeder thread (or the caller when there is no device): tops up the music rings.
    void pump_streams();
    // Offline: pumps and renders `frames` frames into `out` (resized), as a device would.
    void render_offline(std::vector<float>& out, std::int64_t frames);

    const std::string& bus_name(BusId bus) const { return buses_[static_cast<std::size_t>(bus)].name; }
    int bus_count() const { return bus_count_.load(std::memory_order_relaxed); }

  private:
    struct Effect {
        enum class Kind { limiter, amplifier, distortion } kind = Kind::amplifier;
        Limiter limiter{LimiterSettings{}, 48000};
        Amplifier amplifier{AmplifierSettings{}};
        Distortion distortion{DistortionSettings{}, 48000};
    };
    struct Bus {
        std::string name;  // main thread
        BusId send = -1;
        std::atomic<float> gain{1.0f};
        std::atomic<bool> mute{false};
        std::array<Effect, MAX_EFFECTS> effects;
        std::atomic<int> effect_count{0};
        float current_gain = 1.0f;  // audio thread
        std::array<float, BLOCK_FRAMES * 2> buffer{};
    };
    struct Stream;
    struct Player {
        // Main thread publishes (generation << 32 | sound + 1); sound 0 means stopped.
        std::atomic<std::uint64_t> request{0};
        std::atomic<float> volume{1.0f};
        std::atomic<bool> paused{false};
        std::atomic<int> bus{0};
        std::atomic<std::uint32_t> ended_generation{0};
        std::atomic<int> stream{-1};  // the stream slot this player decodes through, -1 until it plays music
        // Main thread's view.
        std::uint32_t main_generation = 0;
        bool main_has_sound = false;
        // Audio thread's view.
        std::uint64_t seen_request = 0;
        const Sound* sound = nullptr;
        std::int64_t position = 0;
        float current_volume = 1.0f;
    };

    void mix_player(Player& player, int frames);
    void mix_stream(Player& player, Stream& stream, float* bus, float v0, float step, int frames);

    int rate_;
    std::array<Bus, MAX_BUSES> buses_;
    std::atomic<int> bus_count_{0};
    std::array<std::atomic<const Sound*>, MAX_SOUNDS> sound_table_{};
    std::vector<std::shared_ptr<const Sound>> owned_sounds_;  // main thread
    std::atomic<int> sound_count_{0};
    std::array<Player, MAX_PLAYERS> players_;
    std::atomic<int> player_count_{0};
    std::array<std::unique_ptr<Stream>, MAX_STREAMS> streams_;  // all made with the mixer
    int stream_count_ = 0;                                      // slots handed to players
};

}  // namespace tolvane
