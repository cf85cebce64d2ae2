// The game's three music loops, written as chords, melodies and drum patterns and played by a
// small sequencer: pads, bass, arpeggio, lead and drums, panned into stereo with a room and an
// echo. Each song is rendered one loop plus its ringing tail, and the tail is folded back onto
// the start, so the loop's end flows into its beginning exactly as the next pass would.
#pragma once

#include <map>
#include <sstream>

#include "sound_parts.h"

namespace music {

using synth::Buf;
using synth::frames;
using synth::RATE;
using synth::TAU;

// "C#5" -> MIDI note number.
inline int note_number(const std::string& name) {
    // Letters are looked up with at(), so an empty name, a lower-case letter or one outside A to G
    // throws std::out_of_range instead of giving a wrong pitch.
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                           {'G', 7}, {'A', 9}, {'B', 11}};
    int n = steps.at(name[0]);
    // Accidentals are read from the second character on, so a leading capital B is a note and a
    // later lower-case b is a flat. Several in a row add up.
    size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) n += name[i++] == '#' ? 1 : -1;
    // The +1 puts octave -1 at zero, as MIDI numbering has it: "C#5" gives 1 + 12 * 6 = 73 and
    // "A4" gives 9 + 12 * 5 = 69. A name without an octave makes stoi throw.
    return n + 12 * (std::stoi(name.substr(i)) + 1);
}

// A chord name ("Em", "D", "B7", "F#m") -> its root (octave 3) and tones.
struct Chord {
    // MIDI number of the root. 48 is C3, the same octave chord() writes into every root it looks
    // up.
    int root = 48;
    std::vector<int> tones;  // semitones above the root
};
inline Chord chord(const std::string& name) {
    size_t i = 1;
    // Takes at most one accidental into the root name; the rest is the quality. "F#m" splits into
    // "F#" and "m", while "Bm" stops at once because 'm' is no accidental.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) ++i;
    Chord c;
    c.root = note_number(name.substr(0, i) + "3");
    const std::string quality = name.substr(i);
    // The match is exact, and whatever matches none of these suffixes, a bare "D" included, ends
    // as a major triad without an error.
    if (quality == "m")
        c.tones = {0, 3, 7};
    else if (quality == "7")
        c.tones = {0, 4, 7, 10};
    else if (quality == "m7")
        c.tones = {0, 3, 7, 10};
    else if (quality == "sus")
        c.tones = {0, 5, 7};
    else
        c.tones = {0, 4, 7};
    return c;
}

// One melody note. The unit of start and length follows the step size given to melody(): seconds
// for playing, but plain steps when render() checks a melody's length with a step size of 1.
struct Note {
    double start = 0.0;  // seconds
    double length = 0.0;
    int pitch = 60;
    double velocity = 1.0;
};

// "E5:3 r:1 G5:4" in sixteenth steps -> notes from `start`.
inline std::vector<Note> melody(const std::string& text, double start, double step_seconds) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    // Running clock: each token starts where the one before it ended, so notes never overlap and a
    // wrong length shifts everything after it.
    double t = start;
    while (in >> token) {
        const auto colon = token.find(':');
        // stod accepts fractions, so a token may last half a step. The text before the colon is a
        // note name with its octave, or "r".
        const double steps = std::stod(token.substr(colon + 1));
        const std::string name = token.substr(0, colon);
        // A rest stores nothing and just moves the clock. With a step of 1 from 0, "E5:3 r:1 G5:4"
        // gives E5 at 0 and G5 at 4. A rest at the end therefore leaves no trace in the result.
        if (name != "r") notes.push_back({t, steps * step_seconds, note_number(name), 1.0});
        t += steps * step_seconds;
    }
    return notes;
}

// Stereo buffer: left and right kept apart until the end.
struct Stereo {
    Buf left, right;
    explicit Stereo(int n) : left(n, 0.0f), right(n, 0.0f) {}
    void add(const Buf& mono, int offset, double gain, double pan) {  // pan -1..1, equal power
        // Maps pan to a quarter circle: -1 gives angle 0 (left 1, right 0), 0 gives 45 degrees
        // (about 0.707 each), 1 gives 90 degrees. The squares of the two gains sum to 1, so
        // loudness holds as a sound moves.
        const double angle = (pan + 1.0) * 0.25 * synth::PI;
        // Samples are added to what is there, so the order of calls hardly matters. The offset
        // must not be negative, as it is converted to an unsigned type, and the buffer must not be
        // empty, as its size is the divisor.
        for (size_t i = 0; i < mono.size(); ++i) {
            const size_t at = (offset + i) % left.size();  // wraps: the loop's tail lands on its start
            left[at] += static_cast<float>(mono[i] * gain * std::cos(angle));
            right[at] += static_cast<float>(mono[i] * gain * std::sin(angle));
        }
    }
};

enum class Lead { square_saw, bell, soft_saw };

// The songs fill this struct by position, so a field added or moved in the middle shifts the
// values after it, and swapped strings would still compile. The drum and bass patterns describe
// one bar and repeat for each chord.
struct Section {
    std::vector<std::string> chords;   // one a bar
    std::string melody;                // sixteenth steps, may be empty
    // A pattern shorter than 16 steps is silent for the rest of the bar, and characters past the
    // sixteenth are not read. For the hat, 'O' also exists: soft like 'o', but with a longer
    // decay.
    std::string kick, snare, hat;      // 16 steps a bar, 'x' hit, 'o' soft hit
    std::string bass;                  // 16 steps: 'x' root, 'o' octave, '5' fifth
    int arp_every = 0;                 // steps between arpeggio notes (0: none)
    double pad = 1.0;                  // pad level
    double lead_octave_up_gain = 0.0;  // a doubling an octave up
};

struct Song {
    double bpm = 120.0;
    Lead lead = Lead::square_saw;
    double lead_gain = 0.3, bass_gain = 0.5, pad_gain = 0.12, arp_gain = 0.1, drum_gain = 0.6;
    double lead_cutoff = 3500.0, bass_cutoff = 600.0, pad_cutoff = 1400.0;
    // Fraction of a sixteenth by which odd steps are played late. Bass, arpeggio and drums follow
    // it; pad and lead stay on the straight grid.
    double swing = 0.0;
    std::vector<Section> sections;
    // Seeds the noise for snare and hat.
    uint32_t seed = 1;
};

inline Buf lead_note(const Song& song, double hz, double length, double velocity) {
    // Room for the sound after the note's nominal end. It has to outlast the releases below (0.12
    // and 0.2 s), or notes would be cut off; the bell fades more slowly and gets 1.6 s.
    const double tail = song.lead == Lead::bell ? 1.6 : 0.25;
    const int n = frames(length + tail);
    Buf out(n);
    // The oscillators and the filter carry their state from sample to sample, so they live outside
    // the loop and start afresh for each note.
    synth::Osc a, b;
    synth::Svf svf;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        // Vibrato sets in after a quarter second and swings 0.15 of a semitone each way, 5.2 times
        // a second. The bell does not use it.
        const double vib = s > 0.25 ? std::pow(2.0, 0.15 / 12.0 * std::sin(TAU * 5.2 * s)) : 1.0;
        double v = 0.0;
        double env = 0.0;
        switch (song.lead) {
            case Lead::square_saw:
                // The second oscillator is 0.3 percent sharp, so the two drift against each other:
                // at 440 Hz they beat about 1.3 times a second, which thickens the tone.
                v = 0.55 * a.square(hz * vib, 0.5) + 0.45 * b.saw(hz * vib * 1.003);
                env = synth::adsr(s, length, 0.008, 0.12, 0.7, 0.12);
                // The envelope also opens the filter, so loud moments are brighter. With a cutoff
                // of 3500, an envelope going from 0 to 1 moves it from 2100 to 4900 Hz.
                svf.run(v, song.lead_cutoff * (0.6 + 0.8 * env), 0.9);
                v = svf.lp;
                break;
            case Lead::soft_saw:
                v = 0.5 * a.saw(hz * vib) + 0.5 * b.saw(hz * vib * 0.997);
                env = synth::adsr(s, length, 0.03, 0.2, 0.75, 0.2);
                svf.run(v, song.lead_cutoff * (0.5 + 0.5 * env), 0.7);
                v = svf.lp;
                break;
            case Lead::bell: {
                // Electric-piano-like: a sine with a decaying FM shimmer.
                const double mod = std::sin(TAU * b.advance(hz * 2.0)) * 1.4 * std::exp(-s / 0.35);
                // The modulator runs an octave above the note and its depth fades with a time
                // constant of 0.35 s, so the strike is bright and the ring ends close to a pure
                // sine.
                v = std::sin(TAU * a.advance(hz) + mod);
                // Past the nominal length an extra decay is multiplied in. It starts at exp(0) =
                // 1, so there is no jump, and after the 1.6 s tail it is down to about 0.04.
                env = synth::attack_decay(s, 0.004, 1.1) * (s > length ? std::exp(-(s - length) / 0.5) : 1.0);
                break;
            }
        }
        out[i] = static_cast<float>(v * env * velocity);
    }
    return out;
}

inline Buf pad_note(double hz, double length, double cutoff, double detune_cents) {
    // The buffer is longer by exactly this release. As render() asks for a bar less 0.05 s, each
    // chord fades under the first 0.65 s of the next one.
    const double release = 0.7;
    const int n = frames(length + release);
    Buf out(n);
    synth::Osc a, b;
    synth::Svf svf;
    // 1200 cents make an octave, so 9 cents is a ratio of about 1.0052. Negative values tune the
    // second saw flat.
    const double ratio = std::pow(2.0, detune_cents / 1200.0);
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        const double v = 0.5 * a.saw(hz) + 0.5 * b.saw(hz * ratio);
        svf.run(v, cutoff, 0.6);
        out[i] = static_cast<float>(svf.lp * synth::adsr(s, length, 0.35, 0.4, 0.8, release));
    }
    return out;
}

inline Buf bass_note(double hz, double length, double cutoff) {
    const int n = frames(length + 0.05);
    Buf out(n);
    synth::Osc a, sub;
    synth::Svf svf;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        const double env = synth::adsr(s, length, 0.004, 0.15, 0.6, 0.05);
        // A sine an octave below adds weight. The cutoff starts at twice the given value and falls
        // to half of it with a time constant of 0.08 s, for example from 1200 to 300 Hz, which
        // gives each note its bite.
        svf.run(0.7 * a.saw(hz) + 0.5 * sub.sine(hz * 0.5), cutoff * (0.5 + 1.5 * std::exp(-s / 0.08)), 1.1);
        out[i] = static_cast<float>(svf.lp * env);
    }
    return out;
}

// The length decides just how long the buffer is; the envelope and the filter sweep from 5600 down
// to 600 Hz are the same for short and long notes.
inline Buf pluck(double hz, double length) {
    const int n = frames(length + 0.2);
    Buf out(n);
    synth::Osc a;
    synth::Svf svf;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / RATE;
        svf.run(a.square(hz, 0.3), 600.0 + 5000.0 * std::exp(-s / 0.06), 0.8);
        out[i] = static_cast<float>(svf.lp * synth::attack_decay(s, 0.002, 0.16));
    }
    return out;
}

inline Buf kick(double gain) {
    return parts::thump(150.0, 45.0, 0.45, 0.18, 0.035, gain);
}

// The generator comes from the caller so that the hits of a song draw on one seeded source instead
// of each starting the same noise again.
inline Buf snare(synth::Noise& noise, double gain) {
    Buf body = parts::thump(240.0, 180.0, 0.2, 0.06, 0.02, 0.6);
    Buf hiss = parts::hiss({0.25, 5000.0, 3000.0, 0.6, parts::Band::band, 0.001, 0.09, 1.2}, noise);
    Buf out = parts::layer({{&body, 1.0}, {&hiss, 1.0}});
    synth::scale(out, gain);
    return out;
}

inline Buf hat(synth::Noise& noise, double gain, double decay) {
    // The first value grows with the decay, so a longer hat gets more room to ring: 0.1 for a
    // decay of 0.025 and 0.48 for 0.12.
    Buf out = parts::hiss({decay * 4.0, 9000.0, 9000.0, 0.7, parts::Band::high, 0.0005, decay, 0.8}, noise);
    synth::scale(out, gain);
    return out;
}

// Renders the song as one seamless stereo loop (interleaved).
inline std::vector<float> render(const Song& song) {
    // A beat has four sixteenths: at 80 bpm a step is 0.1875 s and a bar 3 s.
    const double step = 60.0 / song.bpm / 4.0;  // a sixteenth
    const double bar = step * 16.0;
    int bars = 0;
    for (const Section& section : song.sections) bars += static_cast<int>(section.chords.size());
    // The chord count alone sets the loop length. Every buffer below has this size, and what rings
    // past it wraps to the start in Stereo::add.
    const int n = frames(bars * bar);
    Stereo mix(n);
    Stereo wet(n);   // what goes to the room
    Stereo echo(n);  // what goes to the echo
    synth::Noise noise(song.seed);

    auto step_time = [&](int bar_index, int s) {
        double t = bar_index * bar + s * step;
        // At 92 bpm with a swing of 0.12, odd steps come about 0.02 s late. Even steps stay put,
        // so the beat itself does not move.
        if (s % 2 == 1) t += song.swing * step;
        return t;
    };
    int bar_index = 0;
    for (const Section& section : song.sections) {
        // bar_index will have moved past the section when the melody is placed, so its first bar
        // is kept here.
        const int first_bar = bar_index;
        for (size_t b = 0; b < section.chords.size(); ++b, ++bar_index) {
            const Chord c = chord(section.chords[b]);
            const double t0 = bar_index * bar;
            // Pad: the chord's tones spread over two octaves, left and right detuned apart.
            if (section.pad > 0) {
                for (size_t k = 0; k < c.tones.size(); ++k) {
                    // For "D" the root is 50, so the pad plays 62, 66 and 69.
                    const int pitch = c.root + 12 + c.tones[k];
                    const Buf note =
                        pad_note(synth::midi_hz(pitch), bar - 0.05, song.pad_cutoff, k % 2 ? 9.0 : -9.0);
                    // Spreads the tones evenly from -0.6 to 0.6: a triad lands on -0.6, 0 and 0.6.
                    // The max keeps a chord of one tone from dividing by zero.
                    const double pan =
                        (static_cast<double>(k) / std::max<size_t>(1, c.tones.size() - 1)) * 1.2 - 0.6;
                    mix.add(note, frames(t0), song.pad_gain * section.pad, pan);
                    wet.add(note, frames(t0), song.pad_gain * section.pad * 0.6, pan);
                }
            }
            // Bass.
            for (int s = 0; s < 16; ++s) {
                const char hit = s < static_cast<int>(section.bass.size()) ? section.bass[s] : '.';
                if (hit == '.') continue;
                // A note is held over the dots after it, up to four steps and never past the bar.
                // In "x.xx" the first note lasts two steps and the second one; in
                // "x...........x..." the first stops after four and leaves a gap.
                int length = 1;
                while (
                    s + length < 16 && length < 4 &&
                    (s + length >= static_cast<int>(section.bass.size()) || section.bass[s + length] == '.'))
                    ++length;
                // Two octaves below the pad's root. 'o' and '5' raise it by 12 or 7; other
                // characters than a dot play the root.
                int pitch = c.root - 12;
                if (hit == 'o') pitch += 12;
                if (hit == '5') pitch += 7;
                const Buf note = bass_note(synth::midi_hz(pitch), length * step * 0.9, song.bass_cutoff);
                mix.add(note, frames(step_time(bar_index, s)), song.bass_gain, 0.0);
            }
            // Arpeggio: chord tones up and down, an octave above the pad.
            if (section.arp_every > 0) {
                // Starts from zero in each bar, so every chord's figure begins on its lowest tone.
                int k = 0;
                for (int s = 0; s < 16; s += section.arp_every, ++k) {
                    const int count = static_cast<int>(c.tones.size());
                    const int cycle = 2 * count;
                    // Runs up and back, sounding the end tones twice in a row: with three tones, k
                    // from 0 to 7 picks 0, 1, 2, 2, 1, 0, 0, 1.
                    const int at = k % cycle < count ? k % cycle : cycle - 1 - k % cycle;
                    const int pitch = c.root + 24 + c.tones[static_cast<size_t>(at)];
                    const Buf note = pluck(synth::midi_hz(pitch), step * section.arp_every * 0.8);
                    const double pan = k % 2 ? 0.45 : -0.45;
                    mix.add(note, frames(step_time(bar_index, s)), song.arp_gain, pan);
                    // The echo send has the opposite pan, so a note on the left is answered from
                    // the right.
                    echo.add(note, frames(step_time(bar_index, s)), song.arp_gain * 0.8, -pan);
                }
            }
            // Drums.
            for (int s = 0; s < 16; ++s) {
                auto hit_at = [&](const std::string& pattern) {
                    return s < static_cast<int>(pattern.size()) ? pattern[static_cast<size_t>(s)] : '.';
                };
                const int at = frames(step_time(bar_index, s));
                if (char h = hit_at(section.kick); h != '.')
                    mix.add(kick(h == 'x' ? 1.0 : 0.55), at, song.drum_gain, 0.0);
                if (char h = hit_at(section.snare); h != '.') {
                    // Snare comes before hat on each step. Both use the same generator, so
                    // changing this order or adding hits can alter the noise of later ones.
                    const Buf hit = snare(noise, h == 'x' ? 0.8 : 0.35);
                    mix.add(hit, at, song.drum_gain, 0.05);
                    wet.add(hit, at, song.drum_gain * 0.5, 0.0);
                }
                if (char h = hit_at(section.hat); h != '.') {
                    mix.add(hat(noise, h == 'x' ? 0.35 : 0.2, h == 'O' ? 0.12 : 0.025), at, song.drum_gain,
                            0.3);
                }
            }
        }
        // Lead melody over the section.
        if (!section.melody.empty()) {
            // Parsed with a step of 1 so that the end of the last note is the melody's length in
            // steps, to be held against 16 per chord.
            const std::vector<Note> notes = melody(section.melody, 0.0, 1.0);
            const double steps = notes.empty() ? 0.0 : notes.back().start + notes.back().length;
            // A mismatch gets a message and rendering goes on. Melodies with rests are passed
            // over, since a closing rest is missing from the sum; their steps must be counted by
            // hand.
            if (std::fabs(steps - 16.0 * section.chords.size()) > 1e-9 &&
                section.melody.find("r:") == std::string::npos) {
                std::fprintf(stderr, "a melody of %g steps over %zu bars\n", steps, section.chords.size());
            }
            // Parsed again, now in seconds from the section's first bar. A melody longer than its
            // section would sound on into the next one.
            for (const Note& note : melody(section.melody, first_bar * bar, step)) {
                const Buf tone =
                    lead_note(song, synth::midi_hz(note.pitch), note.length * 0.95, note.velocity);
                mix.add(tone, frames(note.start), song.lead_gain, 0.0);
                wet.add(tone, frames(note.start), song.lead_gain * 0.45, 0.0);
                echo.add(tone, frames(note.start), song.lead_gain * 0.35, 0.0);
                // The doubling goes to the mix and the room but not to the echo, and is skipped at
                // zero, which saves a second synthesis of each note.
                if (section.lead_octave_up_gain > 0) {
                    const Buf high =
                        lead_note(song, synth::midi_hz(note.pitch + 12), note.length * 0.95, note.velocity);
                    mix.add(high, frames(note.start), song.lead_gain * section.lead_octave_up_gain, 0.2);
                    wet.add(high, frames(note.start), song.lead_gain * section.lead_octave_up_gain * 0.5,
                            0.0);
                }
            }
        }
    }

    // Ping-pong echo of a dotted eighth, then a room on the wet send; both wrap around the loop
    // (run twice so the end's echoes and reverb land on the start).
    const int delay = frames(step * 3.0);
    Buf echo_l(n, 0.0f), echo_r(n, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            // Adding n before the modulo keeps the index from going negative. This needs the delay
            // to be no longer than the loop, and a single bar of 16 steps already covers its 3.
            const int from = (i - delay + n) % n;
            // Each side feeds on the other, so repeats swap sides and shrink by 0.42 a time. In
            // the first pass the start reads zeros from the loop's end; in the second it reads the
            // echoes written there.
            echo_l[i] = static_cast<float>(echo.left[i] + 0.42 * echo_r[from]);
            echo_r[i] = static_cast<float>(echo.right[i] + 0.42 * echo_l[from]);
        }
    }
    // The two rooms differ in their first parameter so that left and right do not reverberate
    // alike. They are kept across both passes: the second begins with the ring of the loop's end
    // and overwrites the first one's output.
    synth::Room room_l(1.35, 0.35), room_r(1.42, 0.35);
    Buf room_out_l(n), room_out_r(n);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            // Takes in some of the finished echo, so the echo passes have to be complete before
            // this loop.
            room_out_l[i] = static_cast<float>(room_l.run(wet.left[i] + 0.3 * echo_l[i], 0.82));
            room_out_r[i] = static_cast<float>(room_r.run(wet.right[i] + 0.3 * echo_r[i], 0.82));
        }
    }
    std::vector<float> out(static_cast<size_t>(n) * 2);
    // Not zero, so that a silent song does not divide by zero below. The peak is taken over both
    // channels to keep their balance.
    double peak = 1e-9;
    for (int i = 0; i < n; ++i) {
        const double l = mix.left[i] + 0.35 * echo_l[i] + 0.5 * room_out_l[i];
        const double r = mix.right[i] + 0.35 * echo_r[i] + 0.5 * room_out_r[i];
        out[2 * i] = static_cast<float>(l);
        out[2 * i + 1] = static_cast<float>(r);
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    // Gentle bus compression by soft clipping, then a peak of -1 dBFS.
    const double norm = synth::db(-1.0) / peak * 1.25;
    for (float& v : out)
        v = static_cast<float>(std::tanh(v * norm) * synth::db(-1.0) / std::tanh(synth::db(-1.0) * 1.25));
    return out;
}

// --- The three songs -------------------------------------------------------------------------

// The hangar: unhurried, warm, D major.
inline Song menu_song() {
    Song song;
    song.bpm = 92.0;
    song.lead = Lead::soft_saw;
    song.lead_gain = 0.26;
    song.lead_cutoff = 2600.0;
    song.pad_gain = 0.11;
    song.arp_gain = 0.09;
    song.drum_gain = 0.45;
    song.swing = 0.12;
    song.seed = 101;
    // Eight chords are eight bars, so each melody laid over them must fill 128 steps. The closing
    // A leads back to the D that opens the loop.
    const std::vector<std::string> a_chords{"D", "Bm", "G", "A", "D", "F#m", "G", "A"};
    const std::vector<std::string> b_chords{"Em", "A", "D", "Bm", "G", "A", "D", "D"};
    const std::string kick = "x.......x.......", snare = "....o.......o...", hat = "..o...o...o...o.";
    // Opening without melody or drums: empty strings leave just pad, bass and arpeggio.
    song.sections.push_back({{"D", "Bm", "G", "A"}, "", "", "", "", "x...........x...", 2, 1.0, 0.0});
    song.sections.push_back({a_chords,
                             "F#5:4 A5:4 D6:6 C#6:2 B5:8 A5:4 F#5:4 G5:4 B5:4 D6:4 B5:4 A5:12 r:4 "
                             "F#5:4 A5:4 D6:4 E6:4 C#6:8 A5:4 F#5:4 G5:4 A5:4 B5:4 D6:4 C#6:4 E6:4 A5:8",
                             kick, snare, hat, "x.......x...5...", 2, 0.9, 0.0});
    song.sections.push_back({b_chords,
                             "G5:6 F#5:2 E5:4 B5:4 A5:8 C#6:4 E6:4 D6:6 C#6:2 B5:4 A5:4 F#5:12 r:4 "
                             "B5:4 D6:4 G6:4 F#6:4 E6:6 D6:2 C#6:4 A5:4 D6:16 r:8 A5:4 C#6:4",
                             "x.......x...o...", "....x.......x...", "..o.o.o...o.o.o.", "x.....5.x...o...",
                             2, 1.0, 0.0});
    // Same chords as the second section, made fuller by an arpeggio note on every step and a quiet
    // lead an octave up.
    song.sections.push_back({a_chords,
                             "F#5:4 A5:4 D6:6 C#6:2 B5:8 A5:4 F#5:4 G5:4 B5:4 D6:4 B5:4 A5:12 r:4 "
                             "F#5:4 A5:4 D6:4 E6:4 C#6:8 A5:4 F#5:4 G5:4 A5:4 B5:4 D6:4 E6:4 C#6:4 A5:8",
                             kick, snare, "..o.o.o...o.o.o.", "x.......x...5...", 1, 1.0, 0.35});
    return song;
}

// The flight: driving, E minor, four on the floor in the chorus.
inline Song battle_song() {
    Song song;
    song.bpm = 138.0;
    song.lead = Lead::square_saw;
    song.lead_gain = 0.22;
    song.bass_gain = 0.5;
    song.pad_gain = 0.08;
    song.arp_gain = 0.08;
    song.drum_gain = 0.6;
    song.seed = 202;
    const std::vector<std::string> a_chords{"Em", "C", "G", "D", "Em", "C", "D", "B"};
    const std::vector<std::string> b_chords{"Am", "Em", "C", "D", "Am", "Em", "B", "B"};
    // Neither melody has a rest, so render() checks both against their 8 bars, or 128 steps.
    const std::string melody_a =
        "E5:3 E5:3 G5:2 B5:4 A5:2 G5:2 E5:3 E5:3 G5:2 C6:4 B5:2 G5:2 D5:3 D5:3 G5:2 B5:4 D6:4 "
        "F#5:6 A5:2 D6:4 C6:2 A5:2 E5:3 E5:3 G5:2 B5:4 E6:4 G6:3 E6:3 C6:2 E6:4 G6:2 E6:2 "
        "F#6:4 D6:4 A5:4 F#5:4 D#6:8 B5:4 F#5:4";
    const std::string melody_b =
        "A5:4 C6:4 E6:6 D6:2 B5:8 G5:4 E5:4 C6:4 E6:4 G6:4 E6:4 F#6:8 D6:4 A5:4 "
        "A5:2 C6:2 E6:4 A6:4 G6:4 G6:4 F#6:4 E6:4 B5:4 D#6:4 F#6:4 B6:8 A6:4 F#6:4 D#6:4 B5:4";
    const std::string bass = "x.xx.x.xo.xx.x.x";
    song.sections.push_back({{"Em", "C", "G", "D"},
                             "",
                             "x.....x...x.....",
                             "....x.......x...",
                             "x.x.x.x.x.x.x.x.",
                             bass,
                             0,
                             0.6,
                             0.0});
    song.sections.push_back(
        {a_chords, melody_a, "x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", bass, 0, 0.8, 0.0});
    song.sections.push_back(
        {a_chords, melody_a, "x.....x...x...o.", "....x.......x..o", "xoxoxOxoxoxoxOxo", bass, 2, 0.8, 0.3});
    song.sections.push_back({b_chords, melody_b, "x...x...x...x...", "....x.......x...", "..x...x...x...x.",
                             "x.x.o.x.x.x.o.x.", 1, 1.0, 0.0});
    song.sections.push_back(
        {a_chords, melody_a, "x...x...x...x...", "....x.......x.xx", "xoxoxOxoxoxoxOxo", bass, 1, 1.0, 0.4});
    song.sections.push_back({{"Em", "C", "D", "B"},
                             "",
                             "x.....x...x.....",
                             "....x.......x.x.",
                             "x.x.x.x.x.x.x.x.",
                             bass,
                             2,
                             0.6,
                             0.0});
    return song;
}

// The story pages: a music box over soft strings, A minor.
inline Song comic_song() {
    Song song;
    song.bpm = 80.0;
    // The bell does not pass through the lead filter, so lead_cutoff has no effect in this song.
    song.lead = Lead::bell;
    song.lead_gain = 0.3;
    song.bass_gain = 0.4;
    song.bass_cutoff = 400.0;
    song.pad_gain = 0.12;
    song.pad_cutoff = 1100.0;
    song.arp_gain = 0.06;
    song.drum_gain = 0.35;
    song.seed = 303;
    const std::string kick = "x.......x.......", shaker = "o.o.o.o.o.o.o.o.";
    song.sections.push_back({{"Am", "F", "C", "G"}, "", "", "", "", "x...........x...", 2, 1.0, 0.0});
    song.sections.push_back({{"Am", "F", "C", "G", "Am", "F", "G", "E"},
                             "E5:4 A5:4 C6:4 B5:4 A5:8 F5:4 C5:4 E5:4 G5:4 C6:6 D6:2 B5:12 r:4 "
                             "C6:4 B5:4 A5:4 E5:4 F5:4 A5:4 C6:4 F6:4 D6:6 C6:2 B5:4 G5:4 G#5:12 r:4",
                             kick,
                             "",
                             shaker,
                             "x...........x...",
                             4,
                             1.0,
                             0.0});
    song.sections.push_back({{"Dm", "Am", "F", "E", "Dm", "Am", "E", "E"},
                             "D5:4 F5:4 A5:6 G5:2 E5:8 A5:4 C6:4 C6:4 A5:4 F5:4 A5:4 G#5:8 B5:4 E6:4 "
                             "F6:6 E6:2 D6:4 A5:4 C6:6 B5:2 A5:4 E5:4 B5:4 G#5:4 E5:4 B5:4 E6:12 r:4",
                             kick,
                             "....o.......o...",
                             shaker,
                             "x.......5...x...",
                             2,
                             1.0,
                             0.0});
    // Ends on E, the dominant of A minor, so that the wrap to the opening Am sounds like a
    // resolution.
    song.sections.push_back({{"Am", "F", "G", "E"}, "", kick, "", shaker, "x...........x...", 2, 0.9, 0.0});
    return song;
}

}  // namespace music
