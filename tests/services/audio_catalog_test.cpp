// The shipped audio catalogue: every cue the game asks for is there, every file loads, and the
// lengths the catalogue gives (the result sequence and the music duck rely on them) match the
// sounds.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/audio_director.h"

namespace tolvane {
namespace {

// The test below looks these ids up one by one, so an id added here must have a catalogue entry
// with at least one file. The prefix matters: BGM_ ids are checked as streamed music on the Music
// bus, the others as decoded effects on an effect bus. An alias must not be listed, since cue()
// gives null for it and the lookup would fail.
const char* const REQUESTED[] = {"UI_ADVANCE",
                                 "UI_BACK",
                                 "UI_CHEST_CHARGE",
                                 "UI_CLICK",
                                 "UI_CONFIRM",
                                 "UI_DENIED",
                                 "UI_DICE_LAND",
                                 "UI_DICE_RATTLE",
                                 "UI_EQUIP",
                                 "UI_HUD_BLINK",
                                 "UI_HUD_PULSE",
                                 "UI_MECH_PRESS",
                                 "UI_MECH_SLIDE",
                                 "UI_PURCHASE",
                                 "UI_REROLL",
                                 "UI_REWARD",
                                 "UI_UPGRADE",
                                 "UI_WEAPON_NEW",
                                 "UI_WHEEL_STOP",
                                 "UI_WHEEL_TICK",
                                 "BT_AIRCRAFT_KILL",
                                 "BT_ARMORED_KILL",
                                 "BT_B01_KILL",
                                 "BT_B02_KILL",
                                 "BT_B03_KILL",
                                 "BT_BODY_COLLISION",
                                 "BT_BOSS_ENTER",
                                 "BT_BOSS_KILL",
                                 "BT_BOSS_PHASE",
                                 "BT_BOSS_WARN",
                                 "BT_BULLET_BOUNCE",
                                 "BT_CAPITAL_KILL",
                                 "BT_CRIT",
                                 "BT_ENEMY_FIRE",
                                 "BT_ENEMY_FLYBY",
                                 "BT_FAILURE",
                                 "BT_GRAZE",
                                 "BT_HIT",
                                 "BT_KILL",
                                 "BT_PLAYER_DIE",
                                 "BT_PLAYER_HURT",
                                 "BT_START",
                                 "BT_ULTIMATE_KILL",
                                 "BT_VICTORY",
                                 "BT_WAVE",
                                 "AB_BLINK",
                                 "AB_ENERGY_READY",
                                 "AB_PULSE_BLOCK",
                                 "AB_PULSE_END",
                                 "AB_PULSE_LOOP",
                                 "AB_PULSE_OPEN",
                                 "WP_DRONE_FIRE",
                                 "WP_PROJECTILE_PASSBY",
                                 "WP_W01_FIRE",
                                 "WP_W03_IMPACT",
                                 "WP_W03_LAUNCH",
                                 "WP_W04_END",
                                 "WP_W04_HIT",
                                 "WP_W04_LOOP",
                                 "WP_W04_START",
                                 "WP_W05_END",
                                 "WP_W05_LOOP",
                                 "WP_W05_START",
                                 "WP_W06_FLIGHT",
                                 "WP_W06_HIT",
                                 "WP_W06_LAUNCH",
                                 "WP_W07_FLIGHT",
                                 "WP_W07_LAUNCH",
                                 "WP_W08_CHAIN",
                                 "WP_W08_HIT",
                                 "WP_W08_LAUNCH",
                                 "WP_W08_THUNDER",
                                 "WP_W09_BREAK",
                                 "WP_W09_BURN",
                                 "WP_W09_THROW",
                                 "WP_W10_BLOCK",
                                 "WP_W10_CONTACT",
                                 "WP_W10_SPIN",
                                 "WP_W11_FIRE",
                                 "WP_W11_GOLD_FIRE",
                                 "WP_W11_GOLD_HIT",
                                 "WP_W11_HIT",
                                 "WP_W12_END",
                                 "WP_W12_HUNT",
                                 "WP_W12_LOOP",
                                 "WP_W12_OPEN",
                                 "EL_BURN_APPLY",
                                 "EL_FREEZE",
                                 "EL_POISON_APPLY",
                                 "IT_HEAL",
                                 "IT_MEDICAL",
                                 "IT_SPEED",
                                 "BGM_MENU",
                                 "BGM_BATTLE",
                                 "BGM_COMIC"};

// Builds a director over the real content folder, then walks from id to cue to file and loads
// every file to compare its length with the catalogue. A missing cue, an empty file list or a file
// that does not load is an ASSERT and ends the test there, because the checks after it have
// nothing to work on. Wrong buses and lengths are EXPECTs, so the run goes on to report further
// ones.
TEST(AudioCatalog, HoldsEveryRequestedCueAndEveryFileLoadsWithItsLength) {
    Log log;
    log.set_stderr_enabled(false);
    std::vector<std::string> errors;
    // The capture is in place before the director is built, because the catalogue is loaded during
    // construction and an error logged there would otherwise be missed. The lambda holds `errors`
    // by reference; the vector is declared before the director and so outlives it.
    log.set_capture([&](LogLevel level, std::string_view message) {
        // Messages of other levels are dropped, so they cannot fail the check below.
        if (level == LogLevel::error) errors.emplace_back(message);
    });
    FakeClock clock;
    ContentFiles content(TOLVANE_CONTENT_DIR);
    Mixer mixer;
    AudioDirector director(mixer, content, log, clock, std::make_unique<SeededRandom>(3), nullptr);
    ASSERT_TRUE(director.has_catalog());
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The buses an effect may name. Music and Master are absent, so an effect that recommends
    // either of them fails.
    const std::vector<std::string> buses = {"UI",      "Combat",         "Ability",
                                            "Ambient", "Aircraft Blast", "Boss Blast"};
    for (const char* id : REQUESTED) {
        const AudioCue* cue = director.cue(id);
        ASSERT_NE(cue, nullptr) << id;
        ASSERT_FALSE(cue->files.empty()) << id;
        const bool music = std::string_view(id).starts_with("BGM_");
        if (music) {
            EXPECT_EQ(cue->bus_recommendation, "Music") << id;
        } else {
            EXPECT_NE(std::find(buses.begin(), buses.end(), cue->bus_recommendation), buses.end()) << id;
        }
        for (const AudioCueFile& file : cue->files) {
            // Catalogue paths are relative to the audio folder: "x.wav" is read from
            // "audio/x.wav".
            auto bytes = content.read_bytes("audio/" + file.path);
            ASSERT_TRUE(bytes) << file.path;
            std::string error;
            std::optional<Sound> sound;
            if (music) {
                sound = open_ogg_stream(*bytes, true, error);
                // Asserted here as well as after the branches, because the length check on the
                // next line already dereferences the result.
                ASSERT_TRUE(sound) << file.path << ": " << error;
                // A track shorter than a minute fails even when the catalogue states the same
                // short length, which the comparison further down would accept.
                EXPECT_GE(sound->length_seconds, 60.0) << file.path;
            } else if (sound_format_of(file.path) == SoundFormat::wav) {
                sound = decode_wav(*bytes, false, 48000, error);
            } else {
                // Whatever is not recognised as WAV goes to the Ogg decoder, so a file of a third
                // format shows up as a decode error that names the file.
                sound = decode_ogg(*bytes, false, 48000, error);
            }
            ASSERT_TRUE(sound) << file.path << ": " << error;
            // The tolerance is 2 ms, or 96 samples at 48000 per second. A file listed at 0.500 s
            // passes when it lasts 0.4985 s and fails at 0.497 s.
            EXPECT_NEAR(sound->length_seconds, file.duration_seconds, 0.002) << file.path;
        }
    }
    // The aliases are not cues of their own.
    for (const char* alias : {"WP_W07_HIT", "WP_W06_BOUNCE", "WP_W07_BOUNCE"})
        EXPECT_EQ(director.cue(alias), nullptr);
}

}  // namespace
}  // namespace tolvane
