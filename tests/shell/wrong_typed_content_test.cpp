// A content value of the wrong type falls back where it is read: the game starts over the
// packaged content with one value changed, every page builds, and a chapter flies and draws.

#include <gtest/gtest.h>

#include <functional>

#include "content_copy.h"
#include "enemies/enemy_director.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "shell_test_support.h"
#include "story/comic_catalog.h"

namespace tolvane {
namespace {

// Searches everything on the UI layer and returns null when nothing fits, so the caller has to
// check the result before using it.
template <typename T = ui::Control>
T* named(Main& main, std::string_view name) {
    return main.ui_layer->find_as<T>(name);
}

// Sends a touch through the game's own input at the middle of the control on screen, so the layout
// and the hit test take part, which emitting the button's signal would skip.
void tap(Main& main, const ui::Control& control) {
    const Vec2 at = control.screen_transform().apply(control.size() * 0.5f);
    main.input(touch_event(InputKind::touch_down, at));
    main.input(touch_event(InputKind::touch_up, at));
}

// The chapter flown: its first wave opens with resistant variants of an ordinary enemy.
constexpr const char* CHAPTER = "S09";

struct Row {
    const char* what;
    const char* file;
    // Edits the parsed file in place; the result goes into the test's own copy of the content,
    // never into the packaged files.
    std::function<void(Json&)> change;
    // The row changes how an enemy with a resistant variant is drawn: the flight must show one.
    bool needs_variant = false;
};

// Built on the first call and then kept, so the index range at the end and the test body see the
// same rows in the same order. Some rows name the wave "S09_W01" outright: a change of CHAPTER has
// to be carried over to them.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"the next chapter's index as text", "data/flight.json",
         [](Json& j) { j["chapters"][CHAPTER]["index"] = "9"; }},
        {"the next chapter's name as a number", "data/flight.json",
         [](Json& j) { j["chapters"][CHAPTER]["name"] = 9; }},
        {"every fleet model's side as text", "data/boss_fleet.json",
         [](Json& j) {
             // The flagship stands outside "models", so it is changed separately below.
             for (auto& [id, model] : j["models"].items()) model["side"] = "wide";
             j["flagship"]["side"] = "wide";
         }},
        // The chapter's resistant hulls fly as campaign designs unless those have no record either.
        {"an enemy variant's asset and its campaign designs as text", "data/flight.json",
         [](Json& j) {
             // Picks ids that end in "_R" and one more character, such as "E03_R1". The length
             // check comes first because a shorter id would make the unsigned subtraction wrap
             // around.
             for (auto& [id, asset] : j["assets"].items())
                 if (id.size() > 3 && id.compare(id.size() - 3, 2, "_R") == 0) asset = "hull";
             for (const auto& refreshed : EnemyDirector::REFRESHED_HULLS)
                 for (std::size_t n = 0; n < refreshed.count; ++n)
                     j["assets"][std::string(refreshed.designs[n])] = 5;
         },
         true},
        {"an enemy variant without its asset", "data/flight.json",
         [](Json& j) {
             // The ids are gathered first and erased afterwards, since erasing from an object
             // while looping over it would invalidate the loop's iterator.
             std::vector<std::string> variants;
             for (const auto& [id, asset] : j["assets"].items())
                 if (id.size() > 3 && id.compare(id.size() - 3, 2, "_R") == 0) variants.push_back(id);
             for (const std::string& id : variants) j["assets"].erase(id);
             for (const auto& refreshed : EnemyDirector::REFRESHED_HULLS)
                 for (std::size_t n = 0; n < refreshed.count; ++n)
                     j["assets"].erase(std::string(refreshed.designs[n]));
         },
         true},
        {"an enemy variant's inlay as a number", "data/flight.json",
         [](Json& j) {
             // Only entries that already have an inlay are touched and they stay objects, so the
             // inlay is the one wrong value.
             for (auto& [id, asset] : j["assets"].items())
                 if (asset.is_object() && asset.contains("resistance_inlay")) asset["resistance_inlay"] = 3;
         },
         true},
        {"the chapter's wave count as text", "data/flight.json",
         [](Json& j) { j["chapters"][CHAPTER]["wave_count"] = "nine"; }},
        {"an aircraft's element as a number", "data/flight.json",
         [](Json& j) {
             for (auto& [id, aircraft] : j["aircraft"].items())
                 if (aircraft.is_object()) aircraft["element"] = 7;
         }},
        {"an enemy's hit points in the first wave as text", "data/flight.json",
         [](Json& j) { j["waves"]["S09_W01"]["enemy_stats"]["E03"]["hp"] = "many"; }},
        {"the first event's count as text", "data/flight.json",
         [](Json& j) { j["waves"]["S09_W01"]["events"][0]["count"] = "six"; }},
    };
    return all;
}

// The parameter is an index into rows(), so the test's name shows only a number; the trace in the
// body adds the row's own words.
class WrongTypedContent : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WrongTypedContent, EveryPageBuildsAndAChapterFlies) {
    const Row& row = rows()[GetParam()];
    SCOPED_TRACE(row.what);
    ContentCopy content;
    // The copy is changed before the bench starts on it, so the game meets the wrong value from
    // its first read.
    content.edit_json(row.file, row.change);
    {
        // The inner block ends the game before the content copy it runs on is destroyed.
        ShellBench bench(content.root());
        Json cleared = Json::array();
        // Clearing S01 to S08 makes S09 the next chapter, the one the rows change. Putting "S0"
        // before the number works only up to 9.
        for (int n = 1; n < 9; ++n) cleared.push_back("S0" + std::to_string(n));
        bench.save({{"prologue_wave", -1}, {"cleared", cleared}});
        Main& main = bench.start_game();
        main.story_catalog = ComicCatalog();
        bench.frames(2);
        ASSERT_EQ(main.page(), "home");
        const std::vector<std::function<void()>> pages = {
            [&] { main._show_chapters(); },
            [&] { main._show_briefing(CHAPTER, [&] { main._show_chapters(); }); },
            [&] { main._show_workshop(); },
            [&] { main._show_aircraft(); },
            [&] { main._show_settings(); },
            [&] { main._show_language_settings(); },
            [&] { main._show_story_archive(); },
            [&] { main._show_incentives("boxes"); },
            [&] { main._show_incentives("spin"); },
            [&] { main._show_incentives("tasks"); },
            [&] { main._show_incentives("catalog"); },
            [&] { main._show_incentives("tactics"); },
            [&] { main._show_incentives("bag"); },
            [&] { main._show_incentives("medals"); },
            [&] { main.show_home(); },
        };
        // The loop has no expectations of its own: a page fails by throwing or crashing. The two
        // frames let it lay out and run its deferred work, where a value may be read for the first
        // time.
        for (const auto& open : pages) {
            open();
            bench.frames(2);
        }

        main._launch(CHAPTER);
        ASSERT_TRUE(main.flight());
        Flight& flight = *main.flight();
        // The launch may stop at an upgrade choice. The first offered card is tapped until the
        // page changes, for at most 120 frames or 4 seconds, so a page that never leaves fails the
        // assertion below and does not hang.
        for (int i = 0; i < 120 && main.page() == "upgrade"; ++i) {
            // The offer is checked before front(), which is undefined on an empty list, and
            // nothing is tapped during a transition.
            if (!main.upgrade_transition && !flight.offer.empty()) {
                auto* card = named<ui::Button>(main, "UpgradeChoice_" + flight.offer.front());
                if (card && !card->disabled()) tap(main, *card);
            }
            main.frame(1.0 / 30.0);
        }
        ASSERT_EQ(main.page(), "flight");
        int variants_drawn = 0;
        for (int tick = 0; tick < 400; ++tick) {
            main.step();
            if (tick % 6 == 0) main.frame(1.0 / 10.0);
            // Looks in on ticks 19, 39 and so on up to 399, which makes 20 chances to draw.
            if (tick % 20 != 19) continue;
            const bool variant =
                std::any_of(flight.enemies.begin(), flight.enemies.end(),
                            [](const auto& enemy) { return enemy->resistance_variant != 0; });
            // Without a variant in flight only ticks 99, 199, 299 and 399 are drawn, so the
            // drawing is tried even in a row that never meets one.
            if (!variant && tick % 100 != 99) continue;
            RecordingCanvas canvas;
            main.draw(canvas);
            // Counts drawings with at least one variant among the enemies, not the variants
            // themselves.
            if (variant) ++variants_drawn;
        }
        EXPECT_EQ(flight.state, FlightState::flying);
        // Without this check a row about variants could pass although its changed value was never
        // used for drawing.
        if (row.needs_variant) {
            EXPECT_GT(variants_drawn, 0) << "no resistant variant came to be drawn";
        }
    }
}

// The range leaves out its end, so the indices run from 0 to size - 1 and a new row gets its test
// without a change here.
INSTANTIATE_TEST_SUITE_P(EachValue, WrongTypedContent, ::testing::Range<std::size_t>(0, rows().size()));

}  // namespace
}  // namespace tolvane
