// The story catalogue over a catalogue and story packs of the test's own (tests/fixtures/
// story_catalog) and the game's own texts, chapters and profile: scene keys, the story's texts in
// each language with their fallbacks, the chapter labels, and what the archive may show for a
// player's progress.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "platform/files.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/save_store.h"
#include "shell_test_support.h"
#include "story/comic_catalog.h"
#include "story/comic_view.h"

namespace tolvane {
namespace {

// Runs the catalogue through two kinds of input: small fixture packs, where exact texts and keys
// are expected, and the packaged content, where story and game data are checked against each
// other. The fixture tests share a bench that writes a save, starts the services on it and then
// hands those services to a new catalogue. A hook on the bench's content files counts pack reads,
// which lets the text tests prove caching as well as wording. The archive tests vary the save and
// compare lists of scene keys, with locked scenes marked in the key itself.
const std::filesystem::path FIXTURE = std::filesystem::path(TOLVANE_FIXTURES_DIR) / "story_catalog";

// The game's services on a save of the test's own, and a catalogue read from the fixture through
// `story` (whose reads the test may count).
struct CatalogBench : ShellBench {
    // The save has to be written before the services are built, because the profile the tests
    // query comes from those services. No language is chosen for zh_CN, so the default bench
    // relies on the services starting in Chinese.
    explicit CatalogBench(const Json& changes = Json::object(), std::string_view language = "zh_CN") {
        save(changes);
        services = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, *user_data});
        if (language != "zh_CN") {
            EXPECT_TRUE(services->locale->choose(language));
        }
        // The hook sees the reads made through `story`, counts those under locales/ and returns
        // false so that the read goes ahead. It captures `this`, so a bench must stay where it was
        // built.
        story.set_fault_hook([this](FileStep, std::string_view path) {
            if (path.starts_with("locales/")) ++reads[std::string(path)];
            return false;
        });
    }
    // Builds a new catalogue at each call, so what one catalogue has already loaded is not carried
    // to the next, while the read counts in `reads` add up over the whole bench.
    ComicCatalog catalog() const {
        return ComicCatalog(story, services->flight_data.get(), services->locale.get(),
                            services->profile.get());
    }
    GameLocale& locale() { return *services->locale; }

    ContentFiles story{FIXTURE};
    // Reads of story packs by path.
    std::map<std::string, int> reads;
};

// A scene without frames counts as locked, so S04/boss/9 with no pages becomes "S04/boss/9
// locked". One comparison of string lists then checks order, presence and lock state together.
std::vector<std::string> keys_of(const std::vector<ArchiveScene>& scenes) {
    std::vector<std::string> keys;
    for (const ArchiveScene& scene : scenes)
        keys.push_back(scene.key + (scene.frames.empty() ? " locked" : ""));
    return keys;
}

TEST(ComicCatalogue, ReadsStagesPrologueNamesAndHand) {
    CatalogBench bench;
    const ComicCatalog catalog = bench.catalog();
    const StoryStage& s04 = catalog.stage("S04");
    // An assertion that stops the test is needed here, since front() on an empty list is
    // undefined.
    ASSERT_EQ(s04.opening.size(), 1u);
    const StoryFrame& page = s04.opening.front();
    EXPECT_EQ(page.art, "region_01.png");
    EXPECT_EQ(page.side, PageSide::right);
    ASSERT_EQ(page.dialogue.size(), 1u);
    EXPECT_EQ(page.dialogue[0].speaker, "林澈");
    EXPECT_EQ(page.dialogue[0].channel, "僚机频道");
    EXPECT_EQ(page.dialogue[0].text, "[铁砧号]来了");
    EXPECT_EQ(catalog.stage("S01").opening.front().side, PageSide::left);
    EXPECT_EQ(catalog.stage("S01").brief, "简报一");
    // The fixture has no S09, and asking for it gives an empty stage rather than an error, so
    // callers need no lookup first.
    EXPECT_TRUE(catalog.stage("S09").empty());

    // A boss comic needs chapter, wave and enemy to match: S04 at wave 10 belongs to B04. The next
    // three lines change one of the three at a time, and each change gives an empty list.
    EXPECT_EQ(catalog.boss_frames("S04", 10, "B04").front().title, "四首领十");
    EXPECT_TRUE(catalog.boss_frames("S04", 10, "B01").empty()) << "an entry for another enemy";
    EXPECT_TRUE(catalog.boss_frames("S04", 8, "B04").empty()) << "a wave without an entry";
    EXPECT_TRUE(catalog.boss_frames("S09", 10, "B04").empty()) << "a chapter without a stage";
    EXPECT_EQ(catalog.prologue("return").front().title, "归途");
    EXPECT_TRUE(catalog.prologue("boss").empty());

    const StoryHand& hand = catalog.hand();
    EXPECT_EQ(hand.hand_region, Rect2(8, 12, 58, 72));
    EXPECT_EQ(hand.arrows_region, Rect2(80, 38, 38, 38));
    EXPECT_EQ(hand.durations_ms, (std::vector<std::int64_t>{120, 90}));
    EXPECT_EQ(hand.size, Vec2(128, 96));
    EXPECT_EQ(hand.columns, 4);
    EXPECT_EQ(catalog.archive_chapters(),
              (std::vector<std::string>{"prologue", "S01", "S02", "S03", "S04", "S05"}));
}

TEST(ComicCatalogue, AMissingOrDamagedCatalogueIsEmpty) {
    const std::filesystem::path root = fresh_test_folder();
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
    };
    // Three ways to have no usable catalogue: no file, valid JSON that is not an object, and text
    // cut off in the middle. All of them must behave the same.
    for (const Case& c :
         {Case{"no file", nullptr}, Case{"a list", "[1, 2]"}, Case{"not json", "{\"stages\":"}}) {
        // Clears what the previous case wrote, so a case without text really finds no file.
        std::filesystem::remove_all(root / "data");
        if (c.text) {
            std::filesystem::create_directories(root / "data");
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before the catalogue reads it.
            std::ofstream(root / ComicCatalog::CATALOG_FILE) << c.text;
        }
        // No game data, locale or profile is passed either, so the queries below must also work
        // without services. The prologue is still listed as an archive chapter, and a text comes
        // back as its source.
        const ComicCatalog catalog{ContentFiles(root)};
        EXPECT_TRUE(catalog.stage("S01").empty()) << c.name;
        EXPECT_TRUE(catalog.prologue("opening").empty()) << c.name;
        EXPECT_EQ(catalog.archive_chapters(), std::vector<std::string>{"prologue"}) << c.name;
        EXPECT_EQ(catalog.text("[铁砧号]来了"), "[铁砧号]来了") << c.name;
    }
    std::filesystem::remove_all(root);
}

TEST(ComicCatalogue, HandTileTimesOutOfRangeReadAsTheirBounds) {
    // The loop's length is the sum of the tiles' times: each one is brought within its bound
    // when the catalogue is read, so the sum of a hand-edited hand never overflows.
    const std::filesystem::path root = fresh_test_folder();
    std::filesystem::create_directories(root / "data");
    constexpr std::int64_t LONGEST = ComicCatalog::LONGEST_HAND_TILE_MS;
    // Times above the limit, including the double 1e300, become LONGEST; -5 and the string "slow"
    // become 0; 0, 120 and LONGEST itself stay. Two maximum values are listed because adding them
    // unclamped would overflow. Bad entries keep their place, so eight times go in and eight come
    // out.
    const Json durations =
        Json::array({std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), -5,
                     1e300, LONGEST, 0, 120, "slow"});
    std::ofstream(root / ComicCatalog::CATALOG_FILE)
        << dump_json(Json{{"hand", {{"durations_ms", durations}}}});
    const ComicCatalog catalog{ContentFiles(root)};
    EXPECT_EQ(catalog.hand().durations_ms,
              (std::vector<std::int64_t>{LONGEST, LONGEST, 0, LONGEST, LONGEST, 0, 120, 0}));
    std::filesystem::remove_all(root);
}

TEST(ComicCatalogue, SceneKeysJoinChapterPhaseAndAWaveAboveZero) {
    struct Case {
        const char* chapter;
        const char* phase;
        std::int64_t wave;
        const char* key;
    };
    // Wave 5 adds a third part, while 0 and -3 both leave it out, giving S02/boss. The saves in
    // these tests mark seen scenes under keys of this same form, so a change to the format would
    // also have to reach saved progress.
    for (const Case& c : {
             Case{"S02", "boss", 5, "S02/boss/5"},
             Case{"S02", "boss", 0, "S02/boss"},
             Case{"S02", "boss", -3, "S02/boss"},
             Case{"S11", "victory", 0, "S11/victory"},
             Case{"prologue", "carrier", 0, "prologue/carrier"},
         }) {
        EXPECT_EQ(ComicCatalog::scene_key(c.chapter, c.phase, c.wave), c.key);
    }
}

TEST(ComicCatalogue, ChineseShowsTheSourceWithItsAliasTokens) {
    CatalogBench bench;
    const ComicCatalog catalog = bench.catalog();
    EXPECT_EQ(catalog.text("[铁砧号]来了"), "[铁砧号]来了");
    EXPECT_EQ(catalog.text("只有英文"), "只有英文");
    EXPECT_EQ(catalog.text(""), "");
    // This comes after the lookups, including one for a text that an English pack translates, so
    // it shows that Chinese skips the packs altogether rather than failing to find an entry.
    EXPECT_TRUE(bench.reads.empty()) << "Chinese reads no story pack";
}

TEST(ComicCatalogue, TextsComeFromTheLanguagePackThenEnglishThenTheSource) {
    CatalogBench bench({}, "ja");
    const ComicCatalog catalog = bench.catalog();
    // The expected names are taken from the game's locale instead of being written out, so a
    // changed translation of an enemy name does not break the test.
    const std::string anvil = "[" + bench.locale().enemy_name("B01", "铁砧号") + "]";
    const std::string carrier = "[" + bench.locale().enemy_name("E22", "航母") + "]";
    // If the Japanese name equalled the Chinese one, the cases below could not tell a replaced
    // alias from an untouched one.
    ASSERT_NE(anvil, "[铁砧号]") << "the game names B01 in Japanese";
    struct Case {
        const char* source;
        std::string shown;
    };
    // In order: found in Japanese, found in Japanese alone, found in English alone, present but
    // empty in Japanese and so taken from English, and found in neither pack. That last text keeps
    // its source wording but still has its alias replaced with the Japanese name. Brackets around
    // something that is not an alias stay as they are.
    for (const Case& c : {
             Case{"[铁砧号]来了", anvil + "が来た、" + carrier + "も"},
             Case{"只有日文", "日本語だけ"},
             Case{"只有英文", "English only"},
             Case{"日文为空", "Empty in Japanese"},
             Case{"哪里都没有[铁砧号]", "哪里都没有" + anvil},
             Case{"[不是别名]", "[不是别名]"},
         }) {
        EXPECT_EQ(catalog.text(c.source), c.shown) << c.source;
    }
    // Six lookups, several of them falling through to English, cost one read per pack, so a loaded
    // pack must be kept. A pack that was not read at all would show 0 here and fail too.
    EXPECT_EQ(bench.reads["locales/story_ja.json"], 1);
    EXPECT_EQ(bench.reads["locales/story_en.json"], 1);
}

TEST(ComicCatalogue, AMissingOrInvalidPackIsReadOnceAndFallsBackToEnglish) {
    for (const char* language : {"fr", "de"}) {  // fr: a list, de: no file
        CatalogBench bench({}, language);
        const ComicCatalog catalog = bench.catalog();
        const std::string anvil = "[" + bench.locale().enemy_name("B01", "铁砧号") + "]";
        EXPECT_EQ(catalog.text("[铁砧号]来了"), anvil + " is here") << language;
        // The text exists in the Japanese pack alone, and that pack is no part of the chain for
        // these languages, so the source is shown.
        EXPECT_EQ(catalog.text("只有日文"), "只有日文") << language;
        EXPECT_EQ(catalog.text("只有英文"), "English only") << language;
        // The hook counts attempts, so de also reaches 1 although its file does not exist. The
        // failure has to be remembered, or each of the three lookups would try the file again.
        EXPECT_EQ(bench.reads["locales/story_" + std::string(language) + ".json"], 1) << language;
    }
}

TEST(ComicCatalogue, LabelsNameTheChapterInTheActiveLanguage) {
    CatalogBench english({}, "en");
    const ComicCatalog catalog = english.catalog();
    const Json& chapter = english.services->flight_data->entry("chapters", "S07");
    const std::string source = json_string(chapter, "name", "");
    // With an empty source name the comparisons below would prove nothing about the label.
    ASSERT_FALSE(source.empty());
    const std::string name = english.locale().text(source);
    const std::string shorter = english.locale().compact_text(source);
    EXPECT_EQ(catalog.chapter_number("S07"), "Stage 7");
    EXPECT_EQ(catalog.chapter_name("S07"), "Stage 7 · " + name);
    // The compact label pads the number to two digits, 07 instead of Stage 7, and prefers the
    // shorter name. Where the locale has no compact text, the full name is used.
    EXPECT_EQ(catalog.chapter_name("S07", true), "07 · " + (shorter.empty() ? name : shorter));
    EXPECT_EQ(catalog.chapter_number("prologue"), english.locale().text("序章"));
    EXPECT_EQ(catalog.chapter_name("prologue"), catalog.chapter_number("prologue"));
    EXPECT_EQ(catalog.chapter_name("S999"), "Stage 999") << "a chapter the game does not name";

    CatalogBench chinese;
    EXPECT_EQ(chinese.catalog().chapter_number("S12"), "第 12 关");
    EXPECT_EQ(chinese.catalog().chapter_name("prologue"), "序章");

    // Codes without a label of their own get the English one. The stage label is returned with its
    // %d still unfilled, and the caller puts the number in.
    for (const char* code : {"xx", "", "pt_BR"}) {
        EXPECT_EQ(ComicCatalog::label_for(ComicCatalog::CONTINUE, code), "Continue") << code;
        EXPECT_EQ(ComicCatalog::label_for(ComicCatalog::STAGE_LABEL, code), "Stage %d") << code;
    }
    EXPECT_EQ(ComicCatalog::label_for(ComicCatalog::CONTINUE, "de"), "Weiter");
    EXPECT_EQ(ComicCatalog::label_for(ComicCatalog::STAGE_LABEL, "zh_TW"), "第 %d 關");
}

TEST(ComicCatalogue, ArchiveReadinessFollowsThePrologueAndTheClearedChapters) {
    const Json complete = PilotProfile::PROLOGUE_COMPLETE;
    struct Case {
        const char* name;
        Json save;
        std::vector<std::string> ready;
    };
    // S05 lies beyond the furthest chapter these saves open, and S00 and S1x are not valid chapter
    // numbers, so none of the three may turn up in a ready list.
    const std::vector<std::string> all = {"prologue", "S01", "S02", "S03", "S04", "S05", "S00", "S1x"};
    // Checkpoint 0 alone opens nothing; the prologue needs either its opening seen or some
    // progress. Completing it opens S01, and from then on the cleared chapters and the one after
    // them are ready: three cleared gives S01 to S04.
    for (const Case& c : {
             Case{"a fresh player", {{"prologue_wave", 0}}, {}},
             Case{"the opening seen at checkpoint 0",
                  {{"prologue_wave", 0}, {"story_scenes", {{"prologue/opening", true}}}},
                  {"prologue"}},
             Case{"past the first wave", {{"prologue_wave", 2}}, {"prologue"}},
             Case{"prologue complete, nothing cleared", {{"prologue_wave", complete}}, {"prologue", "S01"}},
             Case{"prologue complete, three chapters cleared",
                  {{"prologue_wave", complete}, {"cleared", cleared_chapter_ids(3)}},
                  {"prologue", "S01", "S02", "S03", "S04"}},
         }) {
        // A new bench for each case, because the services take their state from the save when they
        // are built.
        CatalogBench bench(c.save);
        const ComicCatalog catalog = bench.catalog();
        std::vector<std::string> ready;
        for (const std::string& id : all)
            if (catalog.archive_chapter_ready(id)) ready.push_back(id);
        EXPECT_EQ(ready, c.ready) << c.name;
    }
}

// One save and one chapter, with the scene keys expected in the form keys_of gives them.
struct SceneCase {
    const char* name;
    Json save;
    const char* chapter;
    std::vector<std::string> scenes;       // unlocked only
    std::vector<std::string> with_locked;  // locked ones asked for too
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct's raw bytes instead of the case's name.
void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.name;
}

// S04 is the next chapter here, with its opening and wave 10 seen but wave 9 and the victory not,
// so locked and unlocked scenes alternate.
const Json THREE_CLEARED = {{"prologue_wave", PilotProfile::PROLOGUE_COMPLETE},
                            {"cleared", cleared_chapter_ids(3)},
                            {"story_scenes", {{"S04/opening", true}, {"S04/boss/10", true}}}};

// One save and chapter a test, so that the benches spread over the test runners.
class ComicArchiveScenes : public ::testing::TestWithParam<SceneCase> {};

// Asks the same catalogue twice: the flag may add locked entries, but must not change the order or
// the lock state of the others.
TEST_P(ComicArchiveScenes, ArchiveScenesListWhatWasReachedOrSeenInPlayingOrder) {
    const SceneCase& c = GetParam();
    CatalogBench bench(c.save);
    const ComicCatalog catalog = bench.catalog();
    EXPECT_EQ(keys_of(catalog.archive_scenes(c.chapter)), c.scenes) << c.name;
    EXPECT_EQ(keys_of(catalog.archive_scenes(c.chapter, true)), c.with_locked) << c.name;
}

// The carrier scene unlocks past checkpoint 3, so 3 leaves it locked and 4 opens it, while the
// return needs the whole prologue. A cleared chapter shows its scenes without seen marks. The next
// chapter goes by seen marks, with wave 9 listed before 10, which sorting the keys as text would
// reverse. A chapter that is not ready, or has no stage, lists nothing even when locked scenes are
// asked for.
INSTANTIATE_TEST_SUITE_P(
    Saves, ComicArchiveScenes,
    ::testing::Values(SceneCase{"prologue at checkpoint 0, opening seen",
                                {{"prologue_wave", 0}, {"story_scenes", {{"prologue/opening", true}}}},
                                "prologue",
                                {"prologue/opening"},
                                {"prologue/opening", "prologue/carrier locked", "prologue/return locked"}},
                      SceneCase{"prologue past the carrier's checkpoint",
                                {{"prologue_wave", 4}},
                                "prologue",
                                {"prologue/opening", "prologue/carrier"},
                                {"prologue/opening", "prologue/carrier", "prologue/return locked"}},
                      SceneCase{"prologue at the carrier's checkpoint",
                                {{"prologue_wave", 3}},
                                "prologue",
                                {"prologue/opening"},
                                {"prologue/opening", "prologue/carrier locked", "prologue/return locked"}},
                      SceneCase{"prologue complete",
                                {{"prologue_wave", PilotProfile::PROLOGUE_COMPLETE}},
                                "prologue",
                                {"prologue/opening", "prologue/carrier", "prologue/return"},
                                {"prologue/opening", "prologue/carrier", "prologue/return"}},
                      SceneCase{"a cleared chapter",
                                THREE_CLEARED,
                                "S02",
                                {"S02/opening", "S02/boss/5"},
                                {"S02/opening", "S02/boss/5"}},
                      SceneCase{"the next chapter with its seen scenes",
                                THREE_CLEARED,
                                "S04",
                                {"S04/opening", "S04/boss/10"},
                                {"S04/opening", "S04/boss/9 locked", "S04/boss/10", "S04/victory locked"}},
                      SceneCase{"a chapter not ready", THREE_CLEARED, "S05", {}, {}},
                      SceneCase{"a chapter without a stage", THREE_CLEARED, "S06", {}, {}}));

TEST(ComicCatalogue, ArchiveScenesCarryTranslatedTitlesAndTheirPages) {
    const Json save = {{"prologue_wave", PilotProfile::PROLOGUE_COMPLETE},
                       {"cleared", cleared_chapter_ids(3)},
                       {"story_scenes", {{"S04/boss/9", true}}}};
    CatalogBench bench(save, "en");
    const ComicCatalog catalog = bench.catalog();
    const std::vector<ArchiveScene> s04 = catalog.archive_scenes("S04", true);
    ASSERT_EQ(s04.size(), 4u);
    // With wave 9 the only scene seen, the opening, wave 10 and the victory sit locked at 0, 2 and
    // 3. They keep their keys but give away neither title nor pages.
    for (std::size_t locked : {0u, 2u, 3u}) {
        EXPECT_EQ(s04[locked].title, "") << s04[locked].key;
        EXPECT_TRUE(s04[locked].frames.empty()) << s04[locked].key;
    }
    EXPECT_EQ(s04[1].title, bench.locale().format_text("首领通讯 · 第 %d 波", 9));
    // The line above would also pass if both sides stayed in Chinese; this one rules that out.
    EXPECT_NE(s04[1].title, "首领通讯 · 第 9 波") << "the title is translated";
    ASSERT_EQ(s04[1].frames.size(), 1u);
    // The language is English, yet the page's own title is still the source text: scene titles are
    // translated when listed, page texts are not.
    EXPECT_EQ(s04[1].frames[0].title, "四首领九");
    const std::vector<ArchiveScene> prologue = catalog.archive_scenes("prologue");
    ASSERT_EQ(prologue.size(), 3u);
    EXPECT_EQ(prologue[0].title, bench.locale().text("出航前"));
    EXPECT_EQ(prologue[1].title, bench.locale().text("航母入场"));
    EXPECT_EQ(prologue[2].title, bench.locale().text("返航"));
    EXPECT_NE(prologue[0].title, "出航前");
}

// The packaged story against the packaged game: each chapter's boss comic plays in the wave
// where the chapter's boss enters and names that boss, and every page's card exists.
TEST(ComicCatalogue, ThePackagedStoryMeetsEachChaptersBossAndDrawsExistingCards) {
    CatalogBench bench;
    // Reads the packaged content instead of the fixture, while the services are still those of the
    // bench.
    const ComicCatalog packaged(bench.content, bench.services->flight_data.get(),
                                bench.services->locale.get(), bench.services->profile.get());
    const FlightData& data = *bench.services->flight_data;
    const std::vector<std::string> chapters = packaged.archive_chapters();
    ASSERT_GT(chapters.size(), 12u) << "the prologue and at least S01-S12";
    // Pointers to lists the catalogue owns, so `packaged` has to outlive them. The boss comic is
    // named here because the packaged prologue has one, unlike the fixture.
    std::vector<const StoryFrames*> comics{&packaged.prologue("opening"), &packaged.prologue("carrier"),
                                           &packaged.prologue("boss"), &packaged.prologue("return")};
    for (const StoryFrames* comic : comics) EXPECT_FALSE(comic->empty());
    // Starts at 1 because index 0 is the prologue, which has no chapter entry to compare with.
    for (std::size_t n = 1; n < chapters.size(); ++n) {
        const std::string& id = chapters[n];
        const StoryStage& stage = packaged.stage(id);
        EXPECT_FALSE(stage.brief.empty()) << id;
        const Json& chapter = data.entry("chapters", id);
        const Json& waves = json_at(chapter, "waves");
        ASSERT_TRUE(waves.is_array()) << id;
        std::int64_t boss_wave = 0;
        // A chapter lists its waves by id, and the wave whose entry ends with "boss" is the boss
        // wave. Waves count from 1, so a match at index 9 gives 10; 0 means none was found.
        for (std::size_t w = 0; w < waves.size(); ++w)
            if (json_string(data.entry("waves", json_string(waves[w], "")), "end", "") == "boss")
                boss_wave = static_cast<std::int64_t>(w) + 1;
        // Exactly one boss entry is required before begin() is read, since an empty map has no
        // first element.
        ASSERT_EQ(stage.bosses.size(), 1u) << id;
        EXPECT_EQ(stage.bosses.begin()->first, boss_wave) << id;
        EXPECT_EQ(stage.bosses.begin()->second.enemy, json_string(chapter, "boss", "")) << id;
        comics.insert(comics.end(), {&stage.opening, &stage.bosses.begin()->second.frames, &stage.victory});
    }
    for (const StoryFrames* comic : comics) {
        for (const StoryFrame& frame : *comic) {
            EXPECT_FALSE(frame.title.empty());
            // A page may have no card, but it still needs a title.
            if (frame.art.empty()) continue;
            EXPECT_TRUE(bench.content.exists(std::string(ComicCatalog::ART_PATH) + frame.art)) << frame.art;
        }
    }
}

// The packaged prologue on the main object: the start-up at checkpoint 0 plays its opening comic,
// and having seen it opens the prologue in the archive with only that scene unlocked.
TEST(ComicCatalogue, ThePrologueOpensInTheArchiveOnceItsOpeningComicIsSeen) {
    ShellBench bench;
    bench.save({{"prologue_wave", 0}});
    RecordingMain& main = bench.start();
    const ComicCatalog& catalog = main.story_catalog;
    ASSERT_TRUE(main.flight()->is_prologue()) << "the start-up opens the prologue";
    // The raw pointer does not keep the view alive, so it is used before any further frames run.
    auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->frames().size(), catalog.prologue("opening").size());
    bench.frames(2);
    // The checkpoint is still 0, so the prologue is ready because its opening was seen and not
    // because of progress.
    EXPECT_EQ(bench.services->profile->prologue_checkpoint(), 0);
    EXPECT_TRUE(catalog.archive_chapter_ready("prologue"));
    EXPECT_FALSE(catalog.archive_chapter_ready("S01"));
    EXPECT_EQ(keys_of(catalog.archive_scenes("prologue", true)),
              (std::vector<std::string>{"prologue/opening", "prologue/carrier locked", "prologue/boss locked",
                                        "prologue/return locked"}));
}

}  // namespace
}  // namespace tolvane
