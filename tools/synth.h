// A small synthesis kit for the sound generator: oscillators, envelopes, filters, noise, reverb
// and file writers. Everything is deterministic: noise comes from seeded generators, and nothing
// reads the clock, so the same recipes always produce the same bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace synth {

// Recipes fill mono buffers of float samples at this rate, shape them with the oscillators,
// filters and envelopes, layer them with mix_into, and finish with room, trimming and fades before
// write_wav turns them into 16-bit samples. Oscillators, filters and Noise carry state from sample
// to sample, so each voice needs its own object, stepped once per sample. Seconds become sample
// counts through frames(), and the same rate goes into the WAV header, so a buffer made for
// another rate would play at the wrong pitch and speed.
constexpr int RATE = 48000;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

using Buf = std::vector<float>;

inline int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * RATE));
}
// This is an amplitude ratio, not a power ratio: -20 gives 0.1.
inline double db(double decibels) {
    return std::pow(10.0, decibels / 20.0);
}
inline double midi_hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// xorshift32 with a string seed, so each cue owns a stream that no other recipe shifts.
class Noise {
  public:
    // Xorshift can't leave an all-zero state, so a zero seed is replaced by a fixed nonzero one.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // FNV-1a over the bytes; unsigned char keeps bytes above 127 from being sign-extended into the
    // hash.
    static uint32_t hash(const std::string& text) {
        uint32_t h = 2166136261u;
        for (unsigned char c : text) h = (h ^ c) * 16777619u;
        return h ? h : 1u;
    }
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Dropping the low 8 bits leaves 24, so the result can be 0 but stays below 1.
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }  // 0..1
    double white() { return uniform() * 2.0 - 1.0; }                 // -1..1
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint32_t state_;
};

// Topology-preserving state-variable filter; cutoff may change every sample.
struct Svf {
    // Integrator memory carried between samples; two signals sharing one filter would leak into
    // each other.
    double ic1 = 0.0, ic2 = 0.0;
    double lp = 0.0, bp = 0.0, hp = 0.0;
    void run(double x, double cutoff, double q) {
        // The upper limit, 21600 Hz, keeps tan() short of its pole at half the sample rate.
        cutoff = std::clamp(cutoff, 10.0, RATE * 0.45);
        const double g = std::tan(PI * cutoff / RATE);
        const double k = 1.0 / std::max(0.05, q);
        // Solves the filter's feedback loop for the current sample, with no one-sample delay,
        // which keeps it well behaved while the cutoff moves.
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        // The high-pass is what remains of the input, so x = hp + k * bp + lp holds for each
        // sample.
        hp = x - k * v1 - v2;
    }
};

struct OnePole {
    double z = 0.0;
    double lowpass(double x, double cutoff) {
        // For any cutoff of zero or more the coefficient lies in 0..1, so z moves towards x
        // without overshooting.
        const double a = 1.0 - std::exp(-TAU * cutoff / RATE);
        z += a * (x - z);
        return z;
    }
};

// Band-limited oscillator (polyBLEP) with a running phase, so frequency may glide.
struct Osc {
    double phase = 0.0;  // 0..1
    // Correction for a step at phase 0, nonzero only within one sample either side: it nears +1
    // just before the wrap and is -1 at it. In saw() this pulls both sides of the jump to 0.
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double advance(double hz) {
        const double dt = hz / RATE;
        const double p = phase;
        phase += dt;
        phase -= std::floor(phase);
        // Returns the phase before the step, so a fresh oscillator's first sample is at phase 0.
        return p;
    }
    double sine(double hz) { return std::sin(TAU * advance(hz)); }
    double saw(double hz) {
        const double dt = std::max(1e-9, hz / RATE);
        const double p = advance(hz);
        return 2.0 * p - 1.0 - blep(p, dt);
    }
    double square(double hz, double width = 0.5) {
        const double dt = std::max(1e-9, hz / RATE);
        const double p = advance(hz);
        double v = p < width ? 1.0 : -1.0;
        v += blep(p, dt);
        double q = p - width;
        // Shifts the falling edge to phase 0 for blep() and wraps negatives: p = 0.2 with width
        // 0.5 gives -0.3, then 0.7.
        q -= std::floor(q);
        v -= blep(q, dt);
        return v;
    }
    double triangle(double hz) {
        const double p = advance(hz);
        // Runs from -1 at phase 0 to 1 at 0.5 and back; the value has no jump, so no step
        // correction is applied.
        return 1.0 - 4.0 * std::fabs(p - 0.5);
    }
};

// Envelope helpers, t in seconds.
inline double attack_decay(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    // Here decay is a time constant: the level is about 0.37 after that many seconds and keeps a
    // tail beyond it.
    return std::exp(-(t - attack) / decay);
}
inline double adsr(double t, double length, double attack, double decay, double sustain, double release) {
    if (t < 0.0) return 0.0;
    double level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    // The release starts at length and adds to the total time. With length 1, sustain 0.6 and
    // release 0.5, t = 1.25 gives 0.6 * 0.5 = 0.3.
    if (t > length) level *= std::max(0.0, 1.0 - (t - length) / release);
    return level;
}
inline double ramp(double t, double t0, double t1, double v0, double v1) {
    // These two early returns also cover t0 == t1, so the division below never sees a zero span.
    if (t <= t0) return v0;
    if (t >= t1) return v1;
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}
inline double exp_glide(double t, double length, double from, double to) {
    const double u = std::clamp(t / length, 0.0, 1.0);
    // Moves by equal ratios, so pitch glides evenly: 880 to 220 passes 440 halfway. Both ends must
    // be nonzero and share a sign.
    return from * std::pow(to / from, u);
}

inline void mix_into(Buf& dst, const Buf& src, int offset, double gain = 1.0) {
    // A negative offset drops the whole source; as an unsigned index it would wrap to a huge
    // value.
    if (offset < 0) return;
    if (dst.size() < src.size() + offset) dst.resize(src.size() + offset, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[i + offset] += static_cast<float>(src[i] * gain);
}

inline double peak(const Buf& b) {
    double p = 0.0;
    for (float v : b) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

// Loudest 50 ms window, in dBFS RMS: how loud a short cue feels at its strongest.
inline double short_term_rms_db(const Buf& b) {
    const int window = frames(0.05);
    double best = 0.0, sum = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += static_cast<double>(b[i]) * b[i];
        if (i >= static_cast<size_t>(window)) sum -= static_cast<double>(b[i - window]) * b[i - window];
        // Divides by the full 2400 samples even while the window is filling, so a cue shorter than
        // 50 ms reads quieter: 1200 samples at 1.0 give 0.5, about -3 dB.
        best = std::max(best, sum / window);
    }
    // The lower bound makes silence or an empty buffer read -120 dB instead of minus infinity.
    return 10.0 * std::log10(std::max(1e-12, best));
}

inline void scale(Buf& b, double gain) {
    for (float& v : b) v = static_cast<float>(v * gain);
}

// Short fades at both ends so a one-shot never starts or ends on a step.
inline void edge_fades(Buf& b, double fade_in = 0.001, double fade_out = 0.008) {
    const int n = static_cast<int>(b.size());
    // Capped at the buffer's length; in a very short buffer the two fades overlap and multiply.
    // With nothing to fade, the loops don't run and nothing is divided by zero.
    const int fi = std::min(n, frames(fade_in));
    const int fo = std::min(n, frames(fade_out));
    for (int i = 0; i < fi; ++i) b[i] *= static_cast<float>(static_cast<double>(i) / fi);
    for (int i = 0; i < fo; ++i) b[n - 1 - i] *= static_cast<float>(static_cast<double>(i) / fo);
}

// Trim trailing near-silence (below -70 dBFS) so files carry no dead air.
inline void trim_tail(Buf& b, double floor_db = -70.0) {
    const double floor = db(floor_db);
    size_t end = b.size();
    while (end > 1 && std::fabs(b[end - 1]) < floor) --end;
    // Keeps up to 5 ms (240 samples) after the last sample above the floor, and the min stops the
    // buffer from growing.
    b.resize(std::min(b.size(), end + static_cast<size_t>(frames(0.005))), 0.0f);
}

// Schroeder-style room for one-shot tails: four combs into two allpasses.
class Room {
  public:
    Room(double size, double damping) : damping_(damping) {
        const double base[4] = {0.0297, 0.0371, 0.0411, 0.0437};
        // Unequal lengths keep the echoes from piling up at the same moments; size 1 gives 1426,
        // 1781, 1973 and 2098 samples. At least one sample is needed for the modulo in run().
        for (int i = 0; i < 4; ++i) combs_[i].assign(std::max(1, frames(base[i] * size)), 0.0f);
        allpasses_[0].assign(frames(0.005), 0.0f);
        allpasses_[1].assign(frames(0.0017), 0.0f);
    }
    double run(double x, double feedback) {
        double out = 0.0;
        for (int i = 0; i < 4; ++i) {
            Buf& line = combs_[i];
            size_t& pos = comb_pos_[i];
            const double y = line[pos];
            // Low-pass inside the feedback loop, so higher damping makes the highs die sooner with
            // each pass.
            lp_[i] = y * (1.0 - damping_) + lp_[i] * damping_;
            // Written after the read above, so the delay is the line's full length. Feedback must
            // stay below 1 in magnitude for the tail to die away.
            line[pos] = static_cast<float>(x + lp_[i] * feedback);
            pos = (pos + 1) % line.size();
            out += y;
        }
        out *= 0.25;
        for (int i = 0; i < 2; ++i) {
            Buf& line = allpasses_[i];
            size_t& pos = ap_pos_[i];
            const double delayed = line[pos];
            const double v = out + delayed * 0.5;
            line[pos] = static_cast<float>(v);
            // Together with the line above this forms an allpass: it spreads the echoes in time
            // while leaving the level of each frequency unchanged.
            out = delayed - v * 0.5;
            pos = (pos + 1) % line.size();
        }
        return out;
    }

  private:
    Buf combs_[4];
    Buf allpasses_[2];
    size_t comb_pos_[4] = {0, 0, 0, 0};
    size_t ap_pos_[2] = {0, 0};
    double lp_[4] = {0, 0, 0, 0};
    double damping_;
};

inline void add_room(Buf& b, double size, double damping, double feedback, double wet, double tail_seconds) {
    Room room(size, damping);
    // The added silence gives the echoes time to ring out; whatever still sounds after
    // tail_seconds is cut.
    b.resize(b.size() + frames(tail_seconds), 0.0f);
    for (float& v : b) v = static_cast<float>(v + wet * room.run(v, feedback));
}

// 16-bit PCM WAV writer with a plain 44-byte header and nothing time-dependent in it.
inline bool write_wav(const std::string& path, const std::vector<float>& interleaved, int channels) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t data_bytes = static_cast<uint32_t>(interleaved.size() * 2);
    auto u32 = [&](uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts what follows this field: the 44-byte header less its first 8 bytes,
    // plus the samples.
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    // The channel count only shapes the header; the samples must already be interleaved to match
    // it.
    u16(static_cast<uint16_t>(channels));
    u32(RATE);
    u32(RATE * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
    std::vector<unsigned char> bytes(interleaved.size() * 2);
    for (size_t i = 0; i < interleaved.size(); ++i) {
        // Without the clamp, a sample beyond full scale would not fit in 16 bits and would wrap
        // into a loud click.
        const double v = std::clamp(static_cast<double>(interleaved[i]), -1.0, 1.0);
        const auto s = static_cast<int16_t>(std::lround(v * 32767.0));
        bytes[2 * i] = static_cast<unsigned char>(s & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>((s >> 8) & 0xFF);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes buffered bytes, so a failure at that point is reported as false.
    return std::fclose(f) == 0;
}

}  // namespace synth
