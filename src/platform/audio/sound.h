#pragma once
// Sounds as the mixer plays them. Short sounds are decoded once at load into float frames at the
// mix rate (resampled when the file's rate differs, loop points moving with it), so playback is a
// plain walk through memory and a loop's seam is sample-exact. Music stays compressed in memory
// and is decoded as it plays (see Mixer's streams).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvane {

struct Sound {
    int channels = 1;            // 1 (mono, sent to both sides) or 2 (interleaved left, right)
    int rate = 0;                // frames a second: the mix rate for decoded sounds, the file's for streams
    std::vector<float> samples;  // interleaved; empty for a streamed sound
    bool loop = false;
    std::int64_t loop_start = 0;  // frames; the loop plays [loop_start, loop_end) forever
    std::int64_t loop_end = 0;
    double length_seconds = 0.0;  // of the file, before any appended seam frame

    // A streamed sound keeps its Ogg Vorbis bytes and is decoded while it plays.
    bool streamed = false;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded;

    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
};

enum class SoundFormat { wav, ogg, unknown };

// From the file name's ending (case-insensitive): ".wav" or ".ogg".
SoundFormat sound_format_of(const std::string& path);

// A PCM WAV (8-, 16-, 24-, 32-bit or float, 1 or 2 channels; SDL also reads ADPCM) decoded at
// `mix_rate`. A looping WAV loops forward from frame 0 over the whole file. For 8- and 16-bit
// loops a copy of the first frame follows the last one, so anything reading across the seam
// interpolates into the loop's start; the loop still ends before that copy.
std::optional<Sound> decode_wav(std::span<const std::uint8_t> bytes, bool loop, int mix_rate,
                                std::string& error);

// An Ogg Vorbis file decoded whole at `mix_rate` (for short sounds).
std::optional<Sound> decode_ogg(std::span<const std::uint8_t> bytes, bool loop, int mix_rate,
                                std::string& error);

// An Ogg Vorbis file checked and kept compressed, to be decoded while it plays.
std::optional<Sound> open_ogg_stream(std::vector<std::uint8_t> bytes, bool loop, std::string& error);

// Whether an Ogg file ends with the last page of its stream, whole: false for a file cut short
// (it still plays, up to where it was cut).
bool ogg_ends_whole(std::span<const std::uint8_t> bytes);

// Resamples interleaved frames from `from_rate` to `to_rate` (Catmull-Rom). With `wrap`, the
// frames are one loop period: the result has round(frames * to / from) frames and reads across
// its end into its start, so it loops seamlessly.
std::vector<float> resample(const std::vector<float>& samples, int channels, int from_rate, int to_rate,
                            bool wrap);

// A 16-bit PCM WAV of interleaved float frames (clamped to -1..1), with nothing time-dependent in
// its header.
std::vector<std::uint8_t> encode_wav16(std::span<const float> interleaved, int channels, int rate);

}  // namespace tolvane
