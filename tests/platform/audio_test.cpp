#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/audio/dsp.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"

// Counts heap allocations made on a thread while it is marked, to show the mix allocates nothing.
// The sanitizer build keeps its own allocator (it checks every new against its delete).
#if !defined(__SANITIZE_ADDRESS__)
#define TOLVANE_COUNTS_ALLOCATIONS 1
namespace {
thread_local bool counting_allocations = false;
thread_local int allocations = 0;
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting_allocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting_allocations) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

namespace tolvane {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int RATE = 48000;

// A 16-bit or float WAV of a sine that fits its length exactly (a whole number of periods).
std::vector<std::uint8_t> sine_wav(int rate, double hz, double seconds, int bits, double amplitude = 0.5) {
    const int frames = static_cast<int>(std::lround(rate * seconds));
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames * bits / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(bits == 32 ? 3 : 1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * bits / 8));
    u16(static_cast<std::uint16_t>(bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * PI * hz * i / rate);
        if (bits == 16) {
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))));
        } else {
            float f = static_cast<float>(v);
            std::uint32_t raw;
            std::memcpy(&raw, &f, 4);
            u32(raw);
        }
    }
    return out;
}

std::shared_ptr<const Sound> make_sine(double hz, double seconds, double amplitude, bool loop) {
    std::string error;
    auto sound = decode_wav(sine_wav(RATE, hz, seconds, 32, amplitude), loop, RATE, error);
    EXPECT_TRUE(sound) << error;
    return std::make_shared<const Sound>(std::move(*sound));
}

double peak_of(const std::vector<float>& samples, std::size_t from = 0) {
    double peak = 0.0;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(double(samples[i])));
    return peak;
}

// The largest jump between neighbouring frames of one channel.
double largest_step(const std::vector<float>& stereo, int channel) {
    double step = 0.0;
    for (std::size_t i = 2 + channel; i < stereo.size(); i += 2) {
        step = std::max(step, std::fabs(double(stereo[i]) - stereo[i - 2]));
    }
    return step;
}

TEST(SoundDecoding, LoopPointsAreCountedInTheSoundsOwnFramesAtAnyFileRate) {
    struct Case {
        int rate;
        int bits;
        double hz;
        std::int64_t frames;  // with the seam frame
    };
    // 16-bit loops carry a copy of their first frame after the loop's end; float ones do not.
    // A 44.1 kHz file is resampled to the mix rate and its loop end follows (48000, not 47999).
    const Case cases[] = {{48000, 16, 480.0, 48001},
                          {44100, 16, 441.0, 48001},
                          {44100, 32, 441.0, 48000},
                          {22050, 32, 441.0, 48000}};
    for (const Case& c : cases) {
        std::string error;
        auto sound = decode_wav(sine_wav(c.rate, c.hz, 1.0, c.bits), true, RATE, error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->rate, RATE);
        EXPECT_EQ(sound->loop_start, 0);
        EXPECT_EQ(sound->loop_end, 48000) << c.rate << " " << c.bits;
        EXPECT_EQ(sound->frames(), c.frames) << c.rate << " " << c.bits;
        EXPECT_NEAR(sound->length_seconds, 1.0, 1e-9);
        if (c.frames == 48001) {
            EXPECT_EQ(sound->samples.back(), sound->samples.front());
        }
    }
    std::string error;
    auto one_shot = decode_wav(sine_wav(48000, 480.0, 0.5, 16), false, RATE, error);
    ASSERT_TRUE(one_shot);
    EXPECT_FALSE(one_shot->loop);
    EXPECT_EQ(one_shot->frames(), 24000);
}

TEST(SoundDecoding, DamagedFilesGiveAnErrorNotASound) {
    std::string error;
    EXPECT_FALSE(decode_wav({}, false, RATE, error));
    std::vector<std::uint8_t> cut = sine_wav(48000, 480.0, 0.1, 16);
    cut.resize(30);
    EXPECT_FALSE(decode_wav(cut, false, RATE, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(decode_ogg(cut, false, RATE, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(open_ogg_stream(std::vector<std::uint8_t>(100, 7), true, error));
}

// An Ogg file whose headers are whole but whose sound does not decode (here cut after its setup
// header) would stream as silence: it is refused when it is opened, so its failure is heard once.
TEST(SoundDecoding, AnOggFileWhoseSoundDoesNotDecodeIsRefused) {
    std::ifstream file(std::string(TOLVANE_FIXTURES_DIR) + "/audio/tone.ogg", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The first two pages hold the three headers; the sound starts at the third "OggS".
    std::size_t third_page = 0;
    for (std::size_t at = 1, pages = 1; at + 4 <= bytes.size() && third_page == 0; ++at) {
        if (std::memcmp(&bytes[at], "OggS", 4) == 0 && ++pages == 3) third_page = at;
    }
    ASSERT_GT(third_page, 0u);
    std::string error;
    ASSERT_TRUE(open_ogg_stream(bytes, true, error)) << error;
    const std::vector<std::uint8_t> headers_only(bytes.begin(),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(third_page));
    EXPECT_FALSE(open_ogg_stream(headers_only, true, error));
    EXPECT_EQ(error, "no sound decodes");
    error.clear();
    EXPECT_FALSE(decode_ogg(headers_only, false, RATE, error));
    EXPECT_EQ(error, "no sound decodes");
}

// A file ends whole on the last page of its stream; one cut anywhere, even at a page boundary
// before the last page, does not.
TEST(SoundDecoding, AnOggFileCutShortIsToldFromAWholeOne) {
    std::ifstream file(std::string(TOLVANE_FIXTURES_DIR) + "/audio/tone.ogg", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_TRUE(ogg_ends_whole(bytes));
    std::vector<std::size_t> cuts = {0, 4, 27, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1};
    for (std::size_t at = 1; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], "OggS", 4) == 0) cuts.push_back(at);
    for (const std::size_t cut : cuts) {
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(ogg_ends_whole(part)) << "cut at " << cut << " of " << bytes.size();
    }
}

TEST(MixerRender, LoopAcrossItsSeamHasNoDiscontinuityAtAnyFileRate) {
    for (int file_rate : {48000, 44100, 32000}) {
        Mixer mixer(RATE);
        std::string error;
        // 0.5 s of a 400 Hz sine is 200 whole periods, so the seam should be invisible.
        auto sound = decode_wav(sine_wav(file_rate, 400.0, 0.5, 16), true, RATE, error);
        ASSERT_TRUE(sound) << error;
        const SoundId id = mixer.add_sound(std::make_shared<const Sound>(std::move(*sound)));
        const PlayerId player = mixer.add_player();
        ASSERT_TRUE(mixer.play(player, id, 0, 0.0, false));
        std::vector<float> out;
        mixer.render_offline(out, RATE * 3 / 2);  // three passes over the seam
        EXPECT_TRUE(mixer.is_playing(player));
        // A 400 Hz sine of amplitude 0.5 moves at most 2 pi 400 0.5 / 48000 = 0.0262 a frame.
        const double bound = 2.0 * PI * 400.0 * 0.5 / RATE * 1.05;
        EXPECT_LT(largest_step(out, 0), bound) << file_rate;
        // Around the seam the signal still follows the sine.
        for (int i = 23990; i < 24010; ++i) {
            EXPECT_NEAR(out[2 * i], 0.5 * std::sin(2.0 * PI * 400.0 * i / RATE), 0.003)
                << file_rate << " " << i;
        }
    }
}

TEST(MixerRender, OneShotEndsAndThePlayerFrees) {
    Mixer mixer(RATE);
    const SoundId id = mixer.add_sound(make_sine(480.0, 0.1, 0.5, false));
    const PlayerId player = mixer.add_player();
    ASSERT_TRUE(mixer.play(player, id, 0, 0.0, false));
    EXPECT_TRUE(mixer.is_playing(player));
    std::vector<float> out;
    mixer.render_offline(out, 4000);
    EXPECT_TRUE(mixer.is_playing(player));
    mixer.render_offline(out, 1000);
    EXPECT_FALSE(mixer.is_playing(player));
    EXPECT_EQ(peak_of(out, 2 * 900), 0.0);
    // Stopped sounds stop at once; a paused one holds its place and then goes on.
    ASSERT_TRUE(mixer.play(player, id, 0, 0.0, true));
    mixer.render_offline(out, 6000);
    EXPECT_TRUE(mixer.is_playing(player));
    EXPECT_EQ(peak_of(out), 0.0);
    mixer.set_paused(player, false);
    mixer.render_offline(out, 2000);
    EXPECT_GT(peak_of(out), 0.4);
    mixer.stop(player);
    EXPECT_FALSE(mixer.is_playing(player));
    mixer.render_offline(out, 2000);
    EXPECT_EQ(peak_of(out), 0.0);
}

TEST(MixerRender, BusGainMuteAndVolumeScaleTheOutput) {
    Mixer mixer(RATE);
    const BusId ui = mixer.add_bus("UI", 0);
    EXPECT_EQ(mixer.find_bus("UI"), ui);
    EXPECT_EQ(mixer.find_bus("Master"), 0);
    EXPECT_EQ(mixer.find_bus("Nope"), -1);
    EXPECT_EQ(mixer.add_bus("Loose", 7), -1);  // must send to an existing bus
    const SoundId id = mixer.add_sound(make_sine(480.0, 1.0, 0.5, true));
    const PlayerId player = mixer.add_player();
    mixer.set_bus_gain_db(ui, -6.0206);
    ASSERT_TRUE(mixer.play(player, id, ui, -6.0206, false));
    std::vector<float> out;
    mixer.render_offline(out, 4800);
    EXPECT_NEAR(peak_of(out, 2 * 1000), 0.125, 0.002);
    mixer.set_bus_mute(ui, true);
    mixer.render_offline(out, 4800);
    EXPECT_EQ(peak_of(out, 2 * 256), 0.0);  // after one ramp block
    // Gain changes are ramped over a block, so a step in gain never clicks.
    mixer.set_bus_mute(ui, false);
    mixer.render_offline(out, 512);
    EXPECT_LT(largest_step(out, 0), 0.01);
}

TEST(MasterChain, SixDecibelsOverFullScalePeaksAtOrBelowTheCeiling) {
    Mixer mixer(RATE);
    const LimiterSettings limiter{9.0, -1.0, 0.1};
    ASSERT_TRUE(mixer.add_effect(0, limiter));
    ASSERT_TRUE(mixer.add_effect(0, AmplifierSettings{0.5}));
    const SoundId id = mixer.add_sound(make_sine(997.0, 1.0, db_to_linear(6.0), false));
    const PlayerId player = mixer.add_player();
    mixer.add_player();
    ASSERT_TRUE(mixer.play(player, id, 0, 0.0, false));
    std::vector<float> out;
    mixer.render_offline(out, RATE / 2);
    const double ceiling = db_to_linear(-1.0);
    EXPECT_LE(peak_of(out), ceiling * 0.5 + 1e-6);
    EXPECT_GT(peak_of(out), ceiling * 0.5 * 0.97);  // it limits, it does not collapse

    // The limiter alone: a loud burst, then quiet material, which comes back up within the release.
    Limiter alone(limiter, RATE);
    std::vector<float> burst(2 * RATE);
    for (int i = 0; i < RATE; ++i) {
        const float amplitude = i < RATE / 4 ? 2.0f : 0.05f;
        burst[2 * i] = burst[2 * i + 1] =
            amplitude * static_cast<float>(std::sin(2.0 * PI * 440.0 * i / RATE));
    }
    alone.process(burst.data(), RATE);
    EXPECT_LE(peak_of(burst), ceiling + 1e-6);
    EXPECT_NEAR(alone.gain(), 1.0, 1e-3);
    std::vector<float> tail(burst.begin() + 2 * (RATE - 2000), burst.end());
    EXPECT_NEAR(peak_of(tail), 0.05 * db_to_linear(9.0), 0.003);
}

TEST(BlastChain, DistortionSqueezesPeaksAndPassesQuietMaterial) {
    const DistortionSettings settings{8.0, 0.82, 0.2, 20000.0};
    const double k = 1.0 + 8.0 * 0.82;
    for (double amplitude : {0.001, 1.0}) {
        Distortion distortion(settings, RATE);
        std::vector<float> frames(2 * 4800);
        for (int i = 0; i < 4800; ++i) {
            frames[2 * i] = frames[2 * i + 1] =
                static_cast<float>(amplitude * std::sin(2.0 * PI * 200.0 * i / RATE));
        }
        distortion.process(frames.data(), 4800);
        const double peak = peak_of(frames, 2 * 480);
        if (amplitude < 0.01) {
            EXPECT_NEAR(peak, amplitude * db_to_linear(8.2), amplitude * 0.02);
        } else {
            EXPECT_LE(peak, PI / (2.0 * k) * db_to_linear(0.2) * 1.02);
            EXPECT_GT(peak, 0.15);
        }
    }
}

TEST(MixerStreams, MusicStreamsLoopSampleExactlyAndMatchTheWholeDecode) {
    std::ifstream file(std::string(TOLVANE_FIXTURES_DIR) + "/audio/tone.ogg", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto whole = decode_ogg(bytes, true, RATE, error);
    ASSERT_TRUE(whole) << error;
    ASSERT_EQ(whole->channels, 2);
    ASSERT_EQ(whole->frames(), 72000);
    auto stream = open_ogg_stream(bytes, true, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_NEAR(stream->length_seconds, 1.5, 1e-9);

    Mixer mixer(RATE);
    const SoundId id = mixer.add_sound(std::make_shared<const Sound>(std::move(*stream)));
    const PlayerId track = mixer.add_player();
    ASSERT_TRUE(mixer.play(track, id, 0, 0.0, false));
    std::vector<float> out;
    mixer.render_offline(out, 72000 * 2 + 5000);
    // The first block comes before the feeder had anything; after that the stream is the file,
    // over and over, with no frame lost or doubled at the seam.
    std::int64_t lag = -1;
    for (std::int64_t i = 0; i < 4096 && lag < 0; ++i) {
        if (out[static_cast<std::size_t>(2 * i)] != 0.0f) lag = i;
    }
    ASSERT_GE(lag, 0);
    std::int64_t mismatches = 0;
    for (std::int64_t i = lag + 2000; i < 72000 * 2 + 4000; ++i) {
        const std::int64_t source = (i - lag) % 72000;
        for (int c = 0; c < 2; ++c) {
            if (std::fabs(out[static_cast<std::size_t>(2 * i + c)] -
                          whole->samples[static_cast<std::size_t>(2 * source + c)]) > 1e-6f) {
                ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(mixer.is_playing(track));

    // Restarting on the same track drops what the ring held of the old run: after the same short
    // lag the file plays from its start again.
    ASSERT_TRUE(mixer.play(track, id, 0, 0.0, false));
    mixer.render_offline(out, 3000);
    for (std::int64_t i = 0; i < lag; ++i) EXPECT_EQ(out[static_cast<std::size_t>(2 * i)], 0.0f);
    for (std::int64_t i = lag; i < 3000; ++i) {
        EXPECT_NEAR(out[static_cast<std::size_t>(2 * i)],
                    whole->samples[static_cast<std::size_t>(2 * (i - lag))], 1e-6f);
    }
}

TEST(MixerRender, TheMixAllocatesNothing) {
#if !defined(TOLVANE_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocation counting is off in the sanitizer build";
#else
    Mixer mixer(RATE);
    const BusId blast = mixer.add_bus("Boss Blast", 0);
    mixer.add_effect(0, LimiterSettings{9.0, -1.0, 0.1});
    mixer.add_effect(blast, DistortionSettings{8.0, 0.82, 0.2, 20000.0});
    const SoundId id = mixer.add_sound(make_sine(480.0, 0.05, 0.5, false));
    for (int i = 0; i < 24; ++i) mixer.play(mixer.add_player(), id, i % 2 ? blast : 0, -3.0, false);
    std::vector<float> out(2 * 4096);
    allocations = 0;
    counting_allocations = true;
    mixer.render(out.data(), 4096);
    counting_allocations = false;
    EXPECT_EQ(allocations, 0);
#endif
}

}  // namespace
}  // namespace tolvane
