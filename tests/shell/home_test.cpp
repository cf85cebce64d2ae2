// The home page: its campaign entry at the two ends of the campaign, the bag's count, the
// settings caption's width, the shortcuts' places and dots, the pages its buttons open, and the
// start-up that lands on it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "effects/exhaust_effects.h"
#include "flight/flight.h"
#include "incentives/screens/incentive_entry_icon.h"
#include "incentives/screens/incentive_view.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "shell/home_aircraft.h"
#include "shell/home_icons.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

ui::Control& page_of(Main& main) {
    auto shown = main.current.lock();
    EXPECT_TRUE(shown);
    return *shown;
}

template <typename T = ui::Control>
T& named(Main& main, std::string_view name) {
    T* found = page_of(main).find_as<T>(name);
    EXPECT_NE(found, nullptr) << name;
    if (!found) throw std::runtime_error(std::string(name));
    return *found;
}

Json every_chapter(const ShellBench& bench, std::size_t count) {
    (void)bench;
    Json cleared = Json::array();
    for (std::size_t i = 1; i <= count; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "S%02zu", i);
        cleared.push_back(id);
    }
    return cleared;
}

std::size_t chapter_count() {
    ShellBench bench;
    bench.start();
    return bench.services->flight_data->records("chapters").size();
}

// The campaign entry and the launch at no chapter cleared, part of the campaign, and all of it.
TEST(HomeCampaign, TheEntryCountsClearedChaptersAndTheLaunchOpensTheNextBriefing) {
    const std::size_t total = chapter_count();
    ASSERT_GT(total, 3u);
    struct Case {
        std::size_t cleared;
        std::string next;
    };
    char last[8];
    std::snprintf(last, sizeof last, "S%02zu", total);
    const Case cases[] = {{0, "S01"}, {3, "S04"}, {total, last}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        ShellBench bench;
        bench.save({{"cleared", every_chapter(bench, c.cleared)}, {"prologue_wave", -1}});
        RecordingMain& main = bench.start();
        ASSERT_EQ(main.page(), "home");
        const Json& chapter = bench.services->flight_data->entry("chapters", c.next);
        const std::string name = chapter["name"].get<std::string>();
        const std::int64_t number = chapter["index"].get<std::int64_t>();
        char title[160];
        std::snprintf(title, sizeof title, "%02lld  %s", static_cast<long long>(number), name.c_str());
        EXPECT_EQ(named<ui::Label>(main, "ChapterTitle").text(), title);
        EXPECT_EQ(named<ui::Label>(main, "ChapterCount").text(),
                  std::to_string(c.cleared) + " / " + std::to_string(total));
        const float full = named(main, "ChapterTrack").width();
        EXPECT_FLOAT_EQ(named(main, "ChapterTrackFill").width(),
                        full * static_cast<float>(c.cleared) / static_cast<float>(total));
        named<ui::Button>(main, "HomeLaunch").pressed.emit();
        ASSERT_FALSE(main.calls.empty());
        EXPECT_EQ(main.calls.back(), "_show_briefing:" + c.next);
        // The briefing's way back is the home page.
        ASSERT_TRUE(main.briefing_back);
        main._new_screen("chapters");
        main.briefing_back();
        EXPECT_EQ(main.page(), "home");
    }
}

// The home bag shows plain digits below 10000 and the compact form from 10000 up; its tooltip
// always holds the plain amount.
TEST(HomeBag, TheCountIsCompactFromTenThousand) {
    for (const std::int64_t medkits :
         {std::int64_t{0}, std::int64_t{9}, std::int64_t{10000}, std::int64_t{123456}}) {
        SCOPED_TRACE(medkits);
        ShellBench bench;
        bench.save({{"medkits", medkits}, {"prologue_wave", -1}});
        RecordingMain& main = bench.start();
        const std::int64_t total = bench.services->profile->inventory_total();
        ASSERT_GE(total, medkits);
        auto& bag = named<ui::Button>(main, "HomeInventory");
        const std::string shown = named<ui::Label>(main, "InventoryAmount").text();
        if (total < 10000) {
            EXPECT_EQ(shown, std::to_string(total));
        } else {
            EXPECT_NE(shown, std::to_string(total));
            EXPECT_EQ(shown, RewardItems::count_text(*bench.services->locale, total));
        }
        EXPECT_EQ(bag.get_meta<std::int64_t>("inventory_amount", -1), total);
        EXPECT_EQ(bag.tooltip, "背包 · 持有 " + std::to_string(total));
        EXPECT_EQ(bag.find("ReadyDot"), nullptr) << "the bag never has a dot";
        EXPECT_EQ(main.backpack_entry.lock().get(), &bag);
    }
}

// A content folder that shares the packaged content but for its compact labels, where the
// English settings caption is long.
std::filesystem::path content_with_long_settings_caption(const std::filesystem::path& root) {
    const std::filesystem::path content = root / "content";
    std::filesystem::create_directories(content / "locales");
    for (const auto& entry : std::filesystem::directory_iterator(TOLVANE_CONTENT_DIR)) {
        if (entry.path().filename() != "locales")
            std::filesystem::create_directory_symlink(entry.path(), content / entry.path().filename());
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TOLVANE_CONTENT_DIR) / "locales"))
        std::filesystem::copy_file(entry.path(), content / "locales" / entry.path().filename());
    std::ifstream in(content / "locales" / "compact_labels.json");
    Json labels = Json::parse(in);
    in.close();
    labels["en"]["首页·设置"] = "Preferences and every option";
    std::ofstream(content / "locales" / "compact_labels.json") << labels.dump();
    return content;
}

// The settings button is as wide as its caption at 14 px plus two, up to a label of 64, and its
// right edge stays at 342.
TEST(HomeSettings, TheCaptionIsCutAtALabelWidthOf64) {
    struct Case {
        std::string locale;
        bool long_caption;
    };
    const Case cases[] = {{"zh_CN", false}, {"en", false}, {"ru", false}, {"en", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale + (c.long_caption ? " long" : ""));
        const std::filesystem::path scratch = fresh_test_folder();
        ShellBench bench(c.long_caption ? content_with_long_settings_caption(scratch)
                                        : std::filesystem::path(TOLVANE_CONTENT_DIR));
        bench.host.info().locale = c.locale;
        bench.save({{"prologue_wave", -1}});
        RecordingMain& main = bench.start();
        auto& button = named<ui::Button>(main, "HomeSettings");
        auto& label = named<ui::Label>(main, "ToolbarLabel");
        const std::string caption = bench.services->locale->compact_text("首页·设置");
        ASSERT_FALSE(caption.empty());
        EXPECT_EQ(label.text(), caption);
        const float measured = std::ceil(bench.services->flight_data->ui_font()->width(caption, 14)) + 2.0f;
        EXPECT_EQ(measured > 64.0f, c.long_caption);
        EXPECT_FLOAT_EQ(label.width(), std::min(64.0f, measured));
        EXPECT_FLOAT_EQ(button.width(), 30.0f + label.width());
        EXPECT_FLOAT_EQ(button.position().x + button.width(), 342.0f);
        EXPECT_EQ(label.ellipsis(), true);
        EXPECT_EQ(button.accessible_name, bench.services->locale->text("设置"));
        button.pressed.emit();
        EXPECT_EQ(main.calls.back(), "_show_settings");
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
}

// The shortcuts sit in two columns of four; each incentive route opens its screen, the story
// entry the archive; the story entry's blue dot goes once the archive was opened.
TEST(HomeEntries, PlacesRoutesAndTheStoryDot) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}, {"story_archive_unread", true}});
    Main& main = bench.start_game();
    struct Case {
        std::string node;
        int index;
        std::string route;  // empty: the story archive
    };
    const Case cases[] = {
        {"HomeIncentive_boxes", 0, "boxes"},
        {"HomeEntry_story", 1, ""},
        {"HomeIncentive_spin", 2, "spin"},
        {"HomeIncentive_tasks", 3, "tasks"},
        {"HomeIncentive_catalog", 4, "catalog"},
        {"HomeIncentive_tactics", 5, "tactics"},
        {"HomeInventory", 6, "bag"},
        {"HomeIncentive_medals", 7, "medals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        main.show_home();
        auto& button = named<ui::Button>(main, c.node);
        const Rect2 expected(c.index % 2 == 0 ? 18.0f : 274.0f,
                             137.0f + 69.0f * static_cast<float>(c.index / 2), 68.0f, 64.0f);
        EXPECT_EQ(button.rect(), expected);
        EXPECT_EQ(main._home_entry_rect(c.index), expected);
        if (c.route.empty()) {
            ui::Control* dot = button.find("ReadyDot");
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->rect(), Rect2(68.0f - 15.0f, 6.0f, 9.0f, 9.0f));
            button.pressed.emit();
            EXPECT_EQ(main.page(), "story_archive");
            EXPECT_NE(page_of(main).find("StoryArchive"), nullptr);
            main.show_home();
            EXPECT_EQ(named(main, "HomeEntry_story").find("ReadyDot"), nullptr);
            continue;
        }
        if (c.route != "bag") {
            EXPECT_EQ(button.accessible_name, IncentiveView::page_title(c.route));
            ui::Control* dot = button.find("ReadyDot");
            EXPECT_EQ(dot != nullptr,
                      IncentiveView::home_ready(bench.services->profile->incentive_status(), c.route));
        }
        button.pressed.emit();
        EXPECT_EQ(main.page(), "incentives");
        ASSERT_TRUE(main.incentive_view);
        EXPECT_EQ(main.incentive_view->route(), c.route);
        main.incentive_view->back();
        EXPECT_EQ(main.page(), "home");
    }
}

// The header pages the home opens until their own screens come: each has its title and leads
// back home; the incentive screen opened from the workshop leads back to the workshop.
TEST(HomePages, SettingsWorkshopAndHangarHeadersLeadBack) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    struct Case {
        std::string node;
        std::string page;
        std::string title;
    };
    const Case cases[] = {{"HomeSettings", "settings", "设置"},
                          {"HomeEntry_workshop", "workshop", "整备"},
                          {"HomeEntry_aircraft", "aircraft", "战机训练"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        main.show_home();
        named<ui::Button>(main, c.node).pressed.emit();
        EXPECT_EQ(main.page(), c.page);
        bool titled = false;
        for (const auto& child : page_of(main).children())
            if (auto* label = dynamic_cast<ui::Label*>(child.get()))
                titled = titled || label->text() == c.title;
        EXPECT_TRUE(titled);
        main._back();
        EXPECT_EQ(main.page(), "home");
    }
    main._show_workshop();
    main._show_incentives("boxes");
    EXPECT_EQ(main.page(), "incentives");
    main.incentive_view->back();
    EXPECT_EQ(main.page(), "workshop");
}

// A save past the prologue lands on home at start-up; a fresh profile starts the prologue at its
// first wave instead, held for its opening comic.
TEST(HomeStartUp, LandsOnHomeOnlyFromACompletedPrologue) {
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh" : "prologue_wave -1");
        ShellBench bench;
        if (!fresh) bench.save({{"prologue_wave", -1}});
        Main& main = bench.start_game();
        bench.frames(2);
        if (fresh) {
            EXPECT_EQ(main.page(), "flight");
            ASSERT_TRUE(main.flight()->is_prologue());
            EXPECT_EQ(main.flight()->wave_index, 0);
            EXPECT_FALSE(main.prologue_replay);
            // The packaged story opens the prologue with a comic, which holds the flight.
            ASSERT_FALSE(main.story_catalog.prologue("opening").empty());
            EXPECT_TRUE(main.story_busy);
            EXPECT_EQ(page_of(main).find("HomeLaunch"), nullptr);
            continue;
        }
        EXPECT_EQ(main.page(), "home");
        EXPECT_FALSE(main.flight()->is_prologue());
        EXPECT_NE(page_of(main).find("HomeLaunch"), nullptr);
        EXPECT_NE(page_of(main).find("HomeAircraft"), nullptr);
    }
}

// A second arrival stops the first and starts the gain label again from its resting place.
TEST(HomeBag, ASecondArrivalRestartsTheGainLabel) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    RecordingMain& main = bench.start();
    auto& bag = named<ui::Button>(main, "HomeInventory");
    auto& gain = named<ui::Label>(main, "InventoryGain");
    EXPECT_FALSE(gain.visible());
    main._inventory_arrival(bag, 5, 5);
    EXPECT_TRUE(gain.visible());
    EXPECT_EQ(gain.text(), "+5");
    bench.frames(12);
    EXPECT_LT(gain.position().y, -15.0f);
    const auto first = bag.get_meta<std::shared_ptr<ui::Tween>>("inventory_bump");
    main._inventory_arrival(bag, 8, 3);
    EXPECT_FALSE(first->is_running());
    EXPECT_EQ(gain.text(), "+3");
    EXPECT_FLOAT_EQ(gain.position().y, -15.0f);
    EXPECT_FLOAT_EQ(gain.modulate().a, 1.0f);
    bench.frames(40);
    EXPECT_FLOAT_EQ(gain.position().y, -19.0f);
    EXPECT_LT(gain.modulate().a, 0.01f);
    EXPECT_EQ(named<ui::Label>(main, "InventoryAmount").text(), "8");
}

// The home page drawn in three languages: the launch button's amber face and the campaign entry's
// track are on the picture, and the pictures differ by language. They are kept beside the test
// binary (home_shots/) for a look.
TEST(HomePictures, HomeDrawsInChineseEnglishAndJapanese) {
    const std::filesystem::path folder = std::filesystem::current_path() / "home_shots";
    std::filesystem::create_directories(folder);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const std::string language : {"zh_CN", "en", "ja"}) {
        SCOPED_TRACE(language);
        ShellBench bench;
        bench.host.info().locale = language;
        bench.save({{"prologue_wave", -1}, {"cleared", Json::array({"S01", "S02"})}});
        Main& main = bench.start_game();
        // A second, past the page's fade-in.
        bench.frames(60);
        ASSERT_EQ(main.page(), "home");
        OffscreenCanvas offscreen(360, 640);
        ASSERT_TRUE(offscreen.valid());
        offscreen.begin(Main::INK);
        main.draw(offscreen.canvas());
        const Image picture = offscreen.finish();
        ASSERT_TRUE(save_png(picture, folder / ("home-" + language + ".png")));
        // The middle of the launch button, right of its label: amber.
        const Rgba8 launch = picture.pixel(300, 536);
        EXPECT_GT(launch.r, 180);
        EXPECT_GT(launch.g, 120);
        EXPECT_LT(launch.b, 120);
        pictures.push_back(picture.rgba());
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Reduced effects keep the entry icons and the launch icon still; otherwise the icons play one
// after another and the launch icon sinks on its own.
TEST(HomeMotion, ReducedEffectsKeepTheIconsStill) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        ShellBench bench;
        bench.save({{"prologue_wave", -1}, {"reduce_effects", reduced}});
        RecordingMain& main = bench.start();
        ASSERT_EQ(bench.services->profile->has_reduced_effects(), reduced);
        auto& boxes = *named(main, "HomeIncentive_boxes").find_as<IncentiveEntryIcon>("AnimatedIcon");
        auto& spin = *named(main, "HomeIncentive_spin").find_as<IncentiveEntryIcon>("AnimatedIcon");
        auto& launch = named<HomeLaunchIcon>(main, "LaunchButtonIcon");
        EXPECT_EQ(launch.quiet, reduced);
        int boxes_moved = 0;
        int spin_moved_first = 0;
        float deepest = 0.0f;
        // The first 1.7 s belong to the first icon only.
        for (int frame = 0; frame < 100; ++frame) {
            bench.frames(1);
            boxes_moved += boxes.phase() != 0.0;
            spin_moved_first += spin.phase() != 0.0;
            deepest = std::max(deepest, launch.travel);
        }
        EXPECT_EQ(boxes_moved > 0, !reduced);
        EXPECT_EQ(spin_moved_first, 0);
        EXPECT_EQ(deepest > 0.0f, !reduced);
        int spin_moved = 0;
        for (int frame = 0; frame < 100; ++frame) {
            bench.frames(1);
            spin_moved += spin.phase() != 0.0;
        }
        EXPECT_EQ(spin_moved > 0, !reduced);
    }
}

// On a frame taller than 640 the hero band moves down by 0.42 of the extra height and the action
// band by all of it; the toolbar stays at the top.
TEST(HomeLayout, BandsFollowATallFrame) {
    for (const float height : {640.0f, 800.0f}) {
        SCOPED_TRACE(height);
        ShellBench bench;
        bench.window.visible = Rect2(0.0f, 0.0f, 360.0f, height);
        bench.save({{"prologue_wave", -1}});
        RecordingMain& main = bench.start();
        bench.frames(1);
        const float extra = height - 640.0f;
        // Measured from the page's frame, which may still be sliding in.
        const float top = page_of(main).screen_rect().position.y;
        EXPECT_NEAR(named(main, "HomeSettings").screen_rect().position.y - top, 0.0f, 0.5f);
        EXPECT_NEAR(named(main, "HomeAircraft").screen_rect().position.y - top, 150.0f + 0.42f * extra, 0.5f);
        EXPECT_NEAR(named(main, "HomeLaunch").screen_rect().position.y - top, 509.0f + extra, 0.5f);
    }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Without a packaged model the showcase warns with the model's path, reports the fallback and
// shows the neutral pose image; it stands still in the background and moves again on return.
TEST(HomeShowcase, AMissingModelFallsBackToTheNeutralImageAndPausesWithTheApp) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    // The home models cannot be read.
    bench.content.set_fault_hook([](FileStep step, std::string_view relative) {
        return step == FileStep::read && relative.starts_with(HomeAircraft::MODEL_FOLDER);
    });
    Main& main = bench.start_game();
    std::vector<std::string> warnings;
    bench.log.set_capture([&warnings](LogLevel level, std::string_view text) {
        if (level == LogLevel::warning) warnings.emplace_back(text);
    });
    // Every showing of the home page reports the missing model again.
    main.show_home();
    bench.log.set_capture({});
    auto& showcase = named<HomeAircraft>(main, "HomeAircraft");
    EXPECT_EQ(showcase.asset_id, bench.services->profile->aircraft_id());
    const std::string expected =
        std::string(HomeAircraft::MODEL_MISSING) + HomeAircraft::model_path(showcase.asset_id);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end());
    auto* image = showcase.find_as<ui::TextureRect>("HullShowcase");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->texture().valid());
    EXPECT_EQ(image->size(), HomeAircraft::HULL_SIZE * 1.25f);
    EXPECT_FALSE(showcase.has_model());
    EXPECT_FALSE(showcase.rendering());
    EXPECT_EQ(showcase.render_target(), nullptr);
    EXPECT_FALSE(showcase.nozzle_fill.enabled);
    // The plumes start at the aircraft's exhaust ports, turned with the hull.
    const std::vector<Vec2>& ports = ExhaustEffects::ports(*bench.services->flight_data, showcase.asset_id);
    ASSERT_FALSE(ports.empty());
    showcase.roll = 0.3;
    showcase.pitch = 0.0;
    const std::vector<Vec2> emitters = showcase.emitter_positions();
    ASSERT_EQ(emitters.size(), ports.size());
    const Vec2 centre = showcase.visual_center();
    EXPECT_NEAR(emitters[0].x, centre.x + ports[0].x * 132.0f * std::cos(0.3f), 1e-3f);
    EXPECT_NEAR(emitters[0].y, centre.y + ports[0].y * 132.0f, 1e-3f);
    showcase.roll = 0.0;

    bench.frames(6);
    const double before = showcase.elapsed;
    EXPECT_GT(before, 0.0);
    main.notice(AppNotice::paused);
    bench.frames(6);
    EXPECT_DOUBLE_EQ(showcase.elapsed, before);
    main.notice(AppNotice::resumed);
    bench.frames(6);
    EXPECT_GT(showcase.elapsed, before);
    // A long stall moves the showcase by at most a tenth of a second.
    const double stalled = showcase.elapsed;
    bench.frames(1, 5.0);
    EXPECT_NEAR(showcase.elapsed - stalled, 0.1, 1e-9);
}

}  // namespace
}  // namespace tolvane
