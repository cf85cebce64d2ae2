/*
 * Drives an AudioDirector through its public calls and checks what it tells a recording engine to
 * do with players, buses and volumes. The fixture writes a small catalogue with sounds into a
 * fresh folder, builds the director over it and binds a real flight, whose state, shots and cue
 * requests the director then follows. Time moves in two ways: advance() moves the clock that
 * cooldowns and timed ducks use, while process() passes frame time to fades and the result
 * sequence. Changes to the flight reach loops, held players and music at the next process(),
 * whereas play_cue() looks at the flight at once.
 */
#include "services/audio_director.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "../flight/flight_test_support.h"
#include "../test_folder.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "shell/flight_sound.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// An engine that only remembers what it was told. A one-shot keeps "playing" until the test
// ends it, so every rule about sounding voices can be set up exactly.
class FakeEngine final : public AudioEngine {
  public:
    // The last thing a player was told. `playing` stays true until stop() is called, and a paused
    // player still counts as playing, since is_playing() and sounding() look at that flag alone.
    // `starts` counts the play() calls over the player's whole life, which reveals a voice that
    // was taken over.
    struct Player {
        bool playing = false;
        SoundId sound = -1;
        BusId bus = -1;
        double volume_db = 0.0;
        bool paused = false;
        int starts = 0;
    };
    struct Bus {
        std::string name;
        double gain_db = 0.0;
        bool mute = false;
        std::vector<BusEffect> effects;
    };

    // Master exists before a director is built and has id 0, the first index; later buses get the
    // next indices through add_bus.
    FakeEngine() { buses.push_back(Bus{"Master", 0.0, false, {}}); }
    // Matches the rate of the WAV tone that write_content encodes.
    int mix_rate() const override { return 48000; }
    BusId find_bus(std::string_view name) const override {
        for (std::size_t i = 0; i < buses.size(); ++i)
            if (buses[i].name == name) return static_cast<BusId>(i);
        return -1;
    }
    // The parent bus is ignored, so routing between buses is not visible to these tests. Ids are
    // indices into vectors from which nothing is erased, so an id stays valid as long as the
    // engine does.
    BusId add_bus(std::string_view name, BusId) override {
        buses.push_back(Bus{std::string(name), 0.0, false, {}});
        return static_cast<BusId>(buses.size() - 1);
    }
    void set_bus_gain_db(BusId bus, double gain_db) override { buses.at(bus).gain_db = gain_db; }
    void set_bus_mute(BusId bus, bool mute) override { buses.at(bus).mute = mute; }
    bool add_effect(BusId bus, const BusEffect& effect) override {
        buses.at(bus).effects.push_back(effect);
        return true;
    }
    SoundId add_sound(std::shared_ptr<const Sound> sound) override {
        sounds.push_back(std::move(sound));
        return static_cast<SoundId>(sounds.size() - 1);
    }
    PlayerId add_player() override {
        players.emplace_back();
        return static_cast<PlayerId>(players.size() - 1);
    }
    bool play(PlayerId player, SoundId sound, BusId bus, double volume_db, bool paused) override {
        Player& p = players.at(player);
        // The whole record is replaced, so an old pause flag or volume cannot survive a new start.
        // The right-hand side is built before the assignment, hence p.starts + 1 still reads the
        // old count.
        p = Player{true, sound, bus, volume_db, paused, p.starts + 1};
        return true;
    }
    // Sound, bus and volume stay readable after a stop; just the flag changes.
    void stop(PlayerId player) override { players.at(player).playing = false; }
    bool is_playing(PlayerId player) const override { return players.at(player).playing; }
    void set_volume_db(PlayerId player, double volume_db) override {
        players.at(player).volume_db = volume_db;
    }
    void set_paused(PlayerId player, bool paused) override { players.at(player).paused = paused; }

    // For an unknown name find_bus gives -1, which becomes a huge index, and at() throws. A
    // misspelled bus thus fails the test instead of reading another bus.
    const Bus& bus(std::string_view name) const { return buses.at(static_cast<std::size_t>(find_bus(name))); }
    // Counts one-shots, loops and music alike, so the tests of the voice limit start no music
    // before they count.
    int sounding() const {
        int count = 0;
        for (const auto& p : players) count += p.playing ? 1 : 0;
        return count;
    }

    std::vector<Bus> buses;
    std::vector<std::shared_ptr<const Sound>> sounds;
    std::vector<Player> players;
};

class FakeVolumes final : public AudioVolumeStore {
  public:
    // An empty optional means that nothing is saved for this kind, and the director then uses its
    // default volume.
    std::optional<double> saved_volume(std::string_view kind) const override {
        const auto found = saved.find(std::string(kind));
        return found == saved.end() ? std::nullopt : std::optional<double>(found->second);
    }
    bool save_volume(std::string_view kind, double value) override {
        // A refusal leaves `saved` untouched, so the previous value can still be read back.
        if (refuse) return false;
        saved[std::string(kind)] = value;
        return true;
    }
    std::map<std::string, double> saved;
    bool refuse = false;
};

// One catalogue entry. `seconds` is merely the length the catalogue states; the sound on disk
// lasts 10 ms whatever it says. The tests of ducking and of the result jingle depend on the stated
// length.
struct CueSpec {
    std::string id;
    std::string bus;
    int priority;
    int files = 1;
    double seconds = 0.2;
    std::string extension = "wav";
};

// The cues the rules are tested on; priorities are chosen so each rule can be shown in isolation.
std::vector<CueSpec> default_cues() {
    // Ties and gaps matter here. BT_KILL, BT_ARMORED_KILL and WP_W03_IMPACT share 60 while
    // BT_AIRCRAFT_KILL has 70, which the takeover test needs. BT_HIT has three files and BT_KILL
    // two for the tests of file order. BT_BODY_COLLISION is listed at 50 although the director
    // treats it as critical.
    std::vector<CueSpec> cues = {
        {"UI_CLICK", "UI", 40},
        {"UI_CONFIRM", "UI", 50},
        {"UI_DENIED", "UI", 55},
        {"UI_REWARD", "UI", 60},
        {"BT_HIT", "Combat", 30, 3},
        {"BT_BULLET_BOUNCE", "Combat", 20},
        {"BT_KILL", "Combat", 60, 2},
        {"BT_AIRCRAFT_KILL", "Aircraft Blast", 70, 4},
        {"BT_ARMORED_KILL", "Aircraft Blast", 60},
        {"WP_W03_IMPACT", "Combat", 60},
        {"BT_BOSS_KILL", "Boss Blast", 95, 1, 3.0},
        {"BT_PLAYER_DIE", "Combat", 90, 1, 2.0},
        {"BT_BODY_COLLISION", "Combat", 50},
        {"BT_VICTORY", "UI", 80, 1, 3.3},
        {"BT_FAILURE", "UI", 80, 1, 0.5},
        {"BT_ENEMY_FIRE", "Combat", 10},
        {"WP_W01_FIRE", "Combat", 10, 3},
        {"WP_W04_END", "Combat", 30},
        {"WP_W05_END", "Combat", 30},
        {"BGM_MENU", "Music", 0, 1, 60.0},
        {"BGM_BATTLE", "Music", 0, 1, 60.0},
        {"BGM_COMIC", "Music", 0, 1, 60.0},
    };
    // Taking the ids from the director keeps the fixture in step with its list; a loop without an
    // entry would have nothing to play.
    for (std::string_view loop : AudioDirector::LOOP_IDS)
        cues.push_back({std::string(loop), "Ambient", 20, 1, 1.0});
    return cues;
}

// Members are destroyed in reverse order of declaration, so director_, declared last, goes before
// the engine, log, clock, content and volumes it was given. A new member that the director uses
// has to be declared above it.
class AudioDirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fresh_test_folder();
        fs::create_directories(root_ / "audio");
        log_.set_stderr_enabled(false);
        // Messages of every level are kept, and the tests search them for exact texts.
        log_.set_capture([this](LogLevel, std::string_view message) { messages_.emplace_back(message); });
        // No catalogue is written here, which is the state that the test without a catalogue
        // needs. The other tests get one through make() or write_content().
        content_ = std::make_unique<ContentFiles>(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes the catalogue and its sounds; `skip` names files left out on purpose.
    void write_content(const std::vector<CueSpec>& cues, const std::vector<std::string>& skip = {}) {
        Json list = Json::array();
        // 480 samples at 48000 per second make a mono tone of 10 ms, shared by all the files.
        const std::vector<float> tone(480, 0.25f);
        const std::vector<std::uint8_t> wav = encode_wav16(tone, 1, 48000);
        for (const CueSpec& spec : cues) {
            Json files = Json::array();
            for (int i = 0; i < spec.files; ++i) {
                // Files are numbered from 1: BT_HIT with three files gives BT_HIT_1.wav to
                // BT_HIT_3.wav.
                std::string path = spec.id + "_" + std::to_string(i + 1) + "." + spec.extension;
                files.push_back(Json{{"path", path}, {"duration_seconds", spec.seconds}});
                // The entry is already in the list at this point, so a skipped path is in the
                // catalogue but absent on disk.
                if (std::find(skip.begin(), skip.end(), path) != skip.end()) continue;
                std::ofstream out(root_ / "audio" / path, std::ios::binary);
                // The bytes are WAV even for a spec whose extension is "ogg"; the test that wants
                // Ogg data overwrites the file afterwards.
                out.write(reinterpret_cast<const char*>(wav.data()),
                          static_cast<std::streamsize>(wav.size()));
            }
            list.push_back(Json{{"id", spec.id},
                                {"files", files},
                                {"bus_recommendation", spec.bus},
                                {"runtime_priority_recommendation", spec.priority}});
        }
        // The temporary stream is closed at the end of the statement, so the catalogue is complete
        // on disk before a director reads it.
        std::ofstream(root_ / "audio" / "catalog.json") << dump_json(Json{{"cues", list}}, 2);
    }

    AudioDirector& make(const std::vector<CueSpec>& cues = default_cues(),
                        const std::vector<std::string>& skip = {}) {
        // The content must be on disk before the director is built, as the catalogue is loaded on
        // construction. Saved volumes are taken over then too, so a test fills volumes_.saved
        // before it calls make(). The returned reference lasts until director_ is replaced.
        write_content(cues, skip);
        director_ = std::make_unique<AudioDirector>(engine_, *content_, log_, clock_,
                                                    std::make_unique<SeededRandom>(7), &volumes_);
        // The fixture holds the lasting reference to the flight, so flight_.reset() makes it
        // disappear for the director as well.
        flight_ = make_flight();
        FlightSound::bind(*director_, flight_);
        return *director_;
    }

    // A real flight over the small rules fixture, already flying.
    std::shared_ptr<Flight> make_flight() {
        auto flight =
            std::make_shared<Flight>(*bench_.data, *bench_.poses, bench_.host, bench_.content, bench_.log);
        // The state is set directly, so no launch has to run first.
        flight->state = FlightState::flying;
        return flight;
    }

    // Gives the flight the shots (and shield) whose sound loops are `ids`.
    void want_loops(const std::vector<std::string>& ids) {
        // Starts from nothing except a ray added by cast_ray, which stays. The argument is
        // therefore the full set of wanted loops, and an empty list ends them all.
        flight_->shots.erase(std::remove_if(flight_->shots.begin(), flight_->shots.end(),
                                            [](const ProjectileRef& shot) { return !shot->ray_casting; }),
                             flight_->shots.end());
        flight_->pulse_fields.clear();
        for (const std::string& id : ids) {
            if (id == "AB_PULSE_LOOP") {
                flight_->pulse_fields.push_back(std::make_shared<PulseField>());
                continue;
            }
            auto shot = std::make_shared<ProjectileRecord>();
            // The flight recognises its loops by different fields: AB_PULSE_LOOP by a pulse field,
            // the W06 and W07 flight loops by the shot's owner, and the five in this map by the
            // motion in the shot's data.
            const std::map<std::string, std::string> motions = {{"WP_W04_LOOP", "flying_beam"},
                                                                {"WP_W05_LOOP", "beam"},
                                                                {"WP_W09_BURN", "fire_zone"},
                                                                {"WP_W10_SPIN", "orbit"},
                                                                {"WP_W12_LOOP", "black_hole"}};
            if (id == "WP_W06_FLIGHT") shot->owner = "W06";
            if (id == "WP_W07_FLIGHT") shot->owner = "W07";
            if (motions.contains(id))
                shot->data = std::make_shared<const Json>(Json{{"motion", motions.at(id)}});
            // The segment sets this beam apart from the ray that cast_ray adds, which has the same
            // motion and no segment.
            if (id == "WP_W05_LOOP") shot->beam_segments = {{Vec2{0.0f, 0.0f}, Vec2{0.0f, -100.0f}}};
            flight_->shots.push_back(shot);
        }
        // Checks that the flight reports as many loops as were asked for, so a wrong setup fails
        // here and not as a puzzling result later. An ASSERT in a helper leaves just the helper;
        // the calling test goes on.
        ASSERT_EQ(flight_->audio_loops().size(), ids.size());
    }

    // A targeted ray whose link is still on its way (no beam yet), or none.
    void cast_ray(bool casting) {
        // Removing first keeps at most one casting ray, however often this is called with true.
        std::erase_if(flight_->shots, [](const ProjectileRef& shot) { return shot->ray_casting; });
        if (!casting) return;
        auto ray = std::make_shared<ProjectileRecord>();
        ray->data = std::make_shared<const Json>(Json{{"motion", "beam"}});
        ray->ray_casting = true;
        flight_->shots.push_back(ray);
    }

    void advance(double seconds) {
        // Rounded to whole microseconds, because a value such as 0.011 has no exact binary form
        // and truncation could lose one; llround gives 11000. No frame is processed here, so fades
        // do not move.
        clock_.advance_usec(static_cast<std::int64_t>(std::llround(seconds * 1e6)));
    }

    // The engine player of the voice that holds `id` and is sounding; -1 when none.
    PlayerId voice_of(std::string_view id) const {
        // A voice can still carry the id of a cue that has ended, hence the is_playing test. When
        // several voices match, the first in the director's order is returned.
        for (const auto& voice : director_->voices())
            if (voice.id == id && engine_.is_playing(voice.player)) return voice.player;
        return -1;
    }
    // Looks at the one-shot voices, so a loop or a music track with this id is not counted.
    int voices_holding(std::string_view id) const {
        int count = 0;
        for (const auto& voice : director_->voices())
            count += voice.id == id && engine_.is_playing(voice.player) ? 1 : 0;
        return count;
    }
    void end_all_voices() {
        // The engine stops the players but the director is not told, just as when sounds run out
        // by themselves. Loops and music go on.
        for (const auto& voice : director_->voices()) engine_.stop(voice.player);
    }

    fs::path root_;
    Log log_;
    std::vector<std::string> messages_;
    FakeEngine engine_;
    FakeClock clock_{1'767'225'600'000'000, 10'000'000};
    FakeVolumes volumes_;
    std::unique_ptr<ContentFiles> content_;
    tolvane::testing::FlightBench bench_{tolvane::testing::FlightBench::rules_root()};
    std::shared_ptr<Flight> flight_;
    std::unique_ptr<AudioDirector> director_;
};

TEST_F(AudioDirectorTest, StartUpMakesTheBusesEffectsAndFixedPlayers) {
    AudioDirector& director = make();
    ASSERT_TRUE(director.has_catalog());
    for (const auto& spec : AudioDirector::BUSES) EXPECT_GE(engine_.find_bus(spec.name), 0) << spec.name;
    // Master: limiter then amplifier; each blast bus: one distortion.
    const auto& master = engine_.bus("Master").effects;
    ASSERT_EQ(master.size(), 2u);
    // std::get throws when the effect holds another type, so these lines check the kind and the
    // order of the effects as well as their settings.
    EXPECT_DOUBLE_EQ(std::get<LimiterSettings>(master[0]).ceiling_db, -1.0);
    EXPECT_DOUBLE_EQ(std::get<LimiterSettings>(master[0]).pre_gain_db, 9.0);
    EXPECT_DOUBLE_EQ(std::get<AmplifierSettings>(master[1]).gain, 0.5);
    for (std::string_view blast : {"Aircraft Blast", "Boss Blast"}) {
        ASSERT_EQ(engine_.bus(blast).effects.size(), 1u);
        EXPECT_DOUBLE_EQ(std::get<DistortionSettings>(engine_.bus(blast).effects[0]).drive, 0.82);
    }
    // 35 players made up front: 24 one-shot voices, nine loops and two music tracks.
    EXPECT_EQ(engine_.players.size(), 24u + 9u + 2u);
    // Loops and music are never one-shots; aliases play as their target.
    EXPECT_FALSE(director.play_cue("BGM_MENU"));
    EXPECT_FALSE(director.play_cue("AB_PULSE_LOOP"));
    EXPECT_FALSE(director.play_cue("BT_NOT_A_CUE"));
    EXPECT_TRUE(director.play_cue("WP_W07_HIT"));
    // The voice carries the id of the target, not the alias that was asked for.
    EXPECT_EQ(voices_holding("BT_HIT"), 1);
    EXPECT_TRUE(director.play_cue("WP_W06_BOUNCE"));
    EXPECT_EQ(voices_holding("BT_BULLET_BOUNCE"), 1);
}

TEST_F(AudioDirectorTest, WithoutACatalogueTheAppIsSilent) {
    log_.set_stderr_enabled(false);
    // make() is not used, as it would write a catalogue; the audio folder exists but is empty. The
    // calls below therefore run with no players at all.
    director_ = std::make_unique<AudioDirector>(engine_, *content_, log_, clock_,
                                                std::make_unique<SeededRandom>(1), &volumes_);
    EXPECT_FALSE(director_->has_catalog());
    EXPECT_NE(std::find(messages_.begin(), messages_.end(), "Audio catalog unavailable"), messages_.end());
    EXPECT_TRUE(engine_.players.empty());
    EXPECT_FALSE(director_->play_cue("UI_CLICK"));
    director_->set_music("BGM_MENU");
    director_->start_run();
    director_->finish_run(true, true);
    director_->app_paused(true);
    director_->app_paused(false);
    auto flight = make_flight();
    FlightSound::bind(*director_, flight);
    flight->_cue("BT_HIT");
    for (int i = 0; i < 200; ++i) director_->process(1.0 / 60.0);
    flight.reset();
    // This last frame runs after the flight has gone, so a bound flight that vanishes is covered
    // too.
    director_->process(1.0 / 60.0);
    EXPECT_EQ(engine_.sounding(), 0);
}

TEST_F(AudioDirectorTest, AMissingFileIsReportedAndTheNextRequestTakesTheNextFile) {
    AudioDirector& director = make(default_cues(), {"BT_HIT_2.wav"});
    EXPECT_NE(std::find(messages_.begin(), messages_.end(), "Missing audio: BT_HIT_2.wav"), messages_.end());
    EXPECT_TRUE(director.play_cue("BT_HIT"));  // file 1
    advance(0.05);
    // The step of 0.05 s is longer than the 0.04 s cooldown, so the refusal comes from the missing
    // file. The turn is used up all the same: the next request takes file 3 instead of trying file
    // 2 again.
    EXPECT_FALSE(director.play_cue("BT_HIT"));  // file 2 is missing
    advance(0.05);
    EXPECT_TRUE(director.play_cue("BT_HIT"));  // file 3
    std::set<SoundId> sounds;
    for (const auto& voice : director.voices())
        if (voice.id == "BT_HIT" && engine_.is_playing(voice.player))
            sounds.insert(engine_.players.at(voice.player).sound);
    // Two voices with different sounds show that file 1 was not simply played again.
    EXPECT_EQ(sounds.size(), 2u);
}

// A music file whose headers read but whose sound does not decode is reported at start like a
// missing one, and the track stays silent instead of streaming silence.
TEST_F(AudioDirectorTest, AMusicFileThatDoesNotDecodeIsReported) {
    std::vector<CueSpec> cues = default_cues();
    for (CueSpec& cue : cues) {
        if (cue.id == "BGM_MENU") cue.extension = "ogg";
    }
    // The files are written first and the music file is replaced below. make() cannot be used
    // after that, as it would put the WAV bytes back.
    write_content(cues);
    std::ifstream tone(std::string(TOLVANE_FIXTURES_DIR) + "/audio/tone.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(tone)), std::istreambuf_iterator<char>());
    // "OggS" starts every Ogg page. The search from 1 skips the first page and finds the second,
    // the search from one past that finds the third, and the cut there leaves two pages.
    bytes.resize(bytes.find("OggS", bytes.find("OggS", 1) + 1));  // the headers only
    std::ofstream(root_ / "audio" / "BGM_MENU_1.ogg", std::ios::binary | std::ios::trunc) << bytes;
    director_ = std::make_unique<AudioDirector>(engine_, *content_, log_, clock_,
                                                std::make_unique<SeededRandom>(7), &volumes_);
    // One report is expected, from construction; set_music comes later and is not part of this
    // count.
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "Missing audio: BGM_MENU_1.ogg"), 1);
    director_->set_music("BGM_MENU");
    EXPECT_EQ(engine_.sounding(), 0);
}

TEST_F(AudioDirectorTest, TheGroupThrottleDropsOneSourceButNotTwo) {
    AudioDirector& director = make();
    // The requests fall at 0, 0.05, 0.11, 0.14 and 0.151 s. Enemy 17 is refused at 0.05 and
    // accepted at 0.11, which is 0.11 s after its last sound but just 0.06 s after the refused
    // request, so a refusal does not restart the window.
    EXPECT_TRUE(director.play_cue("BT_HIT", "17"));
    advance(0.05);
    EXPECT_FALSE(director.play_cue("BT_HIT", "17"));  // same enemy within 0.1 s
    EXPECT_TRUE(director.play_cue("BT_HIT", "18"));   // another enemy: only the 0.04 s cooldown applies
    advance(0.06);
    EXPECT_TRUE(director.play_cue("BT_HIT", "17"));
    // Without a group the id cooldown alone decides.
    advance(0.03);
    // 0.03 s after the last hit is inside the 0.04 s cooldown; the further 0.011 s make 0.041 s
    // and pass.
    EXPECT_FALSE(director.play_cue("BT_HIT"));
    advance(0.011);
    EXPECT_TRUE(director.play_cue("BT_HIT"));
}

TEST_F(AudioDirectorTest, CooldownsFollowTheIdTable) {
    AudioDirector& director = make();
    struct Case {
        const char* id;
        double cooldown;
    };
    for (const Case& c : {Case{"BT_BULLET_BOUNCE", 0.08}, Case{"BT_ENEMY_FIRE", 0.1}, Case{"UI_CLICK", 0.05},
                          Case{"WP_W01_FIRE", 0.04}}) {
        // Each cooldown is probed 2 ms before and 2 ms after its end: for 0.08 s that is at 0.078
        // s and at 0.082 s. The refused probe must not restart the cooldown, or the second one
        // would fail.
        advance(1.0);
        EXPECT_TRUE(director.play_cue(c.id)) << c.id;
        advance(c.cooldown - 0.002);
        EXPECT_FALSE(director.play_cue(c.id)) << c.id;
        advance(0.004);
        EXPECT_TRUE(director.play_cue(c.id)) << c.id;
    }
}

// Explosion cues share one cooldown. A stronger one that arrives inside it replaces the sound
// already playing instead of adding a voice, and a weaker or equal one is dropped.
TEST_F(AudioDirectorTest, AnExplosionTakesOverTheLastOneOnlyWithHigherPriority) {
    AudioDirector& director = make();
    ASSERT_TRUE(director.play_cue("BT_KILL"));
    const PlayerId first = voice_of("BT_KILL");
    advance(0.02);
    EXPECT_FALSE(director.play_cue("BT_ARMORED_KILL"));  // 60, equal: the shared cooldown drops it
    EXPECT_FALSE(director.play_cue("WP_W03_IMPACT"));
    EXPECT_TRUE(director.play_cue("BT_AIRCRAFT_KILL"));  // 70 over 60: takes the same voice
    EXPECT_EQ(voice_of("BT_AIRCRAFT_KILL"), first);
    EXPECT_EQ(voices_holding("BT_KILL"), 0);
    const auto& player = engine_.players.at(first);
    EXPECT_EQ(player.bus, engine_.find_bus("Aircraft Blast"));
    // An amplitude of 1.4 is about 2.92 dB, the level expected of the aircraft explosion.
    EXPECT_NEAR(player.volume_db, 20.0 * std::log10(1.4), 1e-9);
    // Two starts on one player: the first explosion and the one that took its voice.
    EXPECT_EQ(player.starts, 2);
    // Once the taken voice has ended there is nothing to take over.
    engine_.stop(first);
    advance(0.01);
    EXPECT_FALSE(director.play_cue("BT_AIRCRAFT_KILL"));
}

TEST_F(AudioDirectorTest, VoicesAreStolenAtTwentyAndCriticalCuesReachTwentyFour) {
    std::vector<CueSpec> cues = default_cues();
    // Fillers 0 to 19 get priority 10 and fillers 20 to 23 get 50, one set for weak voices and one
    // for middling ones. Each has an id of its own, since repeats of one id at the same instant
    // would meet its cooldown.
    for (int i = 0; i < 24; ++i) cues.push_back({"WP_FILL" + std::to_string(i), "Combat", i < 20 ? 10 : 50});
    cues.push_back({"WP_MID", "Combat", 50});
    cues.push_back({"WP_MID2", "Combat", 50});
    AudioDirector& director = make(cues);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(director.play_cue("WP_FILL" + std::to_string(i)));
    EXPECT_EQ(engine_.sounding(), 20);
    // 50 over the weakest 10: steals the first of the weakest; the count stays at 20.
    EXPECT_TRUE(director.play_cue("WP_MID"));
    EXPECT_EQ(engine_.sounding(), 20);
    EXPECT_EQ(voices_holding("WP_FILL0"), 0);
    EXPECT_EQ(voices_holding("WP_FILL1"), 1);
    // Critical cues use the four held-back voices, then steal only what is weaker.
    for (int i = 0; i < 4; ++i) {
        // The pause between repeats keeps them clear of the cue's cooldown. After four rounds 19
        // fillers, WP_MID and four critical voices sound, 24 in all.
        advance(0.1);
        ASSERT_TRUE(director.play_cue("BT_BODY_COLLISION")) << i;
    }
    EXPECT_EQ(engine_.sounding(), 24);
    advance(0.1);
    EXPECT_TRUE(director.play_cue("BT_BODY_COLLISION"));  // steals a 10
    EXPECT_EQ(engine_.sounding(), 24);

    // Now every non-critical sounding voice is 50 or more: a 50 is dropped.
    end_all_voices();
    for (int i = 20; i < 24; ++i) ASSERT_TRUE(director.play_cue("WP_FILL" + std::to_string(i)));
    for (int i = 0; i < 16; ++i) {
        advance(0.1);
        ASSERT_TRUE(director.play_cue("UI_CONFIRM"));  // 50
    }
    // Four fillers and sixteen UI_CONFIRM voices make 20, all listed at 50.
    EXPECT_EQ(engine_.sounding(), 20);
    // WP_MID2 has not been asked for before, so no cooldown can explain the refusal: 50 is not
    // more than 50.
    EXPECT_FALSE(director.play_cue("WP_MID2"));
    advance(0.1);
    EXPECT_TRUE(director.play_cue("BT_PLAYER_DIE"));  // terminal: priority at least 100, a free voice
    // The count grows by one, so the cue took one of the four held-back voices and stole nothing.
    EXPECT_EQ(engine_.sounding(), 21);
}

TEST_F(AudioDirectorTest, SoundingLoopsCountAgainstTheVoiceLimit) {
    std::vector<CueSpec> cues = default_cues();
    for (int i = 0; i < 20; ++i) cues.push_back({"WP_FILL" + std::to_string(i), "Combat", 10});
    AudioDirector& director = make(cues);
    want_loops({"WP_W04_LOOP", "WP_W09_BURN"});
    // Loops start in process(), so a frame has to run before they take up places: 2 loops and 18
    // voices then reach the limit of 20.
    director.process(1.0 / 60.0);
    for (int i = 0; i < 18; ++i) ASSERT_TRUE(director.play_cue("WP_FILL" + std::to_string(i)));
    EXPECT_EQ(engine_.sounding(), 20);
    // At the limit a cue of equal priority finds nobody to steal.
    EXPECT_FALSE(director.play_cue("WP_FILL18"));
}

TEST_F(AudioDirectorTest, WhileCardsAreShownOnlyUiCuesPlayAndTheMusicDips) {
    AudioDirector& director = make();
    director.start_run();
    // One second of frames, longer than the 0.8 s music fade, brings the track to full gain.
    for (int i = 0; i < 60; ++i) director.process(1.0 / 60.0);
    want_loops({"WP_W12_LOOP"});
    director.process(1.0 / 60.0);
    ASSERT_TRUE(director.play_cue("BT_KILL"));
    const PlayerId kill = voice_of("BT_KILL");

    flight_->state = FlightState::upgrade;
    // play_cue() would notice the new state by itself, but players that already sound are held by
    // this frame.
    director.process(1.0 / 60.0);
    EXPECT_FALSE(director.play_cue("BT_HIT"));
    ASSERT_TRUE(director.play_cue("UI_CLICK"));
    for (const auto& voice : director.voices())
        if (voice.id == "UI_CLICK") {
            // The catalogue lists UI_CLICK at 40, so a value of 90 or more shows that the director
            // has raised it.
            EXPECT_GE(voice.priority, 90);
        }
    EXPECT_NEAR(director.music_duck_db(), 20.0 * std::log10(0.8), 1e-9);
    EXPECT_NEAR(director.music_duck_db(), -1.938, 0.001);
    // Held: the combat voice and the loop; the UI voice and the music sound on.
    EXPECT_TRUE(engine_.players.at(kill).paused);
    // Index 8 is the last of the nine loops, WP_W12_LOOP.
    EXPECT_TRUE(engine_.players.at(director.loops()[8].player).paused);
    EXPECT_FALSE(engine_.players.at(voice_of("UI_CLICK")).paused);
    EXPECT_FALSE(engine_.players.at(director.tracks()[0].player).paused);

    // Suspended in flight: 8 dB down, unless a comic plays over it.
    flight_->state = FlightState::flying;
    flight_->suspended = true;
    director.process(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(director.music_duck_db(), -8.0);
    EXPECT_FALSE(director.play_cue("BT_HIT"));
    director.begin_comic(false);
    director.process(1.0 / 60.0);
    // The flight is still suspended here, so it is the comic alone that lifts the duck.
    EXPECT_DOUBLE_EQ(director.music_duck_db(), 0.0);

    // Back to flying: the players resume.
    flight_->suspended = false;
    director.process(1.0 / 60.0);
    EXPECT_FALSE(engine_.players.at(kill).paused);
    advance(0.1);
    EXPECT_TRUE(director.play_cue("BT_HIT"));
}

TEST_F(AudioDirectorTest, AFinishedOrGoneFlightPausesNothing) {
    AudioDirector& director = make();
    // One paused rule for cues and frames: suspended counts only while the flight is active.
    for (const FlightState state : {FlightState::idle, FlightState::finished}) {
        // `suspended` stays true until the flight is dropped, so the outcome depends on the state:
        // idle and finished let the hit play, victory does not.
        flight_->state = state;
        flight_->suspended = true;
        director.process(1.0 / 60.0);
        advance(0.1);
        EXPECT_TRUE(director.play_cue("BT_HIT")) << to_text(state);
        EXPECT_FALSE(engine_.players.at(voice_of("BT_HIT")).paused) << to_text(state);
    }
    flight_->state = FlightState::victory;
    advance(0.1);
    // No frame has run since the state changed, so the refusal shows that play_cue() reads the
    // flight itself.
    EXPECT_FALSE(director.play_cue("BT_HIT"));
    flight_.reset();
    advance(0.1);
    EXPECT_TRUE(director.play_cue("BT_HIT"));
    director.process(1.0 / 60.0);
}

TEST_F(AudioDirectorTest, UiActionPlaysTheFallbackOnlyWhenNoUiCueWasAsked) {
    AudioDirector& director = make();
    director.ui_action([] {});
    EXPECT_EQ(voices_holding("UI_CLICK"), 1);
    advance(0.2);
    // The action's cue is cooling down and does not sound, yet it still counts as the button's cue.
    ASSERT_TRUE(director.play_cue("UI_CONFIRM"));
    // The voice is ended but the clock is not moved, so the cooldown still runs while nothing
    // sounds. A fallback played by mistake would make the count below 1.
    end_all_voices();
    director.ui_action([&] { EXPECT_FALSE(director.play_cue("UI_CONFIRM")); });
    EXPECT_EQ(engine_.sounding(), 0);
    advance(0.2);
    // A combat cue inside the action does not count.
    director.ui_action([&] { director.play_cue("BT_HIT"); }, "UI_DENIED");
    EXPECT_EQ(voices_holding("BT_HIT"), 1);
    EXPECT_EQ(voices_holding("UI_DENIED"), 1);
    advance(0.2);
    end_all_voices();
    director.ui_action([] {}, "");
    EXPECT_EQ(engine_.sounding(), 0);
}

TEST_F(AudioDirectorTest, FinishRunTwiceIsIgnoredAndTheJingleWaitsForABossExplosion) {
    AudioDirector& director = make();
    director.start_run();
    for (int i = 0; i < 60; ++i) director.process(1.0 / 60.0);
    ASSERT_TRUE(director.play_cue("BT_BOSS_KILL"));
    ASSERT_TRUE(director.play_cue("BT_HIT"));
    const PlayerId boss = voice_of("BT_BOSS_KILL");
    EXPECT_EQ(engine_.players.at(boss).bus, engine_.find_bus("Boss Blast"));

    flight_->state = FlightState::finished;
    director.finish_run(true, true);
    EXPECT_TRUE(engine_.is_playing(boss));  // terminal voices are kept
    EXPECT_EQ(voices_holding("BT_HIT"), 0);
    EXPECT_TRUE(director.result_running());
    director.finish_run(false, false);  // ignored: still the won, rewarded sequence
    for (int i = 0; i < 60; ++i) director.process(1.0 / 60.0);
    EXPECT_EQ(voices_holding("BT_VICTORY"), 0);  // the boss explosion still sounds
    EXPECT_EQ(voices_holding("BT_FAILURE"), 0);

    // The jingle starts on the frame after the engine reports the explosion over, although the
    // frames so far add up to one second and the catalogue gives the sound three. The wait follows
    // the voice, not a fixed time.
    engine_.stop(boss);
    director.process(1.0 / 60.0);
    EXPECT_EQ(voices_holding("BT_VICTORY"), 1);
    // The music delay is the jingle's 3.3 s + 0.1 s; the menu music comes then, the chime 0.55 s on.
    for (int i = 0; i < 200; ++i) director.process(1.0 / 60.0);  // 3.33 s
    EXPECT_EQ(director.current_music(), "");
    for (int i = 0; i < 10; ++i) director.process(1.0 / 60.0);
    EXPECT_EQ(director.current_music(), "BGM_MENU");
    EXPECT_EQ(voices_holding("UI_REWARD"), 0);
    for (int i = 0; i < 40; ++i) director.process(1.0 / 60.0);
    EXPECT_EQ(voices_holding("UI_REWARD"), 1);
    EXPECT_FALSE(director.result_running());
    // A new finish starts a new sequence.
    director.finish_run(false);
    EXPECT_TRUE(director.result_running());
}

TEST_F(AudioDirectorTest, PagesRunsAndTheFlightsExitStopTheResultSequence) {
    AudioDirector& director = make();
    director.finish_run(false);
    director.show_page("flight");
    EXPECT_TRUE(director.result_running());
    director.show_page("home");
    EXPECT_FALSE(director.result_running());
    EXPECT_EQ(director.current_music(), "BGM_MENU");
    director.start_run(true);
    EXPECT_EQ(director.current_music(), "BGM_COMIC");
    director.finish_run(true);
    flight_.reset();  // the flight leaves the scene
    director.process(1.0 / 60.0);
    EXPECT_FALSE(director.result_running());
    EXPECT_EQ(director.current_music(), "");
    for (const auto& track : director.tracks()) {
        EXPECT_FALSE(engine_.is_playing(track.player));
        EXPECT_EQ(track.gain, 0.0);
    }
}

TEST_F(AudioDirectorTest, SetVolumeClampsMutesAndPutsBackARefusedSave) {
    volumes_.saved = {{"music", 0.7}};
    AudioDirector& director = make();
    EXPECT_DOUBLE_EQ(director.music_volume(), 0.7);
    EXPECT_DOUBLE_EQ(director.sfx_volume(), AudioDirector::DEFAULT_AUDIO_VOLUME);
    // Combat at the default sound volume: -3 + 7.04365 + 20 log10(0.4).
    EXPECT_NEAR(engine_.bus("Combat").gain_db, -3.915, 0.0005);
    // The bus level of -12 dB plus 20 log10(0.7), about -3.10 dB, gives -15.10 dB.
    EXPECT_NEAR(engine_.bus("Music").gain_db, -12.0 + 20.0 * std::log10(0.7), 1e-9);
    EXPECT_DOUBLE_EQ(engine_.bus("Master").gain_db, 0.0);

    EXPECT_TRUE(director.set_volume("music", 1.5));
    EXPECT_DOUBLE_EQ(director.music_volume(), 1.0);
    EXPECT_DOUBLE_EQ(volumes_.saved["music"], 1.0);
    EXPECT_DOUBLE_EQ(engine_.bus("Music").gain_db, -12.0);

    // The third argument keeps the change out of the store, and the same goes for the 0.5 set
    // below. No sound volume is saved, so the refused save further down falls back to 0.4 and not
    // to 0.5.
    EXPECT_TRUE(director.set_volume("sfx", -3.0, false));
    EXPECT_DOUBLE_EQ(director.sfx_volume(), 0.0);
    for (std::string_view bus : {"UI", "Combat", "Ability", "Ambient", "Aircraft Blast", "Boss Blast"})
        EXPECT_TRUE(engine_.bus(bus).mute) << bus;
    EXPECT_FALSE(engine_.bus("Music").mute);
    EXPECT_FALSE(engine_.bus("Master").mute);
    // At volume 0 the level uses an amplitude floor of 0.00001, which is -100 dB, since the
    // logarithm of 0 is minus infinity. The bus ends at about -94.96 dB and is muted as well.
    EXPECT_NEAR(engine_.bus("UI").gain_db, -2.0 + 7.04365036 - 100.0, 1e-9);
    EXPECT_TRUE(director.set_volume("sfx", 0.5, false));
    EXPECT_FALSE(engine_.bus("UI").mute);

    EXPECT_FALSE(director.set_volume("voice", 0.5, false));
    EXPECT_DOUBLE_EQ(director.music_volume(), 1.0);
    EXPECT_DOUBLE_EQ(director.sfx_volume(), 0.5);

    // A refused save: the sound volume returns to the saved one (none: 0.4) and UI_DENIED plays.
    volumes_.refuse = true;
    EXPECT_FALSE(director.set_volume("sfx", 0.9));
    EXPECT_DOUBLE_EQ(director.sfx_volume(), 0.4);
    EXPECT_EQ(voices_holding("UI_DENIED"), 1);
    EXPECT_NEAR(engine_.bus("Combat").gain_db, -3.915, 0.0005);
    // An unknown kind changes no volume even when the save refuses it.
    advance(0.2);
    EXPECT_FALSE(director.set_volume("voice", 0.1));
    EXPECT_DOUBLE_EQ(director.music_volume(), 1.0);
    EXPECT_DOUBLE_EQ(director.sfx_volume(), 0.4);
}

// NaN is no volume: it is refused as the profile refuses it, so the saved volume stays (it used
// to be saved as silence).
TEST_F(AudioDirectorTest, ANaNVolumeIsRefusedAndTheSavedOneKept) {
    volumes_.saved = {{"music", 0.7}, {"sfx", 0.6}};
    AudioDirector& director = make();
    // Remembered before the refusals, so that the bus itself and not just the stored number can be
    // shown unchanged.
    const double music_gain = engine_.bus("Music").gain_db;
    for (const bool persist : {true, false}) {
        // NaN compares false with every bound, so clamping to the range 0 to 1 cannot be relied on
        // to catch it. With persist false the refusal must come from the director, as the store is
        // not asked to save.
        EXPECT_FALSE(director.set_volume("music", std::nan(""), persist)) << persist;
        EXPECT_DOUBLE_EQ(director.music_volume(), 0.7) << persist;
        EXPECT_DOUBLE_EQ(volumes_.saved["music"], 0.7) << persist;
        EXPECT_DOUBLE_EQ(engine_.bus("Music").gain_db, music_gain) << persist;
        EXPECT_FALSE(engine_.bus("Music").mute) << persist;
    }
    EXPECT_EQ(voices_holding("UI_DENIED"), 1);  // the second denial falls in the cue's cooldown
    EXPECT_FALSE(director.set_volume("sfx", -std::nan("")));
    EXPECT_DOUBLE_EQ(director.sfx_volume(), 0.6);
    EXPECT_DOUBLE_EQ(volumes_.saved["sfx"], 0.6);
}

TEST_F(AudioDirectorTest, MusicCrossfadesAndARestartUsesTheOtherTrack) {
    AudioDirector& director = make();
    director.set_music("BGM_BATTLE");
    const auto& tracks = director.tracks();
    EXPECT_EQ(tracks[0].id, "BGM_BATTLE");
    // The gain starts at 0 and the decibel value is taken of at least 0.0001, so the player begins
    // at -80 dB and not at minus infinity.
    EXPECT_DOUBLE_EQ(engine_.players.at(tracks[0].player).volume_db, -80.0);
    for (int i = 0; i < 60; ++i) director.process(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(tracks[0].gain, 1.0);
    EXPECT_NEAR(engine_.players.at(tracks[0].player).volume_db, 0.0, 1e-9);

    director.set_music("BGM_BATTLE");  // same, no restart: nothing
    EXPECT_EQ(engine_.players.at(tracks[0].player).starts, 1);
    // The restart runs on the second track, so the old and the new copy of the same music overlap
    // while they cross.
    director.set_music("BGM_BATTLE", true);
    EXPECT_EQ(tracks[1].id, "BGM_BATTLE");
    EXPECT_DOUBLE_EQ(tracks[1].target, 1.0);
    EXPECT_DOUBLE_EQ(tracks[0].target, 0.0);
    // 24 frames are 0.4 s, half of the 0.8 s fade, so both gains meet at 0.5. The 30 frames after
    // that bring the time to 0.9 s, enough for the old track to stop.
    for (int i = 0; i < 24; ++i) director.process(1.0 / 60.0);
    EXPECT_NEAR(tracks[0].gain, 0.5, 1e-9);
    EXPECT_NEAR(tracks[1].gain, 0.5, 1e-9);
    for (int i = 0; i < 30; ++i) director.process(1.0 / 60.0);
    EXPECT_FALSE(engine_.is_playing(tracks[0].player));  // faded out and stopped
    EXPECT_TRUE(engine_.is_playing(tracks[1].player));

    // An unknown or empty id fades everything out, and is still remembered.
    director.set_music("BGM_NOWHERE");
    EXPECT_EQ(director.current_music(), "BGM_NOWHERE");
    EXPECT_DOUBLE_EQ(tracks[1].target, 0.0);
}

TEST_F(AudioDirectorTest, ComicMusicNeverTakesTheTrackOfTheMusicFadingOut) {
    AudioDirector& director = make();
    director.set_music("BGM_MENU");
    for (int i = 0; i < 60; ++i) director.process(1.0 / 60.0);
    director.set_music("BGM_BATTLE");  // track 1
    // 12 frames are 0.2 s of a 0.8 s fade, which puts the battle track at 0.25 and the menu track
    // at 0.75.
    for (int i = 0; i < 12; ++i) director.process(1.0 / 60.0);
    // Battle (track 1, fading in) is the quieter track but also the outgoing music when the comic
    // starts: the comic takes track 0 instead, and the battle music fades out where it is.
    director.begin_comic(true);
    const auto& tracks = director.tracks();
    EXPECT_EQ(tracks[0].id, "BGM_COMIC");
    EXPECT_EQ(tracks[1].id, "BGM_BATTLE");

    // Duck never applies to the comic music.
    flight_->suspended = true;
    // The comic has to end first: while it plays the duck is 0, and the two tracks could not be
    // told apart.
    director.end_comic();
    director.process(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(director.music_duck_db(), -8.0);
    EXPECT_NEAR(engine_.players.at(tracks[0].player).volume_db,
                20.0 * std::log10(std::max(0.0001, tracks[0].gain)), 1e-9);
    EXPECT_NEAR(engine_.players.at(tracks[1].player).volume_db,
                20.0 * std::log10(std::max(0.0001, tracks[1].gain)) - 8.0, 1e-9);
}

TEST_F(AudioDirectorTest, ACriticalCueDucksTheMusic) {
    AudioDirector& director = make();
    director.set_music("BGM_BATTLE");
    ASSERT_TRUE(director.play_cue("BT_BODY_COLLISION"));  // raised to 100: 0.5 s
    // The duck is brought up to date in process() from the clock, so each step below moves the
    // clock first and then runs a short frame.
    director.process(0.01);
    EXPECT_DOUBLE_EQ(director.music_duck_db(), -5.0);
    advance(0.51);
    director.process(0.01);
    EXPECT_DOUBLE_EQ(director.music_duck_db(), 0.0);
    ASSERT_TRUE(director.play_cue("BT_PLAYER_DIE"));  // terminal: for its file's 2 s
    // At 1.9 s the 2 s stated in the catalogue still run, and at 2.1 s they are over.
    advance(1.9);
    director.process(0.01);
    EXPECT_DOUBLE_EQ(director.music_duck_db(), -5.0);
    advance(0.2);
    director.process(0.01);
    EXPECT_DOUBLE_EQ(director.music_duck_db(), 0.0);
}

TEST_F(AudioDirectorTest, LoopsFollowTheFlightAndEndWithTheirTailCues) {
    AudioDirector& director = make();
    const auto& loops = director.loops();
    // The indices follow the director's list of loops: 1 is WP_W04_LOOP, 2 is WP_W05_LOOP and 5,
    // used further down, is WP_W09_BURN.
    const PlayerId w04 = loops[1].player;
    const PlayerId w05 = loops[2].player;
    want_loops({"WP_W04_LOOP", "WP_W05_LOOP"});
    director.process(0.01);
    EXPECT_TRUE(engine_.is_playing(w04));
    EXPECT_EQ(engine_.players.at(w04).bus, engine_.find_bus("Ambient"));
    EXPECT_NEAR(loops[1].gain, 0.01 / 0.06, 1e-9);
    // Together the two frames last 0.07 s, more than the 0.06 s fade, and the gain stops at 1.
    director.process(0.06);
    EXPECT_DOUBLE_EQ(loops[1].gain, 1.0);
    EXPECT_NEAR(engine_.players.at(w04).volume_db, 0.0, 1e-9);

    // The beam still reaches its target: the W05 tail waits; W04's tail plays.
    want_loops({});
    cast_ray(true);
    // The tail cue starts as soon as the loop is no longer wanted, while the loop itself is still
    // fading: 0.03 s of 0.06 s leaves half the gain.
    director.process(0.03);
    EXPECT_EQ(voices_holding("WP_W04_END"), 1);
    EXPECT_EQ(voices_holding("WP_W05_END"), 0);
    EXPECT_NEAR(loops[1].gain, 0.5, 1e-9);
    EXPECT_TRUE(engine_.is_playing(w04));
    director.process(0.03);
    EXPECT_FALSE(engine_.is_playing(w04));
    EXPECT_FALSE(engine_.is_playing(w05));

    want_loops({"WP_W05_LOOP"});
    // want_loops keeps a casting ray, so it has to be removed here before the loop ends; otherwise
    // the tail would wait again.
    cast_ray(false);
    director.process(0.01);
    want_loops({});
    director.process(0.01);
    EXPECT_EQ(voices_holding("WP_W05_END"), 1);

    // While the flight is paused the loops hold where they are.
    want_loops({"WP_W09_BURN"});
    flight_->suspended = true;
    director.process(0.01);
    // The loop is wanted, but a suspended flight does not start it; the frame after the suspension
    // does.
    EXPECT_FALSE(engine_.is_playing(loops[5].player));
    // A flight that is no longer active wants no loops and plays no tails.
    flight_->suspended = false;
    director.process(0.01);
    EXPECT_TRUE(engine_.is_playing(loops[5].player));
    // Clears the tails played earlier, so the final count of 0 also shows that no new tail has
    // started.
    end_all_voices();
    flight_->state = FlightState::finished;
    want_loops({"WP_W04_LOOP"});
    // One frame of 0.1 s is longer than the fade, so the burning loop ends within it.
    director.process(0.1);
    EXPECT_FALSE(engine_.is_playing(loops[5].player));
    EXPECT_FALSE(engine_.is_playing(w04));
    EXPECT_EQ(engine_.sounding(), 0);
}

TEST_F(AudioDirectorTest, ALoopFindsNoRoomAmongTwentyFourCriticalVoices) {
    std::vector<CueSpec> cues = default_cues();
    for (int i = 0; i < 24; ++i) cues.push_back({"WP_CRIT" + std::to_string(i), "Combat", i == 0 ? 60 : 100});
    AudioDirector& director = make(cues);
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(director.play_cue("WP_CRIT" + std::to_string(i)));
    want_loops({"AB_PULSE_LOOP", "WP_W04_LOOP"});
    director.process(0.01);
    // The one voice below 100 makes room for the first loop; the second finds none.
    EXPECT_TRUE(engine_.is_playing(director.loops()[0].player));
    EXPECT_FALSE(engine_.is_playing(director.loops()[1].player));
    EXPECT_EQ(voices_holding("WP_CRIT0"), 0);
    EXPECT_EQ(engine_.sounding(), 24);
}

TEST_F(AudioDirectorTest, InTheBackgroundEverythingPausesAndThePerFrameWorkWaits) {
    AudioDirector& director = make();
    director.set_music("BGM_MENU");
    want_loops({"WP_W12_LOOP"});
    director.process(0.01);
    ASSERT_TRUE(director.play_cue("UI_CLICK"));
    director.app_paused(true);
    // Covers the click, the loop and the music track in one pass, since each of them is a playing
    // player.
    for (const auto& player : engine_.players)
        if (player.playing) {
            EXPECT_TRUE(player.paused);
        }
    EXPECT_FALSE(director.play_cue("UI_CONFIRM"));
    // The gain is 0.01 / 0.8 = 0.0125 here. If the frame of 0.5 s counted in the background it
    // would rise to about 0.64; the same frame after the return does raise it.
    const double gain = director.tracks()[0].gain;
    director.process(0.5);
    EXPECT_DOUBLE_EQ(director.tracks()[0].gain, gain);
    director.app_paused(false);
    for (const auto& player : engine_.players)
        if (player.playing) {
            EXPECT_FALSE(player.paused);
        }
    director.process(0.5);
    EXPECT_GT(director.tracks()[0].gain, gain);
}

TEST_F(AudioDirectorTest, TheBoundFlightAsksForCuesAndAnotherBindingCutsTheOldOneOff) {
    AudioDirector& director = make();
    director.start_run();
    flight_->_cue("WP_W07_HIT", "5");
    EXPECT_EQ(voices_holding("BT_HIT"), 1);
    advance(0.2);
    flight_->suspended = true;
    flight_->_cue("BT_HIT", "6");
    EXPECT_EQ(voices_holding("BT_HIT"), 1);
    flight_->suspended = false;

    // Another flight: the first one's requests no longer arrive, and only the new one is read.
    auto first = flight_;
    // `first` keeps the old flight alive, so its silence below comes from the cut connection and
    // not from a destroyed flight.
    flight_ = make_flight();
    FlightSound::bind(director, flight_);
    EXPECT_EQ(first->audio_requested.size(), 0u);
    advance(0.2);
    first->_cue("BT_KILL");
    EXPECT_EQ(voices_holding("BT_KILL"), 0);
    // The old flight is suspended to show that its state no longer holds back the cues of the new
    // one.
    first->suspended = true;
    flight_->_cue("BT_KILL");
    EXPECT_EQ(voices_holding("BT_KILL"), 1);
    // Binding again after the old one has gone touches nothing of it.
    first.reset();
    FlightSound::bind(director, flight_);
    // One listener after binding the same flight twice: the earlier connection was replaced,
    // otherwise each cue would be asked for twice.
    EXPECT_EQ(flight_->audio_requested.size(), 1u);
}

TEST_F(AudioDirectorTest, WhenTheFlightGoesCombatSoundsAndBothTracksStopAtOnce) {
    AudioDirector& director = make();
    director.start_run();
    for (int i = 0; i < 60; ++i) director.process(1.0 / 60.0);
    ASSERT_TRUE(engine_.is_playing(director.tracks()[0].player));
    want_loops({"WP_W12_LOOP"});
    director.process(1.0 / 60.0);
    flight_->_cue("BT_KILL");
    ASSERT_EQ(voices_holding("BT_KILL"), 1);
    flight_.reset();
    // One frame stops both tracks although the music was at full gain, so no fade is involved. The
    // loop does fade, and its 0.06 s fit well within the ten frames below, about 0.17 s.
    director.process(1.0 / 60.0);
    EXPECT_EQ(director.current_music(), "");
    EXPECT_EQ(voices_holding("BT_KILL"), 0);
    for (const auto& track : director.tracks()) EXPECT_FALSE(engine_.is_playing(track.player));
    // The loop fades out as the flight no longer wants it, and nothing reads the flight again.
    for (int i = 0; i < 10; ++i) director.process(1.0 / 60.0);
    EXPECT_EQ(engine_.sounding(), 0);
    // A new page starts the menu music again as usual.
    director.show_page("home");
    EXPECT_EQ(director.current_music(), "BGM_MENU");
}

TEST_F(AudioDirectorTest, AircraftExplosionVariantsAreDrawnAndOthersTakeTurns) {
    AudioDirector& director = make();
    std::set<SoundId> aircraft;
    std::vector<SoundId> kills;
    // With an even draw from four files, 40 tries miss a given one with a chance of 0.75 to the
    // power 40, about 1 in 100,000. The fixed seed makes the outcome the same on each run.
    for (int i = 0; i < 40; ++i) {
        advance(0.1);
        ASSERT_TRUE(director.play_cue("BT_AIRCRAFT_KILL"));
        aircraft.insert(engine_.players.at(voice_of("BT_AIRCRAFT_KILL")).sound);
        // Ending the voice leaves one holder in each round, so voice_of finds the new sound and
        // not an older one.
        end_all_voices();
    }
    EXPECT_EQ(aircraft.size(), 4u);
    // Two files taken in turn give the pattern A, B, A, B. The 0.1 s step clears the cooldown that
    // the explosions share.
    for (int i = 0; i < 4; ++i) {
        advance(0.1);
        ASSERT_TRUE(director.play_cue("BT_KILL"));
        kills.push_back(engine_.players.at(voice_of("BT_KILL")).sound);
        end_all_voices();
    }
    EXPECT_NE(kills[0], kills[1]);
    EXPECT_EQ(kills[0], kills[2]);
    EXPECT_EQ(kills[1], kills[3]);
}

}  // namespace
}  // namespace tolvane
