/*
 * Converts WAV and Ogg Vorbis files held in memory into Sound values, and float samples back into
 * a 16-bit WAV. A full decode collects interleaved floats at the file's rate and hands them to
 * finish_sound, which resamples to the mix rate and sets the loop range. A streamed Ogg skips that
 * path: it is probed once, then keeps its encoded bytes and its own rate. Decoders report failure
 * by returning nullopt with a text in error. The functions share no state, so they can be called
 * in any order.
 */
#include "platform/audio/sound.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace tolvane {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The size test must come first: for a text shorter than the tail the unsigned subtraction would
// wrap to a huge offset.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Turns file frames into a sound at the mix rate. `append_seam_frame` is the 8/16-bit loop rule.
Sound finish_sound(std::vector<float> samples, int channels, int file_rate, bool loop, bool append_seam_frame,
                   int mix_rate) {
    // Needs a channel count of at least 1, which both decoders check before calling.
    Sound sound;
    sound.channels = channels;
    const std::int64_t file_frames = static_cast<std::int64_t>(samples.size()) / channels;
    // Taken from the frame count before resampling, so 22050 frames at 22050 Hz stay exactly 1.0
    // second whatever the mix rate rounds to.
    sound.length_seconds = file_rate > 0 ? static_cast<double>(file_frames) / file_rate : 0.0;
    if (file_rate != mix_rate && file_frames > 0)
        samples = resample(samples, channels, file_rate, mix_rate, loop);
    sound.rate = mix_rate;
    sound.samples = std::move(samples);
    sound.loop = loop;
    sound.loop_start = 0;
    // The loop's end is counted in the sound's own frames (after resampling), never derived from
    // its length in seconds, so the seam lands exactly on the last frame.
    sound.loop_end = sound.frames();
    // Repeats frame 0 after the last frame, so the frame at index loop_end equals the one at
    // loop_start. It is added after loop_end is set and so stays outside the loop: 2000 stereo
    // frames give loop_end 2000 but 4002 floats. An empty sound has no frame 0 to copy.
    if (loop && append_seam_frame && sound.loop_end > 0) {
        for (int c = 0; c < channels; ++c)
            sound.samples.push_back(sound.samples[static_cast<std::size_t>(c)]);
    }
    return sound;
}

}  // namespace

// Judges by the name alone, ignoring case, so "Theme.OGG" is ogg; the content is left for the
// decoders to verify.
SoundFormat sound_format_of(const std::string& path) {
    const std::string name = lower(path);
    if (ends_with(name, ".wav")) return SoundFormat::wav;
    if (ends_with(name, ".ogg")) return SoundFormat::ogg;
    return SoundFormat::unknown;
}

std::optional<Sound> decode_wav(std::span<const std::uint8_t> bytes, bool loop, int mix_rate,
                                std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return std::nullopt;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream itself, on failure too, so no path here closes it. On
    // success the buffer belongs to this function, and every return below must free it with
    // SDL_FreeWAV.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    const int channels = spec.channels;
    const int bits = SDL_AUDIO_BITSIZE(spec.format);
    if (channels < 1 || channels > 2 || spec.freq <= 0) {
        SDL_FreeWAV(buffer);
        error = "unsupported channel count or rate";
        return std::nullopt;
    }
    const std::size_t count = length / static_cast<std::size_t>(bits / 8);
    // Drops a trailing partial frame, so 7 stereo samples become 6 and left and right stay paired.
    std::vector<float> samples(count - count % static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Uint8* at = buffer + i * static_cast<std::size_t>(bits / 8);
        float value = 0.0f;
        switch (spec.format) {
            case AUDIO_U8:
                // Unsigned 8-bit audio is silent at 128: 0 maps to -1.0, 128 to 0.0 and 255 to
                // about 0.992.
                value = (static_cast<float>(*at) - 128.0f) / 128.0f;
                break;
            case AUDIO_S8:
                value = static_cast<float>(static_cast<std::int8_t>(*at)) / 128.0f;
                break;
            case AUDIO_S16LSB:
                // Built from single bytes, so the result doesn't depend on the host's byte order
                // or alignment. Bytes 00 80 make 0x8000, which is -32768 as a signed value and
                // gives -1.0.
                value = static_cast<float>(static_cast<std::int16_t>(at[0] | (at[1] << 8))) / 32768.0f;
                break;
            case AUDIO_S32LSB: {
                const std::uint32_t raw =
                    static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                    (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
                // A double holds every 32-bit integer exactly, so the sample is rounded once, in
                // the cast to float.
                value =
                    static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0);
                break;
            }
            case AUDIO_F32LSB: {
                Uint32 raw;
                std::memcpy(&raw, at, 4);
                raw = SDL_SwapLE32(raw);
                std::memcpy(&value, &raw, 4);
                // A NaN or infinity becomes silence, since the resampler would otherwise spread it
                // to the neighbouring output frames. Finite values beyond 1.0 pass unchanged.
                if (!std::isfinite(value)) value = 0.0f;
                break;
            }
            default:
                SDL_FreeWAV(buffer);
                error = "unsupported sample format";
                return std::nullopt;
        }
        samples[i] = value;
    }
    SDL_FreeWAV(buffer);
    // The bit depth is that of the samples SDL returned. Only loops of 16 bits or fewer get the
    // extra seam frame.
    return finish_sound(std::move(samples), channels, spec.freq, loop, loop && bits <= 16, mix_rate);
}

std::optional<Sound> decode_ogg(std::span<const std::uint8_t> bytes, bool loop, int mix_rate,
                                std::string& error) {
    int vorbis_error = 0;
    // Empty input never reaches the decoder; it takes the same error path, with code 0 in the
    // text.
    stb_vorbis* decoder = bytes.empty() ? nullptr
                                        : stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                                 &vorbis_error, nullptr);
    if (!decoder) {
        error = "not an Ogg Vorbis file (" + std::to_string(vorbis_error) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    if (info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(decoder);
        error = "unsupported channel count";
        return std::nullopt;
    }
    std::vector<float> samples;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The size passed in counts floats, but the result counts frames per channel. A stereo
        // chunk has 8192 floats, and a result of 1024 means 2048 of them were filled, hence the
        // multiplication below.
        const int got = stb_vorbis_get_samples_float_interleaved(decoder, info.channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        if (got <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    stb_vorbis_close(decoder);
    if (samples.empty()) {
        error = "no sound decodes";
        return std::nullopt;
    }
    return finish_sound(std::move(samples), info.channels, static_cast<int>(info.sample_rate), loop, false,
                        mix_rate);
}

// Takes the bytes by value because the returned sound keeps them. Its samples stay unset here, and
// its rate and loop_end are in the file's own frames, unlike the fully decoded sounds.
std::optional<Sound> open_ogg_stream(std::vector<std::uint8_t> bytes, bool loop, std::string& error) {
    int vorbis_error = 0;
    stb_vorbis* decoder = bytes.empty() ? nullptr
                                        : stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                                 &vorbis_error, nullptr);
    if (!decoder) {
        error = "not an Ogg Vorbis file (" + std::to_string(vorbis_error) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    // Counts frames per channel, so ten seconds of stereo at 44100 Hz is 441000; zero means the
    // length could not be found.
    const unsigned int total = stb_vorbis_stream_length_in_samples(decoder);
    // Only the headers were read so far. A file whose sound does not decode would otherwise play
    // as silence with no word, so its first frames are decoded here once.
    std::array<float, 2048> probe{};
    const int decoded = info.channels >= 1 && info.channels <= 2
                            ? stb_vorbis_get_samples_float_interleaved(decoder, info.channels, probe.data(),
                                                                       static_cast<int>(probe.size()))
                            : 0;
    // Closed before the checks, so the returns below have nothing to release. The values they need
    // are already copied out.
    stb_vorbis_close(decoder);
    // Tested before the decoded count, because a bad channel count skips the probe and leaves
    // decoded at 0, which would otherwise be reported as missing sound.
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
        error = "unsupported channel count or rate";
        return std::nullopt;
    }
    if (total == 0 || decoded <= 0) {
        error = "no sound decodes";
        return std::nullopt;
    }
    Sound sound;
    sound.channels = info.channels;
    sound.rate = static_cast<int>(info.sample_rate);
    sound.loop = loop;
    sound.loop_end = total;
    sound.length_seconds = static_cast<double>(total) / info.sample_rate;
    sound.streamed = true;
    sound.encoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return sound;
}

// True only if a page flagged as last ends exactly at the final byte, so a cut file or one with
// trailing bytes gives false. Page checksums are not verified.
bool ogg_ends_whole(std::span<const std::uint8_t> bytes) {
    // A page: "OggS", version, flags (4 = the stream's last page), granule, serial, sequence,
    // checksum, the segment count and the segment sizes, then the segments. The last page is at
    // most 27 + 255 + 255 * 255 bytes long.
    constexpr std::size_t HEADER = 27;
    constexpr std::size_t LONGEST = HEADER + 255 + 255 * 255;
    const std::size_t size = bytes.size();
    if (size < HEADER) return false;
    // A page ending at the last byte cannot start earlier than this, which bounds the search to
    // 65307 bytes back.
    const std::size_t lowest = size > LONGEST ? size - LONGEST : 0;
    // Searches backwards. The test uses the old value and the body the decremented one, so it runs
    // from size - 27, the last place a header fits, down to lowest inclusive, without an unsigned
    // index going below zero.
    for (std::size_t at = size - HEADER + 1; at-- > lowest;) {
        if (bytes[at] != 'O' || bytes[at + 1] != 'g' || bytes[at + 2] != 'g' || bytes[at + 3] != 'S')
            continue;
        const std::size_t segments = bytes[at + 26];
        // The size table must lie inside the input before it is summed.
        if (at + HEADER + segments > size) continue;
        std::size_t end = at + HEADER + segments;
        // Two segments of 255 and 10 bytes give a page of 27 + 2 + 265 = 294 bytes.
        for (std::size_t s = 0; s < segments; ++s) end += bytes[at + HEADER + s];
        // The letters OggS can also occur inside packet data, so a candidate that fails here
        // doesn't end the search.
        if (end == size && (bytes[at + 5] & 0x04) != 0) return true;
    }
    return false;
}

// Cubic interpolation through four neighbouring frames, per channel. With wrap, the neighbours
// past either end come from the other end, so a loop stays continuous across its seam; without it
// they are silence.
std::vector<float> resample(const std::vector<float>& samples, int channels, int from_rate, int to_rate,
                            bool wrap) {
    const std::int64_t in_frames = static_cast<std::int64_t>(samples.size()) / channels;
    if (in_frames == 0 || from_rate == to_rate) return samples;
    // At least one frame comes out: a single frame taken from 48000 to 8000 Hz would otherwise
    // round to none.
    const auto out_frames = std::max<std::int64_t>(
        1, std::llround(static_cast<double>(in_frames) * to_rate / static_cast<double>(from_rate)));
    // For a loop the step maps the whole period onto the whole new period exactly.
    const double step = static_cast<double>(in_frames) / static_cast<double>(out_frames);
    auto at = [&](std::int64_t frame, int channel) -> double {
        if (wrap) {
            frame %= in_frames;
            // The remainder keeps the sign in C++, so frame -1 of 1000 stays -1 until this makes
            // it 999.
            if (frame < 0) frame += in_frames;
        } else if (frame < 0 || frame >= in_frames) {
            return 0.0;
        }
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    };
    std::vector<float> out(static_cast<std::size_t>(out_frames * channels));
    for (std::int64_t i = 0; i < out_frames; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto base = static_cast<std::int64_t>(std::floor(position));
        const double t = position - static_cast<double>(base);
        for (int c = 0; c < channels; ++c) {
            const double p0 = at(base - 1, c), p1 = at(base, c), p2 = at(base + 1, c), p3 = at(base + 2, c);
            // Passes through the input: t = 0 gives p1 and t = 1 would give p2. Between them it
            // can overshoot, as 0, 1, 1, 0 at t = 0.5 gives 1.125, so resampled audio may exceed
            // 1.0.
            const double value =
                p1 +
                0.5 * t *
                    (p2 - p0 + t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
            out[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(value);
        }
    }
    return out;
}

// g++ 12 warns that inserting the four bytes of a chunk tag into the reserved vector overflows a
// region of size 0 (-Wstringop-overflow, a known false positive of its inlined vector insert:
// the bytes land in the reserved capacity). Silenced for this function only, so the build can
// treat warnings as errors.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
// Writes a 44-byte header and then the samples, every number low byte first whatever the host's
// order.
std::vector<std::uint8_t> encode_wav16(std::span<const float> interleaved, int channels, int rate) {
    std::vector<std::uint8_t> out;
    const auto data_bytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    out.reserve(44 + data_bytes);
    auto text = [&](const char* four) { out.insert(out.end(), four, four + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes of the 44.
    u32(36 + data_bytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 192000 and 4 for 48000 Hz stereo.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    text("data");
    u32(data_bytes);
    for (float sample : interleaved) {
        // Without the clamp, 1.2 would scale to 39320 and wrap to -26216, a loud click. Scaling by
        // 32767 keeps both ends in range, so -1.0 is written as -32767.
        const double v = std::clamp(static_cast<double>(sample), -1.0, 1.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))));
    }
    return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace tolvane
