// Building blocks for the game's sound effects: tones, noise bursts, bells, thumps, crackle and
// explosions, all mono at synth::RATE.
#pragma once

#include <functional>

#include "synth.h"

namespace parts {

using synth::Buf;
using synth::frames;
using synth::Noise;
using synth::RATE;
using synth::TAU;

enum class Wave { sine, triangle, saw, square, pulse25 };

inline double wave_at(synth::Osc& osc, Wave wave, double hz) {
    switch (wave) {
        case Wave::sine:
            return osc.sine(hz);
        case Wave::triangle:
            return osc.triangle(hz);
        case Wave::saw:
            return osc.saw(hz);
        case Wave::square:
            return osc.square(hz);
        case Wave::pulse25:
            return osc.square(hz, 0.25);
    }
    return 0.0;
}

// A pitched tone gliding exponentially from f0 to f1, with an attack/decay envelope and an
// optional low-pass that follows the envelope (brighter at the start).
struct Tone {
    double length = 0.2;
    double f0 = 440.0, f1 = 440.0;
    double glide = -1.0;  // seconds of the glide; <0 means the whole length
    Wave wave = Wave::sine;
    double attack = 0.002, decay = 0.08;
    double cutoff = 0.0;      // 0: no filter
    double cutoff_end = 0.0;  // 0: same as cutoff
    double q = 0.7;
    double vibrato_hz = 0.0, vibrato_depth = 0.0;  // depth in semitones
    double gain = 1.0;
};

inline Buf tone(const Tone& t) {
    const int n = frames(t.length);
    Buf out(n);
    synth::Osc osc;
    synth::Svf svf;
    const double glide = t.glide < 0 ? t.length : t.glide;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        double hz = synth::exp_glide(s, glide, t.f0, t.f1);
        if (t.vibrato_depth > 0)
            hz *= std::pow(2.0, t.vibrato_depth / 12.0 * std::sin(TAU * t.vibrato_hz * s));
        double v = wave_at(osc, t.wave, hz);
        if (t.cutoff > 0) {
            const double c1 = t.cutoff_end > 0 ? t.cutoff_end : t.cutoff;
            svf.run(v, synth::exp_glide(s, t.length, t.cutoff, c1), t.q);
            v = svf.lp;
        }
        out[i] = static_cast<float>(v * synth::attack_decay(s, t.attack, t.decay) * t.gain);
    }
    return out;
}

enum class Band { low, band, high };

// Filtered noise with a cutoff sweep.
struct Hiss {
    double length = 0.3;
    double c0 = 2000.0, c1 = 2000.0;
    double q = 0.8;
    Band band = Band::low;
    double attack = 0.005, decay = 0.1;
    double gain = 1.0;
};

inline Buf hiss(const Hiss& h, Noise& noise) {
    const int n = frames(h.length);
    Buf out(n);
    synth::Svf svf;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        svf.run(noise.white(), synth::exp_glide(s, h.length, h.c0, h.c1), h.q);
        const double v = h.band == Band::low ? svf.lp : h.band == Band::band ? svf.bp : svf.hp;
        out[i] = static_cast<float>(v * synth::attack_decay(s, h.attack, h.decay) * h.gain);
    }
    return out;
}

// Two-operator FM bell: metallic partials that die away, brighter at the start.
inline Buf bell(double hz, double length, double decay, double ratio = 3.5, double index = 2.0,
                double gain = 1.0) {
    const int n = frames(length);
    Buf out(n);
    double pc = 0.0, pm = 0.0;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        const double env = synth::attack_decay(s, 0.002, decay);
        const double mod = std::sin(TAU * pm) * index * (0.3 + 0.7 * std::exp(-s / (decay * 0.5)));
        const double v = std::sin(TAU * pc + mod);
        pc += hz / RATE;
        pm += hz * ratio / RATE;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
        out[i] = static_cast<float>(v * env * gain);
    }
    return out;
}

// A sine kick: a pitch drop from f0 to f1 gives the punch of a body or a drum.
inline Buf thump(double f0, double f1, double length, double decay, double pitch_time = 0.04,
                 double gain = 1.0) {
    const int n = frames(length);
    Buf out(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        const double hz = f1 + (f0 - f1) * std::exp(-s / pitch_time);
        phase += hz / RATE;
        out[i] = static_cast<float>(std::sin(TAU * phase) * synth::attack_decay(s, 0.001, decay) * gain);
    }
    return out;
}

// Sparse random clicks through a band-pass: debris, sparks and fire crackle.
inline Buf crackle(double length, double per_second, double decay, double cutoff, Noise& noise,
                   double gain = 1.0) {
    const int n = frames(length);
    Buf out(n, 0.0f);
    synth::Svf svf;
    double spark = 0.0;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        if (noise.uniform() < per_second / RATE)
            spark = noise.range(0.4, 1.0) * (noise.uniform() < 0.5 ? -1 : 1);
        spark *= 0.9;
        svf.run(spark, cutoff, 1.2);
        out[i] = static_cast<float>(svf.bp * std::exp(-s / decay) * gain * 3.0);
    }
    return out;
}

inline Buf concat(const Buf& a, const Buf& b, double gap = 0.0) {
    Buf out = a;
    synth::mix_into(out, b, static_cast<int>(a.size()) + frames(gap));
    return out;
}

inline Buf layer(std::initializer_list<std::pair<const Buf*, double>> list, double offset_step = 0.0) {
    Buf out;
    int k = 0;
    for (auto& [buf, gain] : list) synth::mix_into(out, *buf, frames(offset_step * k++), gain);
    return out;
}

inline void softclip(Buf& b, double drive) {
    const double norm = std::tanh(drive);
    for (float& v : b) v = static_cast<float>(std::tanh(v * drive) / norm);
}

// An explosion: a low thump, a noise body whose low-pass closes as it dies, and crackling debris.
struct Blast {
    double length = 1.0;
    double body_cut0 = 3000.0, body_cut1 = 150.0;
    double body_decay = 0.25;
    double thump_f0 = 120.0, thump_f1 = 40.0, thump_decay = 0.25, thump_gain = 0.9;
    double rumble_decay = 0.5, rumble_gain = 0.4;
    double debris_rate = 30.0, debris_gain = 0.25, debris_cut = 3500.0;
    double grit = 1.6;  // tanh drive on the sum
};

inline Buf blast(const Blast& b, Noise& noise) {
    Buf body = hiss({b.length, b.body_cut0, b.body_cut1, 0.7, Band::low, 0.003, b.body_decay, 1.0}, noise);
    Buf rumble = hiss({b.length, 400.0, 60.0, 0.9, Band::low, 0.03, b.rumble_decay, 1.0}, noise);
    Buf kick = thump(b.thump_f0, b.thump_f1, b.length, b.thump_decay, 0.05);
    Buf debris = crackle(b.length, b.debris_rate, b.length * 0.45, b.debris_cut, noise);
    Buf out(frames(b.length), 0.0f);
    synth::mix_into(out, body, 0, 1.0);
    synth::mix_into(out, rumble, 0, b.rumble_gain * 2.0);
    synth::mix_into(out, kick, 0, b.thump_gain);
    synth::mix_into(out, debris, frames(0.02), b.debris_gain);
    softclip(out, b.grit);
    return out;
}

}  // namespace parts
