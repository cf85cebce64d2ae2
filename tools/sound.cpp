// Synthesises every sound of the game and writes the audio catalogue.
//   tool_sound CONTENT_DIR
// writes CONTENT_DIR/audio/catalog.json, one-shots as mono Ogg Vorbis, loops as 16-bit WAV (the
// seam is exact in PCM) and the three music loops as stereo Ogg Vorbis. Every recipe draws its
// noise from a generator seeded by the file's name, and the writers put nothing time-dependent in
// the files, so a re-run gives the same bytes.
//
// Loudness is balanced by family: each one-shot is scaled so its loudest 50 ms reaches the
// family's level (short UI ticks and frequent shots sit lower than warnings and blasts), with the
// peak kept under -1 dBFS.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ogg_writer.h"
#include "sound_music.h"
#include "sound_parts.h"
#include "synth.h"

namespace {

using namespace parts;
using synth::Buf;
using synth::db;
using synth::frames;
using synth::midi_hz;
using synth::Noise;
namespace fs = std::filesystem;

// Turns a note name with its octave, such as "C#6", into a frequency by way of its MIDI number, so
// recipes can be written in pitches rather than hertz.
double hz(const std::string& name) {
    return midi_hz(music::note_number(name));
}

// --- Small recipe helpers ---------------------------------------------------------------------

Buf at(const Buf& b, double seconds) {
    // The buffer starts as exactly the wanted silence and the sound is mixed in at its end, so the
    // result lasts the delay plus the whole of b. This relies on mix_into lengthening its target;
    // the other helpers here, which start from an empty buffer, rely on the same.
    Buf out(frames(seconds), 0.0f);
    synth::mix_into(out, b, frames(seconds));
    return out;
}

// Layers sounds that start together; the result is as long as the longest one. The levels simply
// add up, with no limit here, because normalise scales the finished sound later. A braced list is
// evaluated from left to right, so layers that draw from the same Noise do so in written order,
// and swapping two of them changes how both sound.
Buf sum(std::initializer_list<Buf> list) {
    Buf out;
    for (const Buf& b : list) synth::mix_into(out, b, 0);
    return out;
}

// Takes its buffer by value, so the caller's sound is left as it was. As the whole cue is scaled
// again in normalise, a gain here only sets the balance between the layers of one recipe: doubling
// every layer alike would leave the cue's final level unchanged.
Buf gained(Buf b, double gain) {
    synth::scale(b, gain);
    return b;
}

// Notes of a bell chime in sequence.
Buf chime(std::initializer_list<const char*> notes, double gap, double decay, double ratio = 3.5,
          double index = 1.6) {
    // Note k starts at k times the gap and lasts three decays, so notes overlap whenever the gap
    // is shorter than that. UI_REWARD has four notes with a gap of 0.09 and a decay of 0.22: the
    // last starts at 0.27 s, lasts 0.66 s, and the chime ends at 0.93 s.
    Buf out;
    int k = 0;
    for (const char* name : notes) {
        // The counter is raised inside the offset, so the first note lands at 0 and the loop must
        // mix exactly once per name.
        synth::mix_into(out, bell(hz(name), decay * 3.0, decay, ratio, index), frames(gap * k++));
    }
    return out;
}

// One short tone gliding from f0 to f1, the building block of most pitched effects below. Passing
// the same pitch twice gives a steady note, as UI_BACK does. Only the fields set here differ from
// Tone's defaults; recipes that need a slower attack, vibrato or a moving cutoff fill in a Tone
// themselves.
Buf blip(double f0, double f1, double length, Wave wave, double decay, double cutoff = 0.0) {
    Tone t;
    t.length = length;
    t.f0 = f0;
    t.f1 = f1;
    t.wave = wave;
    t.decay = decay;
    t.cutoff = cutoff;
    return tone(t);
}

Buf noise_burst(Noise& n, double length, double c0, double c1, Band band, double decay, double q = 0.8,
                double attack = 0.002) {
    // The braces fill the parameters of hiss by position, in another order than this function
    // takes them: q and band go before attack and decay. Most of them are plain numbers, so two
    // swapped values would still compile and only be heard.
    return hiss({length, c0, c1, q, band, attack, decay, 1.0}, n);
}

// A stationary texture made seamless: rendered longer, its end crossfaded into its start.
Buf seamless(double seconds, const std::function<double(double t, Noise&)>& sample, Noise& n) {
    // The fade is a fifth of the loop and is rendered on top of it: a 2.0 s loop renders 2.4 s and
    // blends the last 0.4 s into its first 0.4 s. The sampler is called once per sample with
    // rising time, which the samplers that carry a filter state between calls depend on.
    const int length = frames(seconds);
    const int fade = length / 5;
    Buf raw(static_cast<size_t>(length + fade));
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<float>(sample(static_cast<double>(i) / synth::RATE, n));
    // The end of the loop stays as rendered; only its start is rewritten. At i = 0 the weight of
    // the start is 0 and that of the extra tail is 1, so the first sample is raw[length], the very
    // one that followed the last sample, raw[length - 1]. That is what joins the seam when
    // playback wraps round.
    Buf out(raw.begin(), raw.begin() + length);
    for (int i = 0; i < fade; ++i) {
        const double w = static_cast<double>(i) / fade;  // equal-power: the two parts are unrelated
        out[static_cast<size_t>(i)] =
            static_cast<float>(raw[static_cast<size_t>(i)] * std::sin(w * synth::PI / 2) +
                               raw[static_cast<size_t>(length + i)] * std::cos(w * synth::PI / 2));
    }
    return out;
}

// Scales one blast recipe by size, which must be above zero because two values divide by its root.
// A larger size starts darker and lower and rings longer: size 0.8 opens its body at about 4250
// with a decay of 0.096, while size 3.2 opens at about 2120 with a decay of 0.384. The end points
// 120 and 38 stay fixed, so blasts of different sizes settle in the same place.
Buf explosion(Noise& n, double length, double size) {
    Blast b;
    b.length = length;
    b.body_cut0 = 3800.0 / std::sqrt(size);
    b.body_cut1 = 120.0;
    b.body_decay = 0.12 * size;
    b.thump_f0 = 150.0 / std::sqrt(size);
    b.thump_f1 = 38.0;
    b.thump_decay = 0.1 + 0.12 * size;
    b.rumble_decay = 0.2 * size;
    b.rumble_gain = 0.3 + 0.1 * size;
    b.debris_rate = 25.0 * size;
    b.debris_gain = 0.22;
    return blast(b, n);
}

// A boss's death: a main blast, secondary detonations walking out, and a long falling rumble.
Buf boss_death(Noise& n, double length, double pitch, int secondaries) {
    Buf out = explosion(n, length, 3.2);
    for (int i = 0; i < secondaries; ++i) {
        // The index multiplies a fresh random step instead of adding to the last start, so the
        // first detonation is at exactly 0.18 s, the spread widens with i, and neighbours may
        // trade places: the third falls in 0.50 to 0.78 s, the fourth in 0.66 to 1.08 s.
        const double when = 0.18 + i * n.range(0.16, 0.3);
        synth::mix_into(out, explosion(n, 1.2, 1.4 + n.range(0.0, 0.8)), frames(when), 0.6);
    }
    // The falling saw spans the full length and glides down two octaves, from twice the pitch to
    // half of it. The callers choose length and count together: with 8 secondaries the last starts
    // by 0.18 + 7 * 0.3 = 2.28 s and ends by 3.48 s, just inside the 3.5 s of BT_ULTIMATE_KILL.
    synth::mix_into(out, blip(pitch * 2.0, pitch * 0.5, length, Wave::saw, length * 0.35, 900.0), 0, 0.25);
    return out;
}

// --- The catalogue ------------------------------------------------------------------------------

struct Family {
    double level_db;  // loudest 50 ms, dBFS RMS
};
// The loudness target per family. A cue names its family by string and main looks it up with at(),
// which throws for a name missing here, so a new family has to be added before a cue can use it.
// "loop" is not named by any cue: main applies it to all the loops.
const std::map<std::string, Family> FAMILIES{
    {"tick", {-26.0}},    {"ui", {-21.0}},     {"jingle", {-19.0}}, {"shot", {-25.0}},
    {"hit", {-23.0}},     {"blast", {-15.0}},  {"boss", {-13.0}},   {"alert", {-18.0}},
    {"ability", {-19.0}}, {"status", {-21.0}}, {"item", {-20.0}},   {"loop", {-24.0}},
};

// One catalogue entry and the recipes behind it. The id also decides the folder and the file
// names, the family only the loudness; bus and priority are passed on to the catalogue untouched.
// Priorities of the cues run from 10 for enemy fire to 110 for the player's death.
struct CueSpec {
    std::string id;
    std::string bus;
    int priority;
    std::string family;
    std::vector<std::function<Buf(Noise&)>> files;  // one recipe per variant
    double room = 0.0;                              // wet level of a small room tail
};

// Builds the list of one-shots; no sound is made until main calls the recipes. The order of the
// calls is the order of the catalogue and of the serial numbers given to the Ogg files, so a cue
// inserted in the middle shifts the serial of each file after it.
std::vector<CueSpec> cue_specs() {
    std::vector<CueSpec> cues;
    // A recipe has to accept the Noise even when it has no use for it; those that leave the
    // parameter unnamed sound the same whatever the seed. The room level comes last and defaults
    // to 0, which leaves the tail out.
    auto add = [&](std::string id, std::string bus, int priority, std::string family,
                   std::vector<std::function<Buf(Noise&)>> files, double room = 0.0) {
        cues.push_back({std::move(id), std::move(bus), priority, std::move(family), std::move(files), room});
    };

    // UI ------------------------------------------------------------------------------------------
    add("UI_CLICK", "UI", 40, "ui", {[](Noise& n) {
            return sum({blip(2100, 1500, 0.05, Wave::sine, 0.014),
                        gained(noise_burst(n, 0.02, 6000, 6000, Band::high, 0.004), 0.3)});
        }});
    add("UI_CONFIRM", "UI", 50, "ui", {[](Noise&) { return chime({"E6", "B6"}, 0.07, 0.12); }}, 0.15);
    add("UI_BACK", "UI", 45, "ui", {[](Noise&) {
            return sum({blip(hz("B5"), hz("B5"), 0.09, Wave::triangle, 0.04),
                        at(blip(hz("E5"), hz("E5"), 0.12, Wave::triangle, 0.05), 0.06)});
        }});
    add("UI_ADVANCE", "UI", 50, "ui", {[](Noise& n) {
            return sum({gained(noise_burst(n, 0.3, 700, 5000, Band::band, 0.09, 1.5, 0.05), 0.8),
                        at(chime({"A5", "E6"}, 0.05, 0.1), 0.12)});
        }});
    add("UI_DENIED", "UI", 55, "ui", {[](Noise&) {
            return sum({blip(190, 180, 0.09, Wave::square, 0.05, 1400),
                        at(blip(150, 140, 0.12, Wave::square, 0.07, 1200), 0.11)});
        }});
    // Built from a Tone directly because the charge needs a slow attack and an opening filter: it
    // swells for 0.6 of its 1.1 s while the pitch climbs two octaves, from 220 to 880, and the
    // cutoff rises from 600 to 4000.
    add("UI_CHEST_CHARGE", "UI", 60, "jingle", {[](Noise& n) {
            Tone t;
            t.length = 1.1;
            t.f0 = 220;
            t.f1 = 880;
            t.wave = Wave::saw;
            t.attack = 0.6;
            t.decay = 0.4;
            t.cutoff = 600;
            t.cutoff_end = 4000;
            t.vibrato_hz = 9;
            t.vibrato_depth = 0.4;
            return sum({tone(t), gained(crackle(1.1, 60, 1.2, 7000, n), 0.4)});
        }},
        0.2);
    add("UI_DICE_RATTLE", "UI", 40, "ui", {[](Noise& n) {
            Buf out;
            double t = 0.0;
            // Nine knocks at uneven spacing. The step is added up rather than multiplied by the
            // index, so the knocks keep their order: eight steps of 0.04 to 0.08 s put the last
            // one between 0.32 and 0.64 s.
            for (int i = 0; i < 9; ++i) {
                synth::mix_into(out,
                                sum({blip(n.range(900, 1600), 700, 0.03, Wave::triangle, 0.008),
                                     gained(noise_burst(n, 0.02, 3000, 3000, Band::band, 0.005, 2.0), 0.6)}),
                                frames(t), n.range(0.5, 1.0));
                t += n.range(0.04, 0.08);
            }
            return out;
        }});
    add("UI_DICE_LAND", "UI", 50, "ui", {[](Noise& n) {
            return sum({thump(260, 120, 0.15, 0.04, 0.02),
                        gained(noise_burst(n, 0.05, 2500, 2500, Band::band, 0.01, 2.0), 0.7),
                        at(blip(1300, 900, 0.04, Wave::triangle, 0.01), 0.07)});
        }});
    add("UI_EQUIP", "UI", 55, "ui", {[](Noise& n) {
            return sum({gained(noise_burst(n, 0.06, 5000, 3000, Band::band, 0.012, 3.0), 0.8),
                        at(bell(hz("A5"), 0.35, 0.09, 2.76, 2.2), 0.02), thump(300, 160, 0.1, 0.03)});
        }},
        0.15);
    add("UI_HUD_BLINK", "UI", 30, "tick", {[](Noise&) { return blip(1500, 1500, 0.07, Wave::sine, 0.025); }});
    add("UI_HUD_PULSE", "UI", 30, "tick", {[](Noise&) { return blip(330, 300, 0.18, Wave::sine, 0.06); }});
    add("UI_MECH_PRESS", "UI", 40, "ui", {[](Noise& n) {
            return sum({thump(500, 160, 0.1, 0.025, 0.01),
                        gained(noise_burst(n, 0.03, 7000, 5000, Band::high, 0.006), 0.6)});
        }});
    add("UI_MECH_SLIDE", "UI", 40, "ui", {[](Noise& n) {
            return sum({noise_burst(n, 0.35, 1200, 2600, Band::band, 0.2, 1.2, 0.06),
                        gained(crackle(0.35, 80, 0.3, 3000, n), 0.5), at(thump(400, 200, 0.08, 0.02), 0.3)});
        }});
    add("UI_PURCHASE", "UI", 60, "jingle", {[](Noise&) {
            return chime({"B6", "E7", "G#7"}, 0.06, 0.14, 2.0, 1.2);
        }},
        0.2);
    add("UI_REROLL", "UI", 50, "ui", {[](Noise& n) {
            // The sweep is the shuffle and the four ticks are laid over it at 0.12, 0.17, 0.22 and
            // 0.27 s. Each starts 200 higher than the one before, from 1200 to 1800, but all fall
            // to 800, so the glide gets steeper with every tick.
            Buf out = gained(noise_burst(n, 0.3, 600, 3500, Band::band, 0.12, 1.3, 0.08), 0.7);
            for (int i = 0; i < 4; ++i)
                synth::mix_into(out, blip(1200 + 200 * i, 800, 0.03, Wave::triangle, 0.008),
                                frames(0.12 + 0.05 * i), 0.6);
            return out;
        }});
    add("UI_REWARD", "UI", 70, "jingle", {[](Noise&) {
            return chime({"C6", "E6", "G6", "C7"}, 0.09, 0.22, 2.0, 1.0);
        }},
        0.25);
    add("UI_UPGRADE", "UI", 65, "jingle", {[](Noise& n) {
            Buf out;
            const char* notes[] = {"G5", "B5", "D6", "G6"};
            for (int i = 0; i < 4; ++i)
                synth::mix_into(out, music::pluck(hz(notes[i]), 0.12), frames(0.07 * i), 0.8);
            synth::mix_into(out, crackle(0.6, 70, 0.4, 9000, n), frames(0.2), 0.3);
            synth::mix_into(out, bell(hz("G6"), 0.7, 0.2, 2.0, 1.0), frames(0.28), 0.6);
            return out;
        }},
        0.25);
    add("UI_WEAPON_NEW", "UI", 75, "jingle", {[](Noise& n) {
            // The noise sweep leads up to the chord: its attack takes 0.25 s, and the four bells
            // and the thump all enter at 0.3 s. The two offsets of 0.3 belong together, and the
            // sweep's attack has to be kept close to them for the hit to land on its crest.
            Buf out = gained(noise_burst(n, 0.5, 400, 6000, Band::band, 0.2, 1.0, 0.25), 0.5);
            for (const char* note : {"D5", "A5", "D6", "F#6"})
                synth::mix_into(out, bell(midi_hz(music::note_number(note)), 1.2, 0.35, 1.0, 1.4),
                                frames(0.3), 0.4);
            synth::mix_into(out, thump(120, 50, 0.5, 0.2), frames(0.3), 0.6);
            return out;
        }},
        0.3);
    add("UI_WHEEL_STOP", "UI", 60, "ui", {[](Noise& n) {
            return sum({thump(350, 150, 0.1, 0.03),
                        gained(noise_burst(n, 0.04, 3000, 3000, Band::band, 0.01, 2.0), 0.6),
                        at(bell(hz("E6"), 0.6, 0.18, 3.0, 1.2), 0.03)});
        }},
        0.2);
    add("UI_WHEEL_TICK", "UI", 20, "tick", {[](Noise& n) {
            return sum({blip(2600, 1800, 0.02, Wave::triangle, 0.005),
                        gained(noise_burst(n, 0.01, 5000, 5000, Band::band, 0.003, 2.0), 0.5)});
        }});

    // Battle ---------------------------------------------------------------------------------------
    auto hit = [](double pitch) {
        return [pitch](Noise& n) {
            return sum({thump(pitch * 2.2, pitch, 0.1, 0.035, 0.015),
                        gained(noise_burst(n, 0.08, 4500, 1800, Band::band, 0.02, 1.5), 0.7),
                        gained(bell(pitch * 9.0, 0.06, 0.015, 1.41, 1.0), 0.25)});
        };
    };
    add("BT_HIT", "Combat", 20, "hit", {hit(140), hit(165), hit(125)});
    auto crit = [](double pitch) {
        return [pitch](Noise& n) {
            return sum({thump(pitch * 2.5, pitch, 0.16, 0.05, 0.015),
                        gained(noise_burst(n, 0.12, 7000, 2500, Band::band, 0.03, 1.2), 0.7),
                        gained(bell(pitch * 14.0, 0.25, 0.07, 2.41, 2.0), 0.45)});
        };
    };
    add("BT_CRIT", "Combat", 30, "hit", {crit(180), crit(200)});
    // The variants differ in length, and each also draws its own size between 0.8 and 1.1 from the
    // generator seeded with its file's path, so even two equal lengths would give different
    // blasts.
    auto small_blast = [](double length) {
        return [length](Noise& n) { return explosion(n, length, 0.8 + n.range(0.0, 0.3)); };
    };
    add("BT_KILL", "Combat", 40, "blast", {small_blast(0.55), small_blast(0.5), small_blast(0.6)});
    auto aircraft = [](double size) {
        return [size](Noise& n) { return explosion(n, 0.9, size + n.range(0.0, 0.3)); };
    };
    add("BT_AIRCRAFT_KILL", "Aircraft Blast", 45, "blast",
        {aircraft(1.2), aircraft(1.3), aircraft(1.1), aircraft(1.4)});
    auto armored = [](double pitch) {
        return [pitch](Noise& n) {
            Buf out = explosion(n, 1.1, 1.7);
            synth::mix_into(out, bell(pitch, 0.6, 0.12, 1.37, 3.0), frames(0.01), 0.3);  // torn plating
            return out;
        };
    };
    add("BT_ARMORED_KILL", "Aircraft Blast", 55, "blast", {armored(420), armored(380)});
    // The follow-up blasts come at fixed times, 0.2, 0.42 and, with three of them, 0.64 s. They
    // last 0.8 s, so the latest ends at 1.44 s, inside the 1.8 s of the main blast.
    auto capital = [](int secondaries) {
        return [secondaries](Noise& n) {
            Buf out = explosion(n, 1.8, 2.4);
            for (int i = 0; i < secondaries; ++i)
                synth::mix_into(out, explosion(n, 0.8, 1.1), frames(0.2 + 0.22 * i), 0.5);
            return out;
        };
    };
    add("BT_CAPITAL_KILL", "Aircraft Blast", 65, "blast", {capital(2), capital(3)});
    add("BT_BOSS_KILL", "Boss Blast", 100, "boss", {[](Noise& n) { return boss_death(n, 3.0, 90, 5); }});
    add("BT_B01_KILL", "Boss Blast", 100, "boss", {[](Noise& n) { return boss_death(n, 2.8, 110, 4); }});
    add("BT_B02_KILL", "Boss Blast", 100, "boss", {[](Noise& n) { return boss_death(n, 3.0, 80, 6); }});
    add("BT_B03_KILL", "Boss Blast", 100, "boss", {[](Noise& n) { return boss_death(n, 3.2, 70, 7); }});
    add("BT_ULTIMATE_KILL", "Boss Blast", 100, "boss", {[](Noise& n) {
            // The final boss sound is the common death recipe, longest and lowest of the set, with
            // a slowly swelling noise sweep laid under it from the start. The sweep is rendered
            // after the death and takes the noise that follows, so moving it first would change
            // both.
            Buf out = boss_death(n, 3.5, 60, 8);
            synth::mix_into(out, noise_burst(n, 1.5, 200, 8000, Band::band, 0.6, 1.0, 0.9), 0,
                            0.35);  // the shockwave
            return out;
        }});
    add("BT_BODY_COLLISION", "Combat", 70, "hit", {[](Noise& n) {
            return sum({thump(180, 50, 0.35, 0.12, 0.03),
                        gained(noise_burst(n, 0.3, 2500, 300, Band::low, 0.08), 0.9),
                        gained(crackle(0.3, 90, 0.15, 2500, n), 0.6)});
        }});
    add("BT_BOSS_ENTER", "Combat", 90, "alert", {[](Noise& n) {
            Tone t;
            t.length = 2.2;
            t.f0 = hz("E2");
            t.f1 = hz("E2");
            t.wave = Wave::saw;
            t.attack = 0.9;
            t.decay = 0.9;
            t.cutoff = 200;
            t.cutoff_end = 1600;
            t.vibrato_hz = 0.5;
            t.vibrato_depth = 0.15;
            // The second voice copies the first after all its fields are set, so the two share the
            // same swell, filter and vibrato and differ only in pitch, E2 against B2. A field
            // changed below this line would reach only one of them.
            Tone fifth = t;
            fifth.f0 = fifth.f1 = hz("B2");
            return sum({tone(t), gained(tone(fifth), 0.6),
                        gained(noise_burst(n, 2.2, 100, 600, Band::low, 1.0, 0.8, 0.8), 0.5)});
        }},
        0.35);
    add("BT_BOSS_PHASE", "Combat", 90, "alert", {[](Noise& n) {
            return sum({blip(90, 260, 1.0, Wave::saw, 0.5, 1800),
                        gained(noise_burst(n, 1.0, 300, 3000, Band::band, 0.45, 1.4, 0.3), 0.6),
                        at(thump(100, 40, 0.5, 0.2), 0.55)});
        }},
        0.3);
    add("BT_BOSS_WARN", "Combat", 100, "alert", {[](Noise&) {
            Buf out;
            // Two rounds of high and low: A5 at 0 and 0.6 s, E5 at 0.3 and 0.9 s. A beep lasts
            // 0.26 s, which leaves 0.04 s of silence before the next, and the decay of 0.5 is
            // longer than the beep, so it is cut off while still loud. The whole warning ends at
            // 1.16 s before its room tail.
            for (int i = 0; i < 2; ++i) {
                synth::mix_into(out, blip(hz("A5"), hz("A5"), 0.26, Wave::square, 0.5, 2600), frames(0.6 * i),
                                0.8);
                synth::mix_into(out, blip(hz("E5"), hz("E5"), 0.26, Wave::square, 0.5, 2600),
                                frames(0.6 * i + 0.3), 0.8);
            }
            return out;
        }},
        0.2);
    add("BT_BULLET_BOUNCE", "Combat", 15, "hit", {[](Noise& n) {
            return sum({bell(2300, 0.14, 0.035, 1.5, 1.5),
                        gained(noise_burst(n, 0.03, 6000, 6000, Band::high, 0.006), 0.4)});
        }});
    auto enemy_fire = [](double f0) {
        return [f0](Noise&) { return blip(f0, f0 * 0.45, 0.11, Wave::pulse25, 0.04, 2500); };
    };
    add("BT_ENEMY_FIRE", "Combat", 10, "shot", {enemy_fire(900), enemy_fire(780)});
    add("BT_ENEMY_FLYBY", "Combat", 10, "shot", {[](Noise& n) {
            Buf out = noise_burst(n, 0.6, 600, 2400, Band::band, 0.25, 2.0, 0.25);
            synth::mix_into(out, blip(320, 200, 0.6, Wave::saw, 0.3, 900), 0, 0.3);  // the engine passing
            return out;
        }});
    add("BT_FAILURE", "Combat", 100, "jingle", {[](Noise&) {
            Buf out;
            // Four falling notes 0.28 s apart, the last held for 0.9 s. The chord below enters at
            // 0.84 s, which is 3 * 0.28, together with that last note; a new spacing means a new
            // offset for the chord as well.
            const char* notes[] = {"E5", "D5", "C5", "B4"};
            for (int i = 0; i < 4; ++i)
                synth::mix_into(out, music::lead_note(music::Song{}, hz(notes[i]), i == 3 ? 0.9 : 0.24, 1.0),
                                frames(0.28 * i), 0.5);
            for (const char* note : {"A3", "E4", "C4"})
                synth::mix_into(out, music::pad_note(hz(note), 1.4, 1200, 8), frames(0.84), 0.3);
            return out;
        }},
        0.35);
    add("BT_GRAZE", "Combat", 15, "shot",
        {[](Noise& n) { return noise_burst(n, 0.09, 9000, 5000, Band::high, 0.03, 1.0, 0.004); }});
    add("BT_PLAYER_DIE", "Combat", 110, "boss", {[](Noise& n) {
            Buf out = explosion(n, 2.0, 2.2);
            synth::mix_into(out, blip(900, 80, 1.6, Wave::square, 0.6, 2000), frames(0.05), 0.35);
            return out;
        }});
    add("BT_PLAYER_HURT", "Combat", 80, "alert", {[](Noise& n) {
            return sum({thump(220, 70, 0.25, 0.08, 0.02),
                        gained(noise_burst(n, 0.2, 3000, 800, Band::band, 0.06, 1.0), 0.8),
                        at(blip(1250, 1250, 0.08, Wave::square, 0.04, 3000), 0.08),
                        at(blip(940, 940, 0.1, Wave::square, 0.05, 3000), 0.18)});
        }});
    add("BT_START", "Combat", 80, "jingle", {[](Noise& n) {
            // The rising sweep has an attack of 0.5 s and the chord and thump enter at 0.45 s, so
            // the hit lands just before the noise is at its fullest.
            Buf out = gained(noise_burst(n, 1.0, 200, 5000, Band::band, 0.35, 1.2, 0.5), 0.6);
            for (const char* note : {"E4", "B4", "E5", "G5"})
                synth::mix_into(out, music::pad_note(hz(note), 0.8, 2500, 7), frames(0.45), 0.25);
            synth::mix_into(out, thump(110, 45, 0.6, 0.25), frames(0.45), 0.7);
            return out;
        }},
        0.3);
    add("BT_VICTORY", "Combat", 100, "jingle", {[](Noise&) {
            Buf out;
            music::Song brass;
            brass.lead_cutoff = 4200;
            const std::pair<const char*, double> notes[] = {{"G5", 0.14},  {"G5", 0.14}, {"G5", 0.14},
                                                            {"D#6", 0.42}, {"F6", 0.42}, {"G6", 1.1}};
            // Start times add up the note lengths plus a gap of 0.02 s: the three G5 fall at 0,
            // 0.16 and 0.32, D#6 at 0.48, F6 at 0.92 and the held G6 at 1.36 s. The chord and the
            // chime after the loop are placed by hand at 1.30 and 1.32 s to meet that last note,
            // so they must move when a length in the table does.
            double t = 0.0;
            for (const auto& [note, length] : notes) {
                synth::mix_into(out, music::lead_note(brass, hz(note), length * 0.9, 1.0), frames(t), 0.45);
                t += length + 0.02;
            }
            for (const char* note : {"G3", "D4", "G4", "B4"})
                synth::mix_into(out, music::pad_note(hz(note), 1.1, 2600, 8), frames(1.3), 0.22);
            synth::mix_into(out, chime({"G6", "B6", "D7"}, 0.05, 0.3, 2.0, 1.0), frames(1.32), 0.3);
            return out;
        }},
        0.35);
    add("BT_WAVE", "Combat", 70, "alert", {[](Noise&) {
            // Two horn notes a fifth apart, with the octave of the first added at half level. A4
            // and D5 start together at 0.3 s, exactly when the first note, 0.3 s long, is over.
            music::Song horn;
            horn.lead = music::Lead::soft_saw;
            horn.lead_cutoff = 1800;
            return sum({music::lead_note(horn, hz("D4"), 0.3, 1.0),
                        at(music::lead_note(horn, hz("A4"), 0.55, 1.0), 0.3),
                        at(gained(music::lead_note(horn, hz("D5"), 0.55, 1.0), 0.5), 0.3)});
        }},
        0.35);

    // Abilities ------------------------------------------------------------------------------------
    add("AB_BLINK", "Ability", 75, "ability", {[](Noise& n) {
            // A fall and a rise: the sine drops from 3000 to 300, then the triangle climbs from
            // 300 to 2600. The second starts at 0.12 s, before the first ends at 0.16 s, so there
            // is no hole between them.
            return sum({blip(3000, 300, 0.16, Wave::sine, 0.1),
                        at(blip(300, 2600, 0.18, Wave::triangle, 0.12), 0.12),
                        gained(noise_burst(n, 0.3, 8000, 1500, Band::band, 0.1, 2.5), 0.4)});
        }},
        0.2);
    add("AB_ENERGY_READY", "Ability", 70, "ability", {[](Noise& n) {
            Buf out = chime({"D6", "F#6", "A6", "D7"}, 0.05, 0.2, 1.0, 0.8);
            synth::mix_into(out, crackle(0.6, 60, 0.4, 9000, n), 0, 0.3);
            return out;
        }},
        0.25);
    add("AB_PULSE_OPEN", "Ability", 80, "ability", {[](Noise& n) {
            return sum({blip(150, 600, 0.5, Wave::saw, 0.3, 2200),
                        gained(noise_burst(n, 0.5, 500, 4000, Band::band, 0.2, 1.5, 0.2), 0.5),
                        at(bell(hz("A5"), 0.5, 0.15, 1.5, 1.0), 0.3)});
        }},
        0.2);
    add("AB_PULSE_BLOCK", "Ability", 60, "hit", {[](Noise& n) {
            return sum({bell(hz("E6"), 0.3, 0.08, 1.41, 2.0),
                        gained(noise_burst(n, 0.08, 5000, 2000, Band::band, 0.02, 1.5), 0.6)});
        }});
    // The counterpart of AB_PULSE_OPEN: there the saw climbs from 150 to 600 and the noise opens
    // upward, here the saw starts at 600 and sinks to 120 while the noise closes. A change of
    // pitch in one calls for a look at the other, and at AB_PULSE_LOOP between them.
    add("AB_PULSE_END", "Ability", 70, "ability", {[](Noise& n) {
            return sum({blip(600, 120, 0.45, Wave::saw, 0.25, 1800),
                        gained(noise_burst(n, 0.4, 3000, 300, Band::band, 0.15, 1.2), 0.4)});
        }});

    // Weapons --------------------------------------------------------------------------------------
    add("WP_DRONE_FIRE", "Combat", 10, "shot",
        {[](Noise&) { return blip(2200, 1100, 0.06, Wave::pulse25, 0.02, 5000); }});
    add("WP_PROJECTILE_PASSBY", "Combat", 10, "shot",
        {[](Noise& n) { return noise_burst(n, 0.4, 900, 3500, Band::band, 0.14, 2.2, 0.15); }});
    // The three variants sit within about 6 percent of 1250, enough to keep rapid fire from
    // sounding like one repeated sample. Each falls to 0.35 of its start, 1250 to about 438.
    auto main_gun = [](double f0) {
        return [f0](Noise& n) {
            return sum({blip(f0, f0 * 0.35, 0.09, Wave::square, 0.03, 4000),
                        gained(noise_burst(n, 0.03, 6000, 3000, Band::band, 0.008), 0.4)});
        };
    };
    add("WP_W01_FIRE", "Combat", 15, "shot", {main_gun(1250), main_gun(1180), main_gun(1320)});
    add("WP_W03_LAUNCH", "Combat", 20, "shot", {[](Noise& n) {
            return sum({noise_burst(n, 0.45, 1500, 4000, Band::band, 0.18, 1.0, 0.01),
                        gained(thump(200, 90, 0.15, 0.05), 0.6)});
        }});
    add("WP_W03_IMPACT", "Combat", 35, "blast", {[](Noise& n) { return explosion(n, 0.6, 0.9); }});
    add("WP_W04_START", "Combat", 30, "shot", {[](Noise& n) {
            return sum({blip(200, 1400, 0.3, Wave::saw, 0.25, 3000),
                        gained(noise_burst(n, 0.3, 2000, 8000, Band::band, 0.15, 2.0, 0.1), 0.4)});
        }});
    add("WP_W04_END", "Combat", 25, "shot", {[](Noise& n) {
            return sum({blip(900, 150, 0.3, Wave::saw, 0.12, 2500),
                        gained(noise_burst(n, 0.2, 6000, 1500, Band::band, 0.08, 1.5), 0.3)});
        }});
    add("WP_W04_HIT", "Combat", 15, "hit", {[](Noise& n) {
            return sum({noise_burst(n, 0.14, 7000, 4000, Band::high, 0.04, 1.0),
                        gained(crackle(0.14, 250, 0.06, 5000, n), 0.6)});
        }});
    add("WP_W05_START", "Combat", 30, "shot", {[](Noise& n) {
            return sum({blip(80, 320, 0.35, Wave::square, 0.3, 1800),
                        gained(crackle(0.35, 200, 0.3, 4000, n), 0.6)});
        }});
    add("WP_W05_END", "Combat", 25, "shot", {[](Noise& n) {
            return sum({blip(320, 70, 0.35, Wave::square, 0.15, 1500),
                        gained(crackle(0.3, 120, 0.12, 4000, n), 0.5)});
        }});
    add("WP_W06_LAUNCH", "Combat", 20, "shot", {[](Noise& n) {
            return sum({noise_burst(n, 0.25, 1000, 5000, Band::band, 0.08, 2.0, 0.02),
                        blip(700, 1500, 0.15, Wave::triangle, 0.06)});
        }});
    add("WP_W06_HIT", "Combat", 20, "hit", {[](Noise& n) {
            return sum({bell(1700, 0.2, 0.05, 1.73, 2.5), thump(260, 120, 0.1, 0.03),
                        gained(noise_burst(n, 0.05, 4000, 4000, Band::band, 0.01), 0.5)});
        }});
    add("WP_W07_LAUNCH", "Combat", 20, "shot", {[](Noise& n) {
            return sum({blip(400, 900, 0.22, Wave::sine, 0.12),
                        gained(noise_burst(n, 0.22, 3000, 6000, Band::band, 0.07, 2.0, 0.01), 0.5)});
        }});
    add("WP_W08_LAUNCH", "Combat", 25, "shot", {[](Noise& n) {
            return sum(
                {crackle(0.3, 400, 0.12, 6000, n), gained(blip(1800, 600, 0.2, Wave::saw, 0.08, 6000), 0.4)});
        }});
    add("WP_W08_CHAIN", "Combat", 20, "shot", {[](Noise& n) {
            return sum({crackle(0.18, 700, 0.06, 7000, n),
                        gained(noise_burst(n, 0.12, 9000, 4000, Band::high, 0.03), 0.5)});
        }});
    add("WP_W08_HIT", "Combat", 20, "hit", {[](Noise& n) {
            return sum({crackle(0.2, 500, 0.08, 5000, n), thump(200, 80, 0.12, 0.04)});
        }});
    add("WP_W08_THUNDER", "Combat", 50, "blast", {[](Noise& n) {
            // The crackle strikes first, and the rolling noise and the thump follow 0.03 s later,
            // so the sharp onset stays clear of the low body.
            Buf out = gained(crackle(0.25, 900, 0.08, 6000, n), 1.2);
            synth::mix_into(out, noise_burst(n, 1.6, 900, 80, Band::low, 0.5, 0.9, 0.03), frames(0.03), 1.0);
            synth::mix_into(out, thump(90, 35, 1.2, 0.4, 0.05), frames(0.03), 0.8);
            return out;
        }},
        0.3);
    add("WP_W09_THROW", "Combat", 20, "shot",
        {[](Noise& n) { return noise_burst(n, 0.3, 500, 2500, Band::band, 0.1, 1.8, 0.08); }});
    add("WP_W09_BREAK", "Combat", 30, "hit", {[](Noise& n) {
            Buf out = gained(noise_burst(n, 0.4, 6000, 2500, Band::band, 0.1, 1.0), 0.6);
            for (int i = 0; i < 6; ++i)
                synth::mix_into(out, bell(n.range(2500, 5000), 0.15, 0.04, 1.61, 2.0),
                                frames(n.range(0.0, 0.12)), 0.35);
            synth::mix_into(out, noise_burst(n, 0.45, 300, 1500, Band::low, 0.2, 0.8, 0.04), frames(0.03),
                            0.8);  // the flames catch
            return out;
        }});
    add("WP_W10_BLOCK", "Combat", 25, "hit", {[](Noise& n) {
            return sum({bell(hz("C#6"), 0.3, 0.07, 2.41, 3.0),
                        gained(noise_burst(n, 0.05, 6000, 6000, Band::high, 0.01), 0.4)});
        }});
    add("WP_W11_FIRE", "Combat", 20, "shot", {[](Noise& n) {
            return sum({gained(noise_burst(n, 0.15, 5000, 900, Band::low, 0.04), 1.0),
                        blip(600, 150, 0.1, Wave::square, 0.03, 3000), thump(180, 60, 0.1, 0.03)});
        }});
    add("WP_W11_HIT", "Combat", 15, "hit", {[](Noise& n) {
            return sum({thump(300, 140, 0.08, 0.025),
                        gained(noise_burst(n, 0.06, 5000, 2500, Band::band, 0.015), 0.6)});
        }});
    // Follows the recipe of WP_W11_FIRE with brighter noise and a higher blip, and puts an E7 bell
    // where that one has its thump. The hit below keeps its thump and adds a B6 bell in the same
    // way, so the gold pair is told apart by the ring.
    add("WP_W11_GOLD_FIRE", "Combat", 25, "shot", {[](Noise& n) {
            return sum({gained(noise_burst(n, 0.15, 6000, 1200, Band::low, 0.04), 1.0),
                        blip(800, 200, 0.1, Wave::square, 0.03, 3500),
                        gained(bell(hz("E7"), 0.3, 0.08, 2.0, 1.0), 0.4)});
        }});
    add("WP_W11_GOLD_HIT", "Combat", 20, "hit", {[](Noise& n) {
            return sum({thump(320, 150, 0.08, 0.025),
                        gained(noise_burst(n, 0.06, 6000, 3000, Band::band, 0.015), 0.5),
                        gained(bell(hz("B6"), 0.25, 0.06, 2.0, 1.0), 0.4)});
        }});
    add("WP_W12_OPEN", "Combat", 40, "ability", {[](Noise& n) {
            return sum({blip(300, 900, 0.4, Wave::pulse25, 0.25, 2000),
                        gained(noise_burst(n, 0.4, 800, 4000, Band::band, 0.2, 1.5, 0.1), 0.4),
                        at(thump(400, 200, 0.08, 0.02), 0.38)});
        }});
    add("WP_W12_HUNT", "Combat", 30, "shot", {[](Noise&) {
            return sum({blip(hz("A6"), hz("A6"), 0.06, Wave::square, 0.03, 5000),
                        at(blip(hz("E7"), hz("E7"), 0.08, Wave::square, 0.04, 5000), 0.08)});
        }});
    add("WP_W12_END", "Combat", 30, "shot", {[](Noise& n) {
            return sum({blip(900, 250, 0.35, Wave::pulse25, 0.15, 2000),
                        gained(noise_burst(n, 0.3, 3000, 500, Band::band, 0.1, 1.2), 0.3)});
        }});

    // Elements and pickups -------------------------------------------------------------------------
    add("EL_BURN_APPLY", "Combat", 30, "status", {[](Noise& n) {
            return sum({noise_burst(n, 0.45, 400, 2000, Band::band, 0.18, 1.0, 0.04),
                        gained(crackle(0.45, 90, 0.3, 3500, n), 0.7)});
        }});
    add("EL_FREEZE", "Combat", 30, "status", {[](Noise& n) {
            // Seven bells at steady steps of 0.05 s, the last at 0.3 s, each at a random pitch
            // between 3000 and 6000, over a soft high hiss. Lasting 0.25 s, up to five of them
            // ring at once.
            Buf out = gained(noise_burst(n, 0.5, 9000, 4000, Band::high, 0.15, 1.0, 0.01), 0.4);
            for (int i = 0; i < 7; ++i)
                synth::mix_into(out, bell(n.range(3000, 6000), 0.25, 0.06, 2.76, 1.0), frames(0.05 * i), 0.3);
            return out;
        }},
        0.25);
    add("EL_POISON_APPLY", "Combat", 30, "status", {[](Noise& n) {
            Buf out;
            // Five bubbles, each a short sine gliding upward from 200 to 320 into 500 to 800. The
            // start is shifted by up to 0.02 s, less than the step of 0.07 s, so the bubbles are
            // uneven but never change order.
            for (int i = 0; i < 5; ++i)
                synth::mix_into(out, blip(n.range(200, 320), n.range(500, 800), 0.09, Wave::sine, 0.04),
                                frames(0.07 * i + n.range(0, 0.02)), 0.7);
            synth::mix_into(out, noise_burst(n, 0.45, 600, 300, Band::band, 0.2, 3.0, 0.05), 0, 0.3);
            return out;
        }});
    add("IT_HEAL", "UI", 50, "item", {[](Noise&) {
            return chime({"C6", "G6", "C7"}, 0.06, 0.16, 1.0, 0.6);
        }},
        0.25);
    add("IT_MEDICAL", "UI", 55, "item", {[](Noise& n) {
            Buf out = chime({"F5", "A5", "C6", "F6", "A6"}, 0.06, 0.22, 1.0, 0.6);
            synth::mix_into(out, crackle(0.8, 50, 0.6, 10000, n), 0, 0.25);
            return out;
        }},
        0.3);
    add("IT_SPEED", "UI", 50, "item", {[](Noise& n) {
            return sum({blip(400, 2400, 0.3, Wave::saw, 0.2, 5000),
                        gained(noise_burst(n, 0.35, 1000, 8000, Band::band, 0.15, 1.5, 0.05), 0.5)});
        }});
    return cues;
}

// The loops, each a seamless stationary texture.
struct LoopSpec {
    // A loop is given as a function of time, not as a finished buffer, because seamless has to
    // render past its end. There is no bus or family here: main puts every loop on "Ambient" at
    // the "loop" level.
    std::string id;
    int priority;
    double seconds;
    std::function<double(double t, Noise&)> sample;
};

// Tones should complete whole cycles within the loop's length, so that the extra tail blended into
// the start continues them in step; a change of length means checking each frequency again. The
// overall level of a formula does not matter, since normalise sets it, only the balance of its
// parts.
std::vector<LoopSpec> loop_specs() {
    std::vector<LoopSpec> loops;
    // Shield: a low hum with a slow shimmer (frequencies are whole cycles over the loop).
    loops.push_back({"AB_PULSE_LOOP", 60, 2.0, [](double t, Noise& n) {
                         // In 2 s this makes 3 cycles, the 110 tone 220 and the 220.5 tone 441, so
                         // all come round together. At 1.5 s the 220.5 tone would stop at 330.75
                         // cycles. The half hertz off the octave lets it drift slowly against the
                         // hum. The wobble stays between 0.5 and 1.0, so the hum never drops out.
                         const double wobble = 0.75 + 0.25 * std::sin(synth::TAU * 1.5 * t);
                         return wobble * (0.5 * std::sin(synth::TAU * 110 * t) +
                                          0.25 * std::sin(synth::TAU * 220.5 * t) +
                                          0.12 * std::sin(synth::TAU * 330 * t + 0.3)) +
                                0.03 * n.white();
                     }});
    // Beam: a bright buzz with a fast tremolo.
    loops.push_back({"WP_W04_LOOP", 20, 1.0, [](double t, Noise& n) {
                         // Phase modulation by a tone at twice the carrier's frequency adds only
                         // odd multiples of 220, which gives the hard buzz. The tremolo moves
                         // between 0.6 and 1.0, 24 times in the 1 s loop.
                         const double buzz =
                             std::sin(synth::TAU * 220 * t + 2.0 * std::sin(synth::TAU * 440 * t));
                         return (0.6 * buzz + 0.15 * n.white()) * (0.8 + 0.2 * std::sin(synth::TAU * 24 * t));
                     }});
    // Plasma stream: a lower growl with crackle.
    loops.push_back({"WP_W05_LOOP", 20, 1.5, [](double t, Noise& n) {
                         const double growl =
                             std::sin(synth::TAU * 82 * t + 3.0 * std::sin(synth::TAU * 41 * t));
                         // A spark is a single loud sample with a chance of 4 in 1000 at each
                         // step. The draw for the chance is made for every sample, the draw for
                         // the spark's height only when it fires, so a changed chance shifts all
                         // the noise that follows.
                         const double spark = n.uniform() < 0.004 ? n.white() * 3.0 : 0.0;
                         return 0.6 * growl + 0.2 * spark + 0.05 * n.white();
                     }});
    // Spinning disc in flight: a whirr pulsing eight times a second.
    loops.push_back({"WP_W06_FLIGHT", 15, 1.0, [](double t, Noise& n) {
                         // The whirr runs from 0 to 1 and is squared where it is used, which
                         // narrows the pulses: halfway up, 0.5 becomes 0.25, so the gaps between
                         // them are heard as gaps.
                         const double whirr = 0.5 + 0.5 * std::sin(synth::TAU * 8 * t);
                         return whirr * whirr * (0.4 * std::sin(synth::TAU * 600 * t) + 0.3 * n.white());
                     }});
    // Orbiting orb: a soft, beating hum.
    loops.push_back({"WP_W07_FLIGHT", 15, 1.0, [](double t, Noise&) {
                         // Two equal tones 4 Hz apart beat four times a second, falling silent
                         // together in between, while the fainter 660 tone keeps sounding through
                         // the gaps. All three complete whole cycles in the 1 s loop.
                         return 0.5 * std::sin(synth::TAU * 330 * t) + 0.5 * std::sin(synth::TAU * 334 * t) +
                                0.15 * std::sin(synth::TAU * 660 * t);
                     }});
    // Fire on the ground: rumble and crackle.
    loops.push_back({"WP_W09_BURN", 15, 2.0, [low = 0.0](double t, Noise& n) mutable {
                         (void)t;
                         // A low-pass filter in one line: each sample moves 2 percent of the way
                         // towards new noise, which leaves only the rumble, and the factor 2.5
                         // below brings its level back up. The state lives in the lambda and
                         // starts from 0; that warm-up falls at the start of the render, where
                         // seamless gives it almost no weight.
                         low += 0.02 * (n.white() - low);
                         const double pop = n.uniform() < 0.003 ? n.white() * 4.0 : 0.0;
                         return 2.5 * low + 0.3 * pop;
                     }});
    // Blades spinning round the ship: air swishes four times a second.
    loops.push_back({"WP_W10_SPIN", 15, 1.0, [band = 0.0](double t, Noise& n) mutable {
                         // The cube keeps the swish near silence for most of its turn: halfway up,
                         // 0.5 gives 0.125. The noise under it is smoothed by a state kept between
                         // calls, so this sampler too must be called in time order.
                         const double swish = std::pow(0.5 + 0.5 * std::sin(synth::TAU * 4 * t), 3.0);
                         band += 0.15 * (n.white() - band);
                         return swish * band * 2.0;
                     }});
    // Blades grinding against a hull.
    loops.push_back({"WP_W10_CONTACT", 25, 1.0, [](double t, Noise& n) {
                         // The sign of a sine makes a square wave, harsh with odd harmonics. Its
                         // flutter runs between 0.2 and 1.0 thirty times a second, while the noise
                         // beside it stays steady.
                         const double grind = std::sin(synth::TAU * 150 * t) > 0.0 ? 1.0 : -1.0;
                         return 0.25 * grind * (0.6 + 0.4 * std::sin(synth::TAU * 30 * t)) + 0.35 * n.white();
                     }});
    // Hunter drones circling: a pulse chord.
    loops.push_back({"WP_W12_LOOP", 20, 2.0, [](double t, Noise&) {
                         // The gate pulses six times a second between 0.2 and 1.0. The chord's
                         // upper tones end on half hertz, which works only because the loop is 2 s
                         // long: 554.5 gives 1109 whole cycles and 659.5 gives 1319.
                         const double gate = 0.6 + 0.4 * std::sin(synth::TAU * 6 * t);
                         return gate * (0.4 * std::sin(synth::TAU * 440 * t) +
                                        0.3 * std::sin(synth::TAU * 554.5 * t) +
                                        0.2 * std::sin(synth::TAU * 659.5 * t));
                     }});
    return loops;
}

// Scales a sound so its loudest stretch meets the family's level, then gives way to the peak
// limit. Only one gain is applied to the whole buffer, so the shape of the sound, and the seam of
// a loop, stay intact.
void normalise(Buf& b, double level_db) {
    const double now = synth::short_term_rms_db(b);
    double gain = db(level_db - now);
    // A lone crackle must not reach far above the body of the sound: the Master limiter would
    // duck the whole mix for it.
    const double peak = synth::peak(b) * gain;
    // The peak wins over the loudness target, so a spiky sound ends up quieter than its family.
    // With a target of -15, a loudness of -20 and a peak of -6, the gain would be +5 dB and the
    // peak -1; it is cut by 4 dB, and the sound ends at a loudness of -19 with its peak at -5.
    if (peak > db(-5.0)) gain *= db(-5.0) / peak;
    synth::scale(b, gain);
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path audio = fs::path(argv[1]) / "audio";
    // These folders match the ones folder_of returns, plus "loop", which the loop paths name
    // directly. A new folder has to be listed here as well, or the writers find no directory for
    // it. Folders that exist already are left alone.
    for (const char* folder : {"ui", "battle", "ability", "weapon", "status", "item", "loop", "music"}) {
        fs::create_directories(audio / folder);
    }
    // The part of the id before the first underscore picks the folder: "BT_HIT" gives "BT" and so
    // "battle". Any prefix not listed falls through to "music". The loops and songs do not come
    // through here; they spell out their own paths.
    auto folder_of = [](const std::string& id) -> std::string {
        const std::string family = id.substr(0, id.find('_'));
        if (family == "UI") return "ui";
        if (family == "BT") return "battle";
        if (family == "AB") return "ability";
        if (family == "WP") return "weapon";
        if (family == "EL") return "status";
        if (family == "IT") return "item";
        return "music";
    };
    // The ordered variant keeps keys in the order they are set, so the catalogue reads id first
    // and stays the same from run to run. The plain json type would sort them by name.
    nlohmann::ordered_json catalogue;
    catalogue["cues"] = nlohmann::ordered_json::array();
    // Adds one cue to the catalogue; one-shots, loops and songs all end here, so the entries share
    // one form. Paths are relative to the audio folder, and durations are rounded to the
    // millisecond.
    auto record = [&](const std::string& id, const std::string& bus, int priority,
                      const std::vector<std::pair<std::string, double>>& files) {
        nlohmann::ordered_json cue;
        cue["id"] = id;
        cue["files"] = nlohmann::ordered_json::array();
        for (const auto& [path, seconds] : files) {
            cue["files"].push_back(
                {{"path", path}, {"duration_seconds", std::round(seconds * 1000.0) / 1000.0}});
        }
        cue["bus_recommendation"] = bus;
        cue["runtime_priority_recommendation"] = priority;
        catalogue["cues"].push_back(cue);
    };
    // Counts through the one-shots and on into the songs, so no two Ogg files of a run get the
    // same number. It restarts at 1 with each run, which keeps the numbers repeatable.
    int serial = 1;
    std::uintmax_t total_bytes = 0;

    for (const CueSpec& spec : cue_specs()) {
        std::vector<std::pair<std::string, double>> files;
        for (size_t v = 0; v < spec.files.size(); ++v) {
            const std::string name =
                lower(spec.id) + (spec.files.size() > 1 ? "_" + std::to_string(v + 1) : "") + ".ogg";
            const std::string path = folder_of(spec.id) + "/" + name;
            // The seed is the path with its folder, so each file has its own noise, independent of
            // all the others. The price is that a rename changes the sound: giving a single cue a
            // second variant turns x.ogg into x_1.ogg and reseeds the first one too.
            Noise noise(Noise::hash(path));
            Buf sound = spec.files[v](noise);
            if (spec.room > 0.0) synth::add_room(sound, 0.6, 0.4, 0.7, spec.room, 0.4);
            // The order of these steps matters. The room goes in first so that its tail is part of
            // what is trimmed, the fades then act on the ends that are left, and the level is set
            // last, because each step before it can change how loud the sound is.
            synth::trim_tail(sound);
            synth::edge_fades(sound, 0.0005, 0.01);
            normalise(sound, FAMILIES.at(spec.family).level_db);
            if (!synth::write_ogg((audio / path).string(), sound, 1, synth::RATE, 0.5f, serial++)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                // The catalogue is written only at the very end, so a run that stops here leaves
                // the new sound files beside whatever catalog.json was there before.
                return 1;
            }
            total_bytes += fs::file_size(audio / path);
            files.emplace_back(path, static_cast<double>(sound.size()) / synth::RATE);
            std::printf("%-22s %-26s %5.2f s  peak %6.1f dBFS  loudest %6.1f dB\n", spec.id.c_str(),
                        path.c_str(), static_cast<double>(sound.size()) / synth::RATE,
                        20.0 * std::log10(synth::peak(sound) + 1e-12), synth::short_term_rms_db(sound));
        }
        record(spec.id, spec.bus, spec.priority, files);
    }
    for (const LoopSpec& spec : loop_specs()) {
        const std::string path = "loop/" + lower(spec.id) + ".wav";
        Noise noise(Noise::hash(path));
        // Loops get no room, trimming or edge fades: each of those would alter the first or last
        // samples and open the seam that has just been closed. The single gain of normalise
        // changes both sides alike.
        Buf sound = seamless(spec.seconds, spec.sample, noise);
        normalise(sound, FAMILIES.at("loop").level_db);
        if (!synth::write_wav((audio / path).string(), sound, 1)) return 1;
        total_bytes += fs::file_size(audio / path);
        record(spec.id, "Ambient", spec.priority, {{path, spec.seconds}});
        std::printf("%-22s %-26s %5.2f s  loop\n", spec.id.c_str(), path.c_str(), spec.seconds);
    }
    const std::pair<const char*, music::Song> songs[] = {{"BGM_MENU", music::menu_song()},
                                                         {"BGM_BATTLE", music::battle_song()},
                                                         {"BGM_COMIC", music::comic_song()}};
    // The songs are written as rendered, without normalise, so their loudness is decided in the
    // music code. They share the serial counter but take no seed here, and get priority 0, below
    // every cue and loop.
    for (const auto& [id, song] : songs) {
        const std::string path = "music/" + lower(id) + ".ogg";
        const std::vector<float> stereo = music::render(song);
        if (!synth::write_ogg((audio / path).string(), stereo, 2, synth::RATE, 0.3f, serial++)) return 1;
        total_bytes += fs::file_size(audio / path);
        // The buffer holds left and right samples in turn, so half its size is the number of
        // frames.
        const double seconds = static_cast<double>(stereo.size() / 2) / synth::RATE;
        record(id, "Music", 0, {{path, seconds}});
        std::printf("%-22s %-26s %5.2f s  music\n", id, path.c_str(), seconds);
    }
    std::ofstream out(audio / "catalog.json", std::ios::binary);
    out << catalogue.dump(2) << "\n";
    // The position after writing is the catalogue's own size, so the total covers it along with
    // every sound and song. It is shown in MiB of 1048576 bytes.
    std::printf("total %.2f MiB\n",
                static_cast<double>(total_bytes + static_cast<std::uintmax_t>(out.tellp())) / 1048576.0);
    return out ? 0 : 1;
}
