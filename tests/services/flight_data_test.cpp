#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <numbers>

#include "../test_folder.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Keeps every event instead of writing a session log.
class RecordingDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        events.push_back({std::string(kind), fields});
    }
    std::vector<std::pair<std::string, Json>> events;
};

// A font of the system's, standing in for the game font in small content folders.
inline constexpr const char* STAND_IN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A copy of the small content folder tests/fixtures/flight_data in a folder of the test's own,
// with two real images and a game font, so each test can damage or remove files.
class FlightDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fresh_test_folder();
        fs::copy(fs::path(TOLVANE_FIXTURES_DIR) / "flight_data", root_, fs::copy_options::recursive);
        write_image("assets/enemies/e01.png", 8, 6);
        write_image("assets/fallback/generic.png", 4, 4);
        fs::create_directories(root_ / "assets/fonts");
        fs::create_symlink(STAND_IN_FONT, root_ / "assets/fonts/GameFont.ttf");
        log_.set_stderr_enabled(false);
        log_.set_capture([this](LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            messages_.push_back({level, std::string(message)});
        });
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_image(const std::string& relative, int width, int height) {
        fs::create_directories((root_ / relative).parent_path());
        ASSERT_TRUE(save_png(Image(width, height), root_ / relative));
    }
    void write_file(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
    }
    std::unique_ptr<FlightData> load() { return std::make_unique<FlightData>(files_, log_, diagnostics_); }
    std::vector<std::string> logged(LogLevel level) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [l, text] : messages_) {
            if (l == level) out.push_back(text);
        }
        return out;
    }

    fs::path root_;
    ContentFiles files_{fs::temp_directory_path()};
    Log log_;
    RecordingDiagnostics diagnostics_;
    std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> messages_;
};

// ContentFiles is rooted once SetUp knows the folder.
class LoadedFlightDataTest : public FlightDataTest {
  protected:
    void SetUp() override {
        FlightDataTest::SetUp();
        files_ = ContentFiles(root_);
    }
};

TEST_F(LoadedFlightDataTest, MergedFilesAddNewIdsAndKeepTheMainFileEntries) {
    auto data = load();
    EXPECT_TRUE(logged(LogLevel::error).empty());
    // Ids in both files keep the flight.json entry.
    EXPECT_EQ(data->records("enemies")["E01"]["name"], "游隼侦察机");
    EXPECT_EQ(data->records("assets")["E01"]["path"], "enemies/e01.png");
    // New ids join, from the reinforcements first, then the expansion (which cannot override them).
    EXPECT_EQ(data->records("enemies")["R01"]["hp"], 5);
    EXPECT_EQ(data->records("assets")["R01"]["path"], "enemies/r01.png");
    EXPECT_EQ(data->records("enemies")["X01"]["hp"], 8);
    EXPECT_TRUE(data->records("attacks").contains("A90"));
    EXPECT_TRUE(data->records("attacks").contains("AX1"));
    EXPECT_EQ(data->records("capital_encounters")["S01_W03"][0]["enemy"], "R01");
    EXPECT_EQ(data->records("enemy_expansion_slots")["S01_W02"]["enemy"], "X01");
    EXPECT_EQ(data->records("enemy_exhaust_ports")["E02"]["ports"][0][1], 10);
    EXPECT_EQ(data->records("boss_fleet")["encounters"]["S10"]["hull"], "HULL_X");
    EXPECT_EQ(data->records("boss_transformations")["B10"]["phases"], 2);
    // The indexed look-up sees the merged tables.
    EXPECT_EQ(data->entry("enemies", "X01")["name"], "扩展");
    EXPECT_TRUE(data->entry("enemies", "nobody").is_null());
    EXPECT_TRUE(data->records("no_such_kind").is_object());
    EXPECT_TRUE(data->records("no_such_kind").empty());
    EXPECT_EQ(&data->records("assets"), &data->content()["assets"]);
}

TEST_F(LoadedFlightDataTest, ReinforcementPalettesRecolourAssetsAndBossFleetHullsKeepTheirOwn) {
    auto data = load();
    const Json& assets = data->records("assets");
    const Json& palettes = data->records("debris_palettes");
    // An ordinary asset takes the file's palette and its first colour.
    EXPECT_EQ(assets["TANKER"]["color"], "#AA0000");
    EXPECT_EQ(assets["TANKER"]["debris_palette"], Json::parse(R"(["#AA0000", "#00AA00"])"));
    // A boss-fleet hull with a palette of its own keeps it, and the table follows the hull.
    EXPECT_EQ(assets["HULL_X"]["color"], "#112233");
    EXPECT_EQ(assets["HULL_X"]["debris_palette"], Json::parse(R"(["#112233", "#445566"])"));
    EXPECT_EQ(palettes["HULL_X"], Json::parse(R"(["#112233", "#445566"])"));
    // A boss-fleet hull without one takes the file's.
    EXPECT_EQ(assets["HULL_Y"]["color"], "#010203");
    // The expansion adds its palettes to the table (existing ids win) but recolours nothing.
    EXPECT_EQ(palettes["X01"], Json::parse(R"(["#ABCDEF"])"));
    EXPECT_EQ(palettes["TANKER"], Json::parse(R"(["#AA0000", "#00AA00"])"));
    EXPECT_FALSE(assets["X01"].contains("color"));
    // A palette for an id the assets lack recolours nothing and adds no asset.
    EXPECT_FALSE(assets.contains("NOT_AN_ASSET"));
    EXPECT_TRUE(palettes.contains("NOT_AN_ASSET"));
}

TEST_F(LoadedFlightDataTest, EachMissingOrInvalidFileLogsItsOwnMessageAndTheRestLoads) {
    struct Case {
        std::string file;
        std::string message;
        std::string kind_lost;  // a table that file alone provides
    };
    const std::vector<Case> cases = {
        {"data/flight.json", "Missing or invalid flight data.", "weapons"},
        {"data/enemy_reinforcements.json", "Missing or invalid enemy reinforcement data.",
         "capital_encounters"},
        {"data/enemy_expansion.json", "Missing or invalid enemy expansion data.", "enemy_expansion_slots"},
        {"data/enemy_exhaust_ports.json", "Missing or invalid enemy exhaust socket data.",
         "enemy_exhaust_ports"},
        {"data/boss_fleet.json", "Missing or invalid Boss fleet data.", "boss_fleet"},
        {"data/boss_transformations.json", "Missing or invalid Boss transformation data.",
         "boss_transformations"},
    };
    const std::vector<std::string> attached = {
        "capital_encounters",  "debris_palettes", "enemy_expansion_slots",
        "enemy_exhaust_ports", "boss_fleet",      "boss_transformations"};
    // Missing, cut mid-token, and valid JSON that is no record.
    const std::vector<std::optional<std::string>> damages = {std::nullopt, "{\"assets\": {", "[1, 2, 3]"};
    for (const Case& c : cases) {
        for (const auto& damage : damages) {
            fs::remove_all(root_ / "data");
            fs::copy(fs::path(TOLVANE_FIXTURES_DIR) / "flight_data" / "data", root_ / "data");
            if (damage) {
                write_file(c.file, *damage);
            } else {
                fs::remove(root_ / c.file);
            }
            {
                std::lock_guard lock(mutex_);
                messages_.clear();
            }
            auto data = load();
            EXPECT_EQ(logged(LogLevel::error), std::vector<std::string>{c.message}) << c.file;
            EXPECT_FALSE(data->content().contains(c.kind_lost)) << c.file;
            for (const std::string& kind : attached) {
                if (kind != c.kind_lost &&
                    !(c.kind_lost == "capital_encounters" && kind == "debris_palettes")) {
                    EXPECT_TRUE(data->content().contains(kind)) << c.file << " lost " << kind;
                }
            }
            if (c.file == "data/flight.json") {
                // Nothing to merge into, but the attached tables are there.
                EXPECT_FALSE(data->content().empty());
                EXPECT_FALSE(data->content().contains("assets"));
                EXPECT_EQ(data->constant("enemy_bullet_cap", -1), -1);
            } else {
                EXPECT_EQ(data->constant("enemy_bullet_cap", -1), 240);
            }
        }
    }
}

TEST_F(LoadedFlightDataTest, NoFileAtAllLeavesTheContentEmpty) {
    fs::remove_all(root_ / "data");
    auto data = load();
    EXPECT_TRUE(data->content().empty());
    EXPECT_EQ(logged(LogLevel::error).size(), 6u);
}

TEST_F(LoadedFlightDataTest, ConstantsAndWeaponColours) {
    auto data = load();
    EXPECT_EQ(data->constant("enemy_bullet_cap"), 240);
    EXPECT_EQ(data->constant("absent"), 0);
    EXPECT_EQ(data->constant("absent", 600), 600);
    EXPECT_EQ(data->weapon_color("W01"), Color::from_hex("#FF8000"));
    EXPECT_EQ(data->weapon_color("W01", "trail"), Color::from_hex("#00FF00"));
    EXPECT_EQ(data->weapon_color("W01", "glow"), Color::from_hex("#FF8000"));
    // An empty weapon palette falls back to the drone of that id.
    EXPECT_EQ(data->weapon_color("W02"), Color::from_hex("#0000FF"));
    // A drone without a primary colour, and an id that is neither, give white.
    EXPECT_EQ(data->weapon_color("DR01"), Color::white());
    EXPECT_EQ(data->weapon_color("DR01", "highlight"), Color::from_hex("#00FFFF"));
    EXPECT_EQ(data->weapon_color("NOPE"), Color::white());
}

TEST_F(LoadedFlightDataTest, CombatPointsAndLabels) {
    auto data = load();
    // 100 points per unit.
    EXPECT_EQ(data->combat_points(1.25), 125);
    EXPECT_EQ(data->combat_points(0.005), 1);
    EXPECT_EQ(data->combat_points(-0.005), -1);
    EXPECT_EQ(data->combat_points(2.0), 200);
    const std::vector<std::pair<std::int64_t, std::string>> labels = {
        {0, "0"},
        {125, "1.25"},
        {150, "1.5"},
        {200, "2"},
        {-50, "-0.5"},
        {100010, "1000.1"},
        {999999, "9999.99"},
        {-999999, "-9999.99"},
        {1000000, "10000"},
        {-1000000, "-10000"},
        {123456789, "1234567.89"},
    };
    for (const auto& [points, label] : labels) EXPECT_EQ(data->combat_label(points), label) << points;

    // With a locale, 10000 units and more take its short form.
    GameLocale locale(files_, log_);
    data->use_locale(&locale);
    EXPECT_EQ(data->combat_label(999999), "9999.99");
    EXPECT_EQ(data->combat_label(1000000), locale.compact_number(10000));
    EXPECT_EQ(data->combat_label(-1000000), locale.compact_number(-10000));
}

// Without the game font every screen draws no text: a missing or unreadable font is said once.
TEST_F(LoadedFlightDataTest, AMissingOrUnreadableGameFontIsLoggedOnce) {
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "unreadable");
        messages_.clear();
        if (missing) {
            fs::remove(root_ / "assets/fonts/GameFont.ttf");
        } else {
            fs::create_symlink(STAND_IN_FONT, root_ / "assets/fonts/GameFont.ttf");
            files_.set_fault_hook([](FileStep step, std::string_view relative) {
                return step == FileStep::read && relative == "assets/fonts/GameFont.ttf";
            });
        }
        auto data = load();
        EXPECT_FALSE(data->ui_font());
        EXPECT_EQ(logged(LogLevel::warning),
                  std::vector<std::string>{std::string(FlightData::FONT_MISSING) + "assets/fonts/GameFont"});
        EXPECT_TRUE(logged(LogLevel::error).empty());
    }
    files_.set_fault_hook({});
    EXPECT_TRUE(load()->ui_font());
}

// A table of the wrong type would read as empty everywhere without a word: each file names its
// first such table once, and every such table reads as an empty record.
TEST_F(LoadedFlightDataTest, ATableOfTheWrongTypeIsNamedAndReadsAsEmpty) {
    Json flight = *parse_json(*files_.read_text(FlightData::FLIGHT_FILE));
    ASSERT_TRUE(flight.contains("enemies") && flight.contains("assets"));
    flight["enemies"] = Json::array({1, 2});
    flight["assets"] = "assets";
    write_file("data/flight.json", dump_json(flight));
    Json reinforcements = *parse_json(*files_.read_text(FlightData::REINFORCEMENTS_FILE));
    reinforcements["capital_encounters"] = 7;
    write_file("data/enemy_reinforcements.json", dump_json(reinforcements));

    auto data = load();
    std::string first_bad;
    for (const auto& [key, value] : flight.items()) {
        if (!value.is_object() && first_bad.empty()) first_bad = key;
    }
    EXPECT_EQ(
        logged(LogLevel::warning),
        (std::vector<std::string>{
            std::string(FlightData::TABLE_INVALID) + "data/flight.json: " + first_bad,
            std::string(FlightData::TABLE_INVALID) + "data/enemy_reinforcements.json: capital_encounters"}));
    EXPECT_TRUE(data->records("capital_encounters").is_object());
    EXPECT_TRUE(data->records("capital_encounters").empty());
    // The emptied tables of the main file keep none of its entries; they still take the later
    // files' ids.
    EXPECT_NE(json_string(data->entry("enemies", "E01"), "name", ""), "游隼侦察机");
    EXPECT_NE(json_string(data->entry("assets", "E01"), "path", ""), "enemies/e01.png");
    EXPECT_FALSE(data->entry("enemies", "R01").is_null());
    // The tables of the right type are whole.
    EXPECT_FALSE(data->records("attacks").empty());
}

TEST_F(LoadedFlightDataTest, WaveCountsAndTicksBeyondTheFlightsReachReadAsTheirBounds) {
    constexpr std::int64_t HUGE = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MOST = FlightData::MOST_MEMBERS;
    constexpr std::int64_t LATEST = FlightData::LATEST_TICK;
    struct Case {
        const char* kind;
        const char* id;
        Json entry;
        Json bounded;
    };
    const std::vector<Case> cases = {
        {"waves", "W_COUNT", Json{{"events", {{{"count", HUGE}, {"at", -HUGE}}, {{"count", -4}, {"at", 7}}}}},
         Json{{"events", {{{"count", MOST}, {"at", -LATEST}}, {{"count", 0}, {"at", 7}}}}}},
        {"waves", "W_TOTALS",
         Json{{"maximum", 1e300},
              {"density_extra_count", HUGE},
              {"enemy_array", {{"size", HUGE}, {"squads", HUGE}}}},
         Json{{"maximum", MOST},
              {"density_extra_count", MOST},
              {"enemy_array", {{"size", MOST}, {"squads", MOST}}}}},
        {"pools", "P_RANGE", Json::array({{{"min", -HUGE}, {"max", HUGE}}, {{"min", 2}, {"max", 5}}}),
         Json::array({{{"min", 0}, {"max", MOST}}, {{"min", 2}, {"max", 5}}})},
        {"formations", "F_SLOW", Json{{"interval", HUGE}}, Json{{"interval", LATEST}}},
        // Values within the bounds, and values of other types, are read as they are.
        {"waves", "W_PLAIN", Json{{"maximum", 12}, {"events", {{{"count", "many"}, {"at", 1000}}}}},
         Json{{"maximum", 12}, {"events", {{{"count", "many"}, {"at", 1000}}}}}},
    };
    Json flight = *parse_json(*files_.read_text(FlightData::FLIGHT_FILE));
    for (const Case& c : cases) flight[c.kind][c.id] = c.entry;
    write_file("data/flight.json", dump_json(flight));

    auto data = load();
    for (const Case& c : cases) EXPECT_EQ(data->entry(c.kind, c.id), c.bounded) << c.id;
    // One warning for the whole file, naming the first value out of range.
    EXPECT_EQ(logged(LogLevel::warning),
              (std::vector<std::string>{std::string(FlightData::VALUE_BOUNDED) +
                                        "data/flight.json: waves.W_COUNT.events[0].count"}));
}

TEST_F(LoadedFlightDataTest, TextureWarnsOncePerMissingAssetFallsBackAndTriesAgain) {
    auto data = load();
    TextureRef e01 = data->texture("E01");
    ASSERT_TRUE(e01);
    EXPECT_EQ(e01->width(), 8);
    EXPECT_EQ(data->texture("E01"), e01);
    // An id the assets table lacks: nothing, and nothing reported.
    EXPECT_FALSE(data->texture("NOT_REGISTERED"));
    EXPECT_TRUE(logged(LogLevel::warning).empty());

    // E02's image is missing: the fallback table names an image that exists.
    TextureRef e02 = data->texture("E02");
    ASSERT_TRUE(e02);
    EXPECT_EQ(e02->width(), 4);
    EXPECT_EQ(data->texture("E02"), e02);
    // E03's fallback is its own missing path: no image, tried again on each call, warned once.
    EXPECT_FALSE(data->texture("E03"));
    EXPECT_FALSE(data->texture("E03"));
    EXPECT_EQ(logged(LogLevel::warning),
              (std::vector<std::string>{"Missing registered visual: E02 assets/enemies/e02_missing.png",
                                        "Missing registered visual: E03 assets/enemies/e03_missing.png"}));
    ASSERT_EQ(diagnostics_.events.size(), 2u);
    EXPECT_EQ(diagnostics_.events[0].first, "visual_fallback");
    EXPECT_EQ(diagnostics_.events[0].second,
              Json::parse(R"({"id": "E02", "path": "assets/enemies/e02_missing.png"})"));
    // The image arrives later (E03 was never cached): the next call finds it, without a warning.
    write_image("assets/enemies/e03_missing.png", 2, 2);
    ASSERT_TRUE(data->texture("E03"));
    EXPECT_EQ(logged(LogLevel::warning).size(), 2u);
}

TEST_F(LoadedFlightDataTest, FallbackTableIsReadAgainWhileItHoldsNothing) {
    fs::remove(root_ / "data/visual_fallbacks.json");
    auto data = load();
    EXPECT_FALSE(data->texture("E02"));
    write_file("data/visual_fallbacks.json", R"({"E02": "fallback/generic.png"})");
    EXPECT_TRUE(data->texture("E02"));
}

TEST_F(LoadedFlightDataTest, WeaponIconsComeFromTheirOwnFolderElseFromTheAsset) {
    fs::create_directories(root_ / "assets/ui/weapon_effects");
    write_image("assets/ui/weapon_effects/W01.png", 3, 3);
    write_file("data/flight.json",
               R"({"weapons": {"W01": {}, "E01": {}}, "assets": {"E01": {"path": "enemies/e01.png"}}})");
    auto data = load();
    ASSERT_TRUE(data->ui_texture("W01"));
    EXPECT_EQ(data->ui_texture("W01")->width(), 3);
    // A weapon without an icon uses its asset image, and the missing icon is not reported.
    ASSERT_TRUE(data->ui_texture("E01"));
    EXPECT_EQ(data->ui_texture("E01"), data->texture("E01"));
    EXPECT_TRUE(logged(LogLevel::warning).empty());
}

TEST_F(LoadedFlightDataTest, SpriteSizeReadsTwoNumbersElseTheFallback) {
    write_file("data/flight.json",
               R"({"assets": {"A": {"suggested_size_LU": [40, 36]}, "B": {"suggested_size_LU": [40]},
        "C": {"suggested_size_LU": ["40", 36]}, "D": {}}})");
    auto data = load();
    const Vec2 fallback(32, 32);
    EXPECT_EQ(data->sprite_size("A", fallback), Vec2(40, 36));
    for (const char* id : {"B", "C", "D", "missing"})
        EXPECT_EQ(data->sprite_size(id, fallback), fallback) << id;
}

double outline_area(const BodyOutline& outline) {
    double total = 0;
    for (const auto& polygon : outline) total += Geometry::area(polygon);
    return total;
}

TEST_F(LoadedFlightDataTest, BodyShapesMapViewBoxOutlinesFromTheAnchorAndCachePerSize) {
    auto data = load();
    // E01: a 40x40 square in a view box at (10, 20) of 40x40, anchor (20, 20). The view box's
    // origin is not used: the square maps to [-w/2, w/2] x [-h/2, h/2].
    const BodyOutline& small = data->body_shapes("E01", {40, 20});
    const BodyOutline& large = data->body_shapes("E01", {80, 80});
    EXPECT_NE(&small, &large);
    EXPECT_EQ(&small, &data->body_shapes("E01", {40, 20}));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_DOUBLE_EQ(FlightData::body_width(small), 40);
    EXPECT_DOUBLE_EQ(FlightData::body_extent(small), std::hypot(20, 10));
    EXPECT_DOUBLE_EQ(outline_area(large), 80 * 80);
    for (const auto& p : large.front()) {
        EXPECT_DOUBLE_EQ(std::fabs(p.x), 40);
        EXPECT_DOUBLE_EQ(std::fabs(p.y), 40);
    }
    // No entry, or an entry without a body: empty.
    EXPECT_TRUE(data->body_shapes("missing", {10, 10}).empty());
    EXPECT_TRUE(data->body_shapes("TANKER", {10, 10}).empty());
    EXPECT_EQ(FlightData::body_extent({}), 0);
    EXPECT_EQ(FlightData::body_width({}), 0);
}

TEST_F(LoadedFlightDataTest, NormalizedBodiesScaleExactlyWithTheSize) {
    auto data = load();
    const BodyOutline& a = data->body_shapes("SQUARES", {10, 20});
    const BodyOutline& b = data->body_shapes("SQUARES", {30, 7});
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    const Json& source = data->records("assets")["SQUARES"]["normalized_body"];
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            const double fx = source[i][k][0].get<double>();
            const double fy = source[i][k][1].get<double>();
            EXPECT_EQ(a[i][k].x, fx * 10);
            EXPECT_EQ(a[i][k].y, fy * 20);
            EXPECT_EQ(b[i][k].x, fx * 30);
            EXPECT_EQ(b[i][k].y, fy * 7);
        }
    }
}

TEST_F(LoadedFlightDataTest, BodyAreaCountsOverlapsOnceAndIsCached) {
    auto data = load();
    // Two unit squares of 10 x 10 overlapping in a 5 x 5 corner: 175 square pixels.
    const BodyOutline& squares = data->body_shapes("SQUARES", {10, 10});
    EXPECT_NEAR(data->body_area(squares), 175.0, 1e-6);
    EXPECT_NEAR(data->body_area(squares), 175.0, 1e-6);
    // The same content in another list is found by content; disjoint pieces add up.
    const BodyOutline copy = squares;
    EXPECT_NEAR(data->body_area(copy), 175.0, 1e-6);
    const BodyOutline apart = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}};
    EXPECT_NEAR(data->body_area(apart), 5.0, 1e-9);
    EXPECT_EQ(data->body_area({}), 0.0);
}

TEST_F(LoadedFlightDataTest, GrownOutlinesAreSplitIntoConvexPiecesWithRoundCorners) {
    // A 20 x 20 square grown by 4 view-box units; an L shape for the convex split.
    write_file("data/flight.json", R"({"assets": {
        "G": {"view_box": [0, 0, 64, 64], "anchor": [32, 32], "body_stroke_margin": 4,
              "body_polygons": [[[22, 22], [42, 22], [42, 42], [22, 42]]]},
        "L": {"body_polygons": [[[0, 0], [64, 0], [64, 32], [32, 32], [32, 64], [0, 64]]]}}})");
    auto data = load();
    const BodyOutline& grown = data->body_shapes("G", {64, 64});
    const double exact = 20 * 20 + 4 * 20 * 4 + std::numbers::pi * 4 * 4;
    EXPECT_NEAR(data->body_area(grown), exact, 4 * 20 * 0.01 + 0.05);
    EXPECT_LT(data->body_area(grown), exact);
    EXPECT_NEAR(FlightData::body_width(grown), 28, 1e-3);

    const BodyOutline& l_shape = data->body_shapes("L", {64, 64});
    EXPECT_GE(l_shape.size(), 2u);
    for (const auto& piece : l_shape) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const auto& a = piece[i];
            const auto& b = piece[(i + 1) % piece.size()];
            const auto& c = piece[(i + 2) % piece.size()];
            EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0.0);
        }
    }
    EXPECT_NEAR(data->body_area(l_shape), 64 * 64 - 32 * 32, 1e-6);
}

}  // namespace
}  // namespace tolvane
