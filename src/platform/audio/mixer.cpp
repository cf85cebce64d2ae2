/*
 * Mixes players into buses and buses into one stereo output, with three threads sharing the work.
 * The main thread changes settings and starts sounds, the audio callback runs render(), and a
 * feeder calls pump_streams() to decode music into rings. The callback takes no lock: it reads
 * atomics and learns of a start or stop from one packed request per player. Each start or stop
 * raises that player's generation number, which lets every thread tell current work from stale
 * work. Buses, sounds and players are only ever added, so an index stays valid once it has been
 * handed out.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace tolvane {

namespace {

// Number and sound travel in one 64-bit value, so the callback can't pair a new generation with an
// old sound. The sound is stored plus one, which makes "none" a zero: generation 3 with sound 4
// packs as 3 above 5, and a stop at generation 4 as 4 above 0. Restarting the same sound still
// changes the value, because the generation differs.
std::uint64_t pack_request(std::uint32_t generation, SoundId sound) {
    return (static_cast<std::uint64_t>(generation) << 32) | static_cast<std::uint32_t>(sound + 1);
}
std::uint32_t request_generation(std::uint64_t request) {
    return static_cast<std::uint32_t>(request >> 32);
}
SoundId request_sound(std::uint64_t request) {
    return static_cast<SoundId>(request & 0xFFFFFFFFu) - 1;
}

}  // namespace

// One music decoder with its ring of decoded stereo frames at the mix rate. The main thread opens
// a decoder and names the generation it belongs to; the feeder decodes only once the callback has
// acknowledged that generation (after it dropped what the ring held of the previous music), so a
// ring never mixes two pieces.
struct Mixer::Stream {
    // Guards the decoder, the requested generation and the resampling state. The callback works
    // only with the ring and the atomics, so it never waits for a decode to finish.
    std::mutex mutex;  // main thread and feeder; never the callback
    stb_vorbis* decoder = nullptr;
    std::shared_ptr<const Sound> sound;
    std::uint32_t requested = 0;
    int empty_reads = 0;
    // Linear resampling state for music whose rate differs from the mix rate.
    double position = 0.0;
    float previous[2] = {0.0f, 0.0f};
    std::vector<float> scratch;

    // Written by the callback, while source_ended is written by the feeder. Both hold a generation
    // rather than a flag, so a value left from earlier music can't be taken for the current one.
    std::atomic<std::uint32_t> acknowledged{0};
    std::atomic<std::uint32_t> source_ended{0};
    std::vector<float> ring;
    // Both counters only grow and are reduced modulo the ring size when indexing. Their difference
    // is the number of frames ready to play. The feeder alone advances written and the callback
    // alone advances read, which is why no lock is needed between them.
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> read{0};

    // The scratch holds 4096 stereo frames, the largest read pump_streams() asks for; raise the
    // two together.
    Stream() : scratch(4096 * 2), ring(static_cast<std::size_t>(STREAM_RING_FRAMES) * 2) {}
    ~Stream() {
        if (decoder) stb_vorbis_close(decoder);
    }
};

Mixer::Mixer(int mix_rate) : rate_(mix_rate) {
    buses_[0].name = "Master";
    buses_[0].send = -1;
    bus_count_.store(1, std::memory_order_release);
    owned_sounds_.reserve(MAX_SOUNDS);
    // All streams are built up front, so a player taking one later only needs its index.
    for (auto& stream : streams_) stream = std::make_unique<Stream>();
}

Mixer::~Mixer() = default;

BusId Mixer::find_bus(std::string_view name) const {
    const int count = bus_count_.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        if (buses_[static_cast<std::size_t>(i)].name == name) return i;
    }
    return -1;
}

BusId Mixer::add_bus(std::string_view name, BusId send) {
    const int count = bus_count_.load(std::memory_order_relaxed);
    // The target must already exist, so a bus always has a higher index than the one it sends to.
    // render() depends on this order, and it also rules out loops between buses.
    if (count >= MAX_BUSES || send < 0 || send >= count) return -1;
    Bus& bus = buses_[static_cast<std::size_t>(count)];
    bus.name = std::string(name);
    bus.send = send;
    // The count goes up last, with release order, so a callback that sees the new bus also sees
    // its send.
    bus_count_.store(count + 1, std::memory_order_release);
    return count;
}

void Mixer::set_bus_gain_db(BusId bus, double gain_db) {
    if (bus < 0 || bus >= bus_count()) return;
    buses_[static_cast<std::size_t>(bus)].gain.store(static_cast<float>(db_to_linear(gain_db)),
                                                     std::memory_order_relaxed);
}

void Mixer::set_bus_mute(BusId bus, bool mute) {
    if (bus < 0 || bus >= bus_count()) return;
    buses_[static_cast<std::size_t>(bus)].mute.store(mute, std::memory_order_relaxed);
}

bool Mixer::add_effect(BusId bus, const BusEffect& effect) {
    if (bus < 0 || bus >= bus_count()) return false;
    Bus& target = buses_[static_cast<std::size_t>(bus)];
    const int count = target.effect_count.load(std::memory_order_relaxed);
    if (count >= MAX_EFFECTS) return false;
    // The slot is filled while it still lies beyond the published count, so the callback can't run
    // a half-built effect. An effect in use is never rewritten, because the count only rises.
    Effect& slot = target.effects[static_cast<std::size_t>(count)];
    if (const auto* limiter = std::get_if<LimiterSettings>(&effect)) {
        slot.kind = Effect::Kind::limiter;
        slot.limiter = Limiter(*limiter, rate_);
    } else if (const auto* amplifier = std::get_if<AmplifierSettings>(&effect)) {
        slot.kind = Effect::Kind::amplifier;
        slot.amplifier = Amplifier(*amplifier);
    } else if (const auto* distortion = std::get_if<DistortionSettings>(&effect)) {
        slot.kind = Effect::Kind::distortion;
        slot.distortion = Distortion(*distortion, rate_);
    }
    target.effect_count.store(count + 1, std::memory_order_release);
    return true;
}

SoundId Mixer::add_sound(std::shared_ptr<const Sound> sound) {
    const int count = sound_count_.load(std::memory_order_relaxed);
    if (!sound || count >= MAX_SOUNDS) return -1;
    if (!sound->streamed && sound->rate != rate_) return -1;  // decoded sounds are made at the mix rate
    // The callback gets a bare pointer from this table, while owned_sounds_ keeps the sound alive
    // for the mixer's lifetime. The pointer has to be taken before the move below empties the
    // shared pointer.
    sound_table_[static_cast<std::size_t>(count)].store(sound.get(), std::memory_order_release);
    owned_sounds_.push_back(std::move(sound));
    sound_count_.store(count + 1, std::memory_order_release);
    return count;
}

PlayerId Mixer::add_player() {
    const int count = player_count_.load(std::memory_order_relaxed);
    if (count >= MAX_PLAYERS) return -1;
    player_count_.store(count + 1, std::memory_order_release);
    return count;
}

// Returns false for an unknown player or sound, when no stream slot is left, or when the music
// can't be opened. Otherwise it prepares everything under a new generation and publishes the
// request last. Starting again on a busy player needs no stop first.
bool Mixer::play(PlayerId id, SoundId sound_id, BusId bus, double volume_db, bool paused) {
    if (id < 0 || id >= player_count_.load(std::memory_order_relaxed)) return false;
    if (sound_id < 0 || sound_id >= sound_count_.load(std::memory_order_relaxed)) return false;
    Player& player = players_[static_cast<std::size_t>(id)];
    const std::shared_ptr<const Sound>& sound = owned_sounds_[static_cast<std::size_t>(sound_id)];
    const std::uint32_t generation = player.main_generation + 1;
    if (sound->streamed) {
        // A player takes a stream slot with its first piece of music and keeps it for good.
        // MAX_STREAMS therefore limits how many players can ever play music, not how many do so at
        // one moment.
        if (player.stream.load(std::memory_order_relaxed) < 0) {
            if (stream_count_ >= MAX_STREAMS) return false;
            player.stream.store(stream_count_++, std::memory_order_relaxed);
        }
        Stream& stream = *streams_[static_cast<std::size_t>(player.stream.load(std::memory_order_relaxed))];
        std::lock_guard lock(stream.mutex);
        if (stream.decoder) stb_vorbis_close(stream.decoder);
        int error = 0;
        stream.decoder = stb_vorbis_open_memory(sound->encoded->data(),
                                                static_cast<int>(sound->encoded->size()), &error, nullptr);
        if (!stream.decoder) return false;
        stream.sound = sound;
        // From here the feeder leaves this stream alone until the callback acknowledges the new
        // generation. The old decoder was closed under the same lock, so the feeder can't be
        // reading from it.
        stream.requested = generation;
        stream.position = 0.0;
        stream.previous[0] = stream.previous[1] = 0.0f;
        stream.empty_reads = 0;
    }
    player.main_generation = generation;
    player.main_has_sound = true;
    player.volume.store(static_cast<float>(db_to_linear(volume_db)), std::memory_order_relaxed);
    player.paused.store(paused, std::memory_order_relaxed);
    // An unknown bus falls back to Master, so the sound is still heard.
    player.bus.store(bus >= 0 && bus < bus_count() ? bus : 0, std::memory_order_relaxed);
    // The release order makes the volume, pause and bus stored above visible to the callback that
    // picks up this request.
    player.request.store(pack_request(generation, sound_id), std::memory_order_release);
    return true;
}

void Mixer::stop(PlayerId id) {
    if (id < 0 || id >= player_count_.load(std::memory_order_relaxed)) return;
    Player& player = players_[static_cast<std::size_t>(id)];
    if (!player.main_has_sound) return;
    player.main_generation += 1;
    // The stop takes a generation of its own, so a late end report for the stopped sound matches
    // nothing current.
    player.main_has_sound = false;
    if (const int slot = player.stream.load(std::memory_order_relaxed); slot >= 0) {
        Stream& stream = *streams_[static_cast<std::size_t>(slot)];
        std::lock_guard lock(stream.mutex);
        stream.requested = player.main_generation;  // the feeder stops filling
    }
    player.request.store(pack_request(player.main_generation, -1), std::memory_order_release);
}

bool Mixer::is_playing(PlayerId id) const {
    if (id < 0 || id >= player_count_.load(std::memory_order_relaxed)) return false;
    const Player& player = players_[static_cast<std::size_t>(id)];
    // The answer is true straight after play(), before the callback has run, and stays true while
    // paused. If generation 6 replaces 5 and the callback then reports the end of 5, the player
    // still counts as playing.
    return player.main_has_sound &&
           player.ended_generation.load(std::memory_order_acquire) != player.main_generation;
}

void Mixer::set_volume_db(PlayerId id, double volume_db) {
    if (id < 0 || id >= player_count_.load(std::memory_order_relaxed)) return;
    players_[static_cast<std::size_t>(id)].volume.store(static_cast<float>(db_to_linear(volume_db)),
                                                        std::memory_order_relaxed);
}

void Mixer::set_paused(PlayerId id, bool paused) {
    if (id < 0 || id >= player_count_.load(std::memory_order_relaxed)) return;
    players_[static_cast<std::size_t>(id)].paused.store(paused, std::memory_order_relaxed);
}

// Works in blocks of at most BLOCK_FRAMES, the most one pass puts into a bus buffer. Each block
// clears the buses, adds the players, then runs the buses down to Master, which overwrites the
// output.
void Mixer::render(float* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, BLOCK_FRAMES);
        const int bus_count = bus_count_.load(std::memory_order_acquire);
        for (int b = 0; b < bus_count; ++b) {
            std::fill_n(buses_[static_cast<std::size_t>(b)].buffer.data(), 2 * n, 0.0f);
        }
        const int player_count = player_count_.load(std::memory_order_acquire);
        for (int p = 0; p < player_count; ++p) mix_player(players_[static_cast<std::size_t>(p)], n);
        // Buses only send to buses made before them, so walking backwards sums each bus into its
        // target before the target itself runs.
        for (int b = bus_count - 1; b >= 0; --b) {
            Bus& bus = buses_[static_cast<std::size_t>(b)];
            float* buffer = bus.buffer.data();
            const int effects = bus.effect_count.load(std::memory_order_acquire);
            for (int e = 0; e < effects; ++e) {
                Effect& effect = bus.effects[static_cast<std::size_t>(e)];
                switch (effect.kind) {
                    case Effect::Kind::limiter:
                        effect.limiter.process(buffer, n);
                        break;
                    case Effect::Kind::amplifier:
                        effect.amplifier.process(buffer, n);
                        break;
                    case Effect::Kind::distortion:
                        effect.distortion.process(buffer, n);
                        break;
                }
            }
            // Gain changes are spread over the block to avoid clicks, and muting is simply a
            // target of 0. Going from 1 to 0 over four frames gives 0.75, 0.5, 0.25 and 0.
            const float target =
                bus.mute.load(std::memory_order_relaxed) ? 0.0f : bus.gain.load(std::memory_order_relaxed);
            const float step = (target - bus.current_gain) / static_cast<float>(n);
            float gain = bus.current_gain;
            if (b == 0) {
                for (int i = 0; i < n; ++i) {
                    gain += step;
                    out[2 * i] = std::clamp(buffer[2 * i] * gain, -1.0f, 1.0f);
                    out[2 * i + 1] = std::clamp(buffer[2 * i + 1] * gain, -1.0f, 1.0f);
                }
            } else {
                float* send = buses_[static_cast<std::size_t>(bus.send)].buffer.data();
                for (int i = 0; i < n; ++i) {
                    gain += step;
                    send[2 * i] += buffer[2 * i] * gain;
                    send[2 * i + 1] += buffer[2 * i + 1] * gain;
                }
            }
            // Storing the exact target keeps rounding in the repeated steps from building up.
            bus.current_gain = target;
        }
        out += 2 * n;
        frames -= n;
    }
}

void Mixer::mix_player(Player& player, int frames) {
    const std::uint64_t request = player.request.load(std::memory_order_acquire);
    if (request != player.seen_request) {
        player.seen_request = request;
        const SoundId id = request_sound(request);
        player.sound =
            id >= 0 ? sound_table_[static_cast<std::size_t>(id)].load(std::memory_order_acquire) : nullptr;
        player.position = 0;
        // A new sound starts at its full set volume; only later changes are ramped.
        player.current_volume = player.volume.load(std::memory_order_relaxed);
        const int slot = player.stream.load(std::memory_order_relaxed);
        if (player.sound && player.sound->streamed && slot >= 0) {
            Stream& stream = *streams_[static_cast<std::size_t>(slot)];
            // Skipping to the write position drops whatever the previous music left. This must
            // precede the acknowledgement, which allows the feeder to write again. Nothing is
            // added in between, since the feeder is still waiting for this generation.
            stream.read.store(stream.written.load(std::memory_order_acquire), std::memory_order_release);
            stream.acknowledged.store(request_generation(request), std::memory_order_release);
        }
    }
    // Returning before the position or ring is touched lets a paused sound resume where it
    // stopped.
    if (!player.sound || player.paused.load(std::memory_order_relaxed)) return;
    const Sound& sound = *player.sound;
    int bus_index = player.bus.load(std::memory_order_relaxed);
    if (bus_index < 0 || bus_index >= bus_count_.load(std::memory_order_relaxed)) bus_index = 0;
    float* bus = buses_[static_cast<std::size_t>(bus_index)].buffer.data();
    const float target = player.volume.load(std::memory_order_relaxed);
    const float step = (target - player.current_volume) / static_cast<float>(frames);
    const float v0 = player.current_volume;
    player.current_volume = target;

    if (sound.streamed) {
        const int slot = player.stream.load(std::memory_order_relaxed);
        if (slot >= 0) mix_stream(player, *streams_[static_cast<std::size_t>(slot)], bus, v0, step, frames);
        return;
    }
    const bool loops = sound.loop && sound.loop_end > sound.loop_start;
    const std::int64_t limit = loops ? std::min(sound.loop_end, sound.frames()) : sound.frames();
    const float* samples = sound.samples.data();
    int done = 0;
    // Each pass mixes one unbroken run, up to the end of the block or of the sound. With a loop
    // from 100 to 1000, position 990 and 30 frames to fill, it mixes 10 frames, jumps to 100 and
    // mixes 20 more. A sound without loops or frames ends on the first pass.
    while (done < frames) {
        if (player.position >= limit) {
            if (!loops) {
                player.sound = nullptr;
                player.ended_generation.store(request_generation(request), std::memory_order_release);
                return;
            }
            player.position = sound.loop_start;
        }
        const int run = static_cast<int>(std::min<std::int64_t>(frames - done, limit - player.position));
        const std::int64_t from = player.position;
        if (sound.channels == 2) {
            for (int i = 0; i < run; ++i) {
                const float volume = v0 + step * static_cast<float>(done + i + 1);
                bus[2 * (done + i)] += samples[2 * (from + i)] * volume;
                bus[2 * (done + i) + 1] += samples[2 * (from + i) + 1] * volume;
            }
        } else {
            for (int i = 0; i < run; ++i) {
                const float volume = v0 + step * static_cast<float>(done + i + 1);
                const float value = samples[from + i] * volume;
                bus[2 * (done + i)] += value;
                bus[2 * (done + i) + 1] += value;
            }
        }
        player.position += run;
        done += run;
    }
    // Covers a sound whose last frame falls exactly on the block's end, so the end is reported now
    // rather than one block later.
    if (!loops && player.position >= limit) {
        player.sound = nullptr;
        player.ended_generation.store(request_generation(request), std::memory_order_release);
    }
}

void Mixer::mix_stream(Player& player, Stream& stream, float* bus, float v0, float step, int frames) {
    const std::uint64_t read = stream.read.load(std::memory_order_relaxed);
    const std::uint64_t available = stream.written.load(std::memory_order_acquire) - read;
    // When the ring holds less than a block, the rest of the block gets nothing from this player
    // and the music carries on once the feeder catches up.
    const int take = static_cast<int>(std::min<std::uint64_t>(available, static_cast<std::uint64_t>(frames)));
    for (int i = 0; i < take; ++i) {
        const std::size_t at =
            static_cast<std::size_t>((read + static_cast<std::uint64_t>(i)) % STREAM_RING_FRAMES) * 2;
        const float volume = v0 + step * static_cast<float>(i + 1);
        bus[2 * i] += stream.ring[at] * volume;
        bus[2 * i + 1] += stream.ring[at + 1] * volume;
    }
    stream.read.store(read + static_cast<std::uint64_t>(take), std::memory_order_release);
    const std::uint32_t generation = request_generation(player.seen_request);
    // An empty ring alone may only mean that the feeder is late, so the end also needs the
    // feeder's mark for this generation.
    if (take == 0 && stream.source_ended.load(std::memory_order_acquire) == generation) {
        player.sound = nullptr;
        player.ended_generation.store(generation, std::memory_order_release);
    }
}

// Tops up every acknowledged stream until its ring is nearly full or its music ends. The lock is
// held for the whole fill, so play() and stop() may wait here when they need the same stream.
void Mixer::pump_streams() {
    for (int s = 0; s < MAX_STREAMS; ++s) {
        Stream& stream = *streams_[static_cast<std::size_t>(s)];
        std::lock_guard lock(stream.mutex);
        if (!stream.decoder || stream.acknowledged.load(std::memory_order_acquire) != stream.requested)
            continue;
        if (stream.source_ended.load(std::memory_order_relaxed) == stream.requested) continue;
        const Sound& sound = *stream.sound;
        const int channels = sound.channels;
        const double ratio = static_cast<double>(sound.rate) / rate_;  // input frames per output frame
        for (;;) {
            const std::uint64_t written = stream.written.load(std::memory_order_relaxed);
            const std::uint64_t room =
                STREAM_RING_FRAMES - (written - stream.read.load(std::memory_order_acquire));
            // Leave headroom for the resampler's rounding.
            const auto wanted_in = static_cast<int>(
                std::min<double>(4096.0, std::floor((static_cast<double>(room) - 2.0) * ratio)));
            if (wanted_in <= 0) break;
            const int got = stb_vorbis_get_samples_float_interleaved(
                stream.decoder, channels, stream.scratch.data(), wanted_in * channels);
            if (got <= 0) {
                // Looped music restarts from its first frame. Two empty reads in a row are retried
                // and the third ends the music, so data that decodes to nothing can't trap the
                // feeder here.
                if (sound.loop && ++stream.empty_reads < 3) {
                    stb_vorbis_seek_start(stream.decoder);
                    continue;
                }
                stream.source_ended.store(stream.requested, std::memory_order_release);
                break;
            }
            stream.empty_reads = 0;
            std::uint64_t out = written;
            auto put = [&](float left, float right) {
                const std::size_t at = static_cast<std::size_t>(out % STREAM_RING_FRAMES) * 2;
                stream.ring[at] = left;
                stream.ring[at + 1] = right;
                ++out;
            };
            auto frame = [&](int i, int c) {
                // Mono music gives its single channel to both sides.
                return stream.scratch[static_cast<std::size_t>(i * channels + (channels == 2 ? c : 0))];
            };
            if (sound.rate == rate_) {
                for (int i = 0; i < got; ++i) put(frame(i, 0), frame(i, 1));
            } else {
                // Positions count from the last frame of the previous chunk (index 0) into this
                // chunk (indices 1..got).
                auto input = [&](int i, int c) { return i == 0 ? stream.previous[c] : frame(i - 1, c); };
                // At a ratio of 0.5 with two new frames a and b after p, positions 0, 0.5, 1 and
                // 1.5 give p, the middle of p and a, a, and the middle of a and b. Keeping the
                // position below got means base + 1 stays inside the chunk.
                while (stream.position < got) {
                    const int base = static_cast<int>(stream.position);
                    const auto t = static_cast<float>(stream.position - base);
                    put(input(base, 0) + (input(base + 1, 0) - input(base, 0)) * t,
                        input(base, 1) + (input(base + 1, 1) - input(base, 1)) * t);
                    stream.position += ratio;
                }
                // The overshoot carries into the next chunk: with a ratio of 2 and three frames,
                // position 4 becomes 1. Neither this nor previous is reset when a loop restarts,
                // so the seam is interpolated too.
                stream.position -= got;
                stream.previous[0] = frame(got - 1, 0);
                stream.previous[1] = frame(got - 1, 1);
            }
            // Published after the samples are in place, so the callback never reads unfinished
            // frames.
            stream.written.store(out, std::memory_order_release);
        }
    }
}

// Does the feeder's and the callback's work in turn on the calling thread. Newly started music is
// acknowledged only inside render(), so its first slice of up to 1024 frames is silent and
// decoding begins with the next pump.
void Mixer::render_offline(std::vector<float>& out, std::int64_t frames) {
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    std::int64_t done = 0;
    while (done < frames) {
        pump_streams();
        const int n = static_cast<int>(std::min<std::int64_t>(frames - done, 1024));
        render(out.data() + done * 2, n);
        done += n;
    }
}

}  // namespace tolvane
