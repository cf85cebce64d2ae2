// Pictures of the incentives screen in one language and window height, each on a save made for
// it: home with its ready dots, the boxes with every box pending (weekly medkits, an emblem, no
// check-in), the task wall with ready, claimed and running tasks, and the reward chest ready,
// opening 1.2 s in, a receipt of five rows and a chest refused by a failed write; and a sheet of
// the screen's pieces two screens wide: the dice board at rest and in the middle of a roll, the
// flat dice, the task icons, the stamps, a guided row and a scroll hint at the foot of a list; and
// the weekly games: activities, the wheel at rest, turning and with its rules, the board with its
// rules and a receipt of five plays; the collections: the catalogue, a model's detail, both medal
// tabs, a medal's dialog with its 3D medal front and back and with the flat medal, and the bag.
//   tool_incentive_pages OUT_DIR LANGUAGE [HEIGHT]    writes OUT_DIR/home.png and so on

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "incentives/die.h"
#include "incentives/merits.h"
#include "incentives/screens/flight_board.h"
#include "incentives/screens/incentive_guide.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "incentives/screens/reward_scroll_hint.h"
#include "incentives/screens/stamp.h"
#include "incentives/screens/task_icon.h"
#include "picture_tool.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/save_store.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/main_window.h"

using namespace tolvane;

namespace {

class NoKeys final : public KeyState {
  public:
    bool is_down(int) const override { return false; }
};

class ToolWindow final : public MainWindow {
  public:
    explicit ToolWindow(float height) : height_(height) {}
    Rect2 visible_rect() const override { return {0.0f, 0.0f, 360.0f, height_}; }
    float pixel_scale() const override { return 1.0f; }
    const KeyState& keys() override { return keys_; }
    void set_merge_touch_motion(bool) override {}

  private:
    float height_;
    NoKeys keys_;
};

// One game on a fake clock over a user-data folder holding the save.
struct Session {
    Session(const std::filesystem::path& user, const std::string& language, float height, const Json& save,
            const std::filesystem::path& content_root = TOLVANE_CONTENT_DIR)
        : content(content_root), user_data(user), window(height), height(height) {
        log.set_stderr_enabled(false);
        host.info().locale = language;
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(user);
        if (auto file = user_data.open(SAVE_FILE)) {
            file->write(dump_json(migrated_save_state(save)));
            file->close();
        }
        services = std::make_unique<Services>(PlatformContext{log, host, clock, random, content, user_data});
        main = Main::create(*services, window);
    }
    ~Session() {
        main.reset();
        services.reset();
    }
    void seconds(double total) {
        for (double t = 0.0; t < total - 1e-9; t += 1.0 / 60.0) {
            clock.advance_usec(16'667);
            main->frame(1.0 / 60.0);
        }
    }
    bool press(std::string_view name) {
        ui::Button* found = nullptr;
        if (auto overlay = main->overlay_page.lock()) found = overlay->find_as<ui::Button>(name);
        if (auto page = main->current.lock(); !found && page) found = page->find_as<ui::Button>(name);
        if (!found) {
            std::fprintf(stderr, "no button %s\n", std::string(name).c_str());
            return false;
        }
        found->pressed.emit();
        seconds(0.1);
        return true;
    }
    bool shoot(const std::filesystem::path& path, double settle = 1.5, int width = 360) {
        seconds(settle);
        OffscreenCanvas offscreen(width, static_cast<int>(height));
        if (!offscreen.valid()) return false;
        offscreen.begin(Main::INK);
        main->draw(offscreen.canvas());
        if (!save_png(offscreen.finish(), path.string())) {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            return false;
        }
        std::printf("%s\n", path.string().c_str());
        return true;
    }

    Log log;
    Host host;
    FakeClock clock;
    RandomHub random{7};
    ContentFiles content;
    UserData user_data;
    ToolWindow window;
    float height;
    std::unique_ptr<Services> services;
    std::shared_ptr<Main> main;
};

Json past_prologue() {
    return Json{{"prologue_wave", PROLOGUE_COMPLETE},
                {"cleared", cleared_chapter_ids(6)},
                {"coins", 5400},
                {"energy_gems", 260},
                {"training_xp", 1800}};
}

// Today's book as the rules make it for the save, changed by `edit`.
template <typename Edit>
Json save_with_book(const std::filesystem::path& scratch, const std::string& language, Edit edit) {
    Json book;
    {
        Session maker(scratch / "maker", language, 640.0f, past_prologue());
        book = maker.services->profile->incentive_status();
    }
    const std::string day = std::to_string(json_int(book, "day", 0));
    edit(book, day);
    Json save = past_prologue();
    save["incentives"] = book;
    return save;
}

void fill_boxes(Json& book, const std::string&) {
    book["eligible"] = true;
    book["best_sortie"] = 3;
    book["pending"]["daily"] = Json::array({320, 900, 40});
    book["pending"]["training"] = Json::array({150, 0, 0});
    book["pending"]["weekly"] = Json::array({480, 1500, 60});
    book["pending"]["monthly"] = Json::array({120, 400, 20});
    book["pending"]["collection"] = Json::array({80, 260, 12});
    book["week_days"] = 3;
    book["month_days"] = 7;
    book["weekly_medkits"] = 2;
    book["unclaimed_emblems"] = Json::array({json_int(book, "month", 0)});
}

void fill_tasks(Json& book, const std::string& day) {
    book["checked_days"][day] = true;
    book["task_days"][day] = Json{{"kills", 200}, {"drone", 1}, {"weapon", 3}, {"gear", 3}};
    book["tasks_claimed"][day + ":weapon"] = true;
}

Json board_roll(std::int64_t from, std::int64_t steps, std::string_view kind) {
    return Json{{"from", from}, {"to", (from + steps) % 24}, {"steps", steps}, {"kind", kind}};
}

// The sheet of pieces, laid over the page that shows: the boards on the left half, the smaller
// pieces on the right. The second board is caught half way through its die's tumble.
bool pieces(Session& session, const std::filesystem::path& path) {
    Main& kit = *session.main;
    const float height = session.height;
    // A layer above the pages, so the sheet covers the home page under it.
    auto& sheet = kit.tree.layer(Main::UI_LAYER + 1).add<ui::Control>();
    sheet.set_rect({0, 0, 720, height});
    kit._rect(sheet, {0, 0, 720, height}, Main::INK, true);

    auto& resting = sheet.add<FlightBoard>(*session.services);
    resting.set_rect({35, 12, 289, 289});
    resting.show_result(3, board_roll(0, 3, "supply"));
    auto& rolling = sheet.add<FlightBoard>(*session.services);
    rolling.set_rect({35, 320, 289, 289});
    rolling.show_result(3, board_roll(0, 3, "supply"));
    rolling.animate_rolls({board_roll(3, 4, "energy")}, [] {});

    auto& side = sheet.add<ui::Control>();
    side.set_rect({360, 0, 360, height});
    side.mouse_filter = ui::MouseFilter::ignore;
    for (int face = 1; face <= 6; ++face) {
        auto& die = side.add<Die>();
        die.set_face(face);
        die.set_rect({20.0f + 52.0f * static_cast<float>(face - 1), 12, 44, 44});
    }
    constexpr std::string_view TASKS[] = {"checkin", "kills", "drone", "aircraft",
                                          "weapon",  "gear",  "rescue"};
    for (std::size_t i = 0; i < std::size(TASKS); ++i) {
        auto& icon = side.add<TaskIcon>();
        icon.kind = std::string(TASKS[i]);
        icon.tint = i == 0  ? IncentiveView::CHECKIN_TINT
                    : i % 2 ? IncentiveView::DIE_TINT
                            : IncentiveView::SPIN_TASK_TINT;
        icon.set_rect({20.0f + 44.0f * static_cast<float>(i), 68, 34, 34});
    }
    // A locked stamp, an unlocked one and an unlocked one under the pointer.
    for (int i = 0; i < 3; ++i) {
        auto& stamp = side.add<Stamp>();
        stamp.accent = FlightBoard::TINTS[static_cast<std::size_t>(2 * i + 1)].second;
        stamp.unlocked = i > 0;
        stamp.set_rect({20.0f + 110.0f * static_cast<float>(i), 114, 95, 114});
        if (i == 2) stamp.highlight(true);
    }
    // A guided row, as on the task wall.
    const bool reduced = session.services->profile->has_reduced_effects();
    ui::Control& row = kit._panel(side, {20, 240, 320, 62});
    auto& row_icon = row.add<TaskIcon>();
    row_icon.tint = IncentiveView::CHECKIN_TINT;
    row_icon.set_rect({10, 14, 34, 34});
    kit._text(row, "签到", {52, 5, 150, 20}, 14);
    kit._text(row, "转盘券 +1 · 骰子 +1", {52, 30, 150, 16}, 11, IncentiveView::CHECKIN_TINT);
    auto& guide = row.add<IncentiveGuide>(reduced);
    guide.tint = UiKit::ACCENT;
    guide.set_rect({1, 1, 318, 60});
    // A list whose claimable buttons lie below its view, with the hint at its foot.
    const float top = 314.0f;
    // Its height is given for the design frame; a taller window lengthens it to 12 px above the foot.
    ui::VBoxContainer& list = kit._scroller(side, top, Main::SCREEN.y - top - 12.0f, false, 320.0f, 20.0f);
    auto& hint = side.add<RewardScrollHint>(reduced);
    hint.host = &kit;
    if (auto* area = dynamic_cast<ui::ScrollContainer*>(list.parent())) hint.scroll = area->weak();
    for (int i = 0; i < 12; ++i) {
        ui::Control& item = kit._list_row(list, 62);
        kit._text(item, "签到", {14, 0, 150, 62}, 14);
        ui::Button& claim = kit._button(item, i < 9 ? "已领取" : "领取", {212, 14, 88, 34}, [] {});
        claim.set_disabled(i < 9);
        hint.targets.push_back(claim.weak());
    }
    return session.shoot(path, 0.45, 720);
}

// The weekly games: a wheel mid-cycle (three prizes and the retry drawn, the last draw lit), the
// board with its footer, the activities page, both rules dialogs, a wheel caught mid-turn and the
// receipt of five draws.
void fill_games(Json& book, const std::string& day) {
    book["checked_days"][day] = true;
    book["spin_tickets"] = 6;
    book["spin_results"] = Json::array({0, 5, 3});
    book["spin_retry_used"] = true;
    book["weekly_spins"] = 3;
    book["last_spin"] =
        Json{{"slot", 3}, {"items", Json{{"fragments", 6}}}, {"week", json_int(book, "week", 0)}};
    Json roll = board_roll(5, 4, "die");
    roll["items"] = Json{{"dice", 1}};
    book["board"] = Json{{"dice", 0}, {"position", 9}, {"rolls", 4}, {"last_roll", roll}};
}

bool game_pictures(const std::filesystem::path& out, const std::filesystem::path& scratch,
                   const std::string& language, float height) {
    bool ok = true;
    Session session(scratch / "games", language, height, save_with_book(scratch, language, fill_games));
    session.main->_show_incentives("activities");
    ok &= session.shoot(out / "activities.png");
    session.main->_show_incentives("spin");
    ok &= session.shoot(out / "spin.png");
    ok &= session.press("GameRules_spin");
    ok &= session.shoot(out / "spin_rules.png", 0.5);
    ok &= session.press("CloseGameRules");
    session.main->_show_incentives("tactics");
    ok &= session.shoot(out / "tactics.png");
    ok &= session.press("GameRules_tactics");
    ok &= session.shoot(out / "tactics_rules.png", 0.5);
    ok &= session.press("CloseGameRules");
    session.main->_show_incentives("spin");
    session.seconds(0.5);
    ok &= session.press("ConfirmIncentiveSpinFive");
    ok &= session.shoot(out / "spin_turning.png", 0.3);
    // Five draws of 0.65 s with four pauses of 0.2 s, then the receipt unfolds.
    ok &= session.shoot(out / "play_receipt.png", 5 * 0.65 + 4 * 0.2 + 2.0);
    return ok;
}

// A copy of the content folder made of links, whose medals folder lacks the 3D models.
bool mirror_without_models(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove_all(to, error);
    const fs::path medals = fs::path("assets/incentives/medals");
    // Only the folders on the way to the medals are copied; everything else is linked whole.
    const auto mirror = [&](const auto& self, const fs::path& relative) -> bool {
        fs::create_directories(to / relative, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(from / relative, error)) {
            const fs::path inner = relative / entry.path().filename();
            const std::string text = inner.generic_string();
            if (entry.is_directory() && medals.generic_string().starts_with(text)) {
                if (!self(self, inner)) return false;
            } else if (!(relative == medals && entry.path().extension() == ".glb")) {
                fs::create_symlink(fs::absolute(entry.path()), to / inner, error);
                if (error) return false;
            }
        }
        return !error;
    };
    return mirror(mirror, {});
}

// A pilot some way into the campaign: six models met, medals reached on several tracks, this
// month's emblem waiting and last month's claimed, the collection box filled. The sightings and the
// medal records are made by the rules, as runs and the next opening would.
Json collection_save(const std::filesystem::path& scratch, const std::string& language) {
    Session maker(scratch / "maker", language, 640.0f, past_prologue());
    Json book = maker.services->profile->incentive_status();
    const auto seen = [](std::int64_t chapter, std::int64_t kills) {
        return Json{{"chapter", chapter}, {"kills", kills}, {"asset", ""}};
    };
    Merits::add_discoveries(book, Json{{"E01", seen(1, 420)},
                                       {"E02", seen(1, 260)},
                                       {"E03", seen(2, 95)},
                                       {"E05", seen(3, 41)},
                                       {"E15", seen(5, 12)},
                                       {"E10", seen(2, 30)}});
    book["counts"] = {{"regular", 3400}, {"elite", 45},        {"heavy", 12},
                      {"boss", 3},       {"weapon_W01", 3200}, {"weapon_W03", 420}};
    const std::int64_t month = json_int(book, "month", 0);
    const std::int64_t last = month % 100 == 1 ? month - 100 + 11 : month - 1;
    book["unclaimed_emblems"] = Json::array({month});
    book["emblems"] = Json::array({last});
    book["pending"]["collection"] = Json::array({80, 260, 12});
    const FlightData& data = maker.main->data();
    const std::int64_t highest = maker.services->profile->highest();
    Merits::refresh(book, past_prologue(), data, Progression::reward_cap(data, highest),
                    maker.clock.unix_seconds());
    // The first regular medal is claimed already.
    book["awards"]["medal:regular:0"]["direct_paid"] = true;
    book["awards"]["medal:regular:0"]["basis_stage"] = highest;
    book["awards"]["medal:regular:0"]["amount"] =
        Merits::medal_reward(Progression::reward_cap(data, highest), 0);
    Json save = past_prologue();
    save["incentives"] = book;
    return save;
}

// The collection pages: the catalogue and a model's detail, both medal tabs (the career one with
// its emblems), a medal's dialog with the flat medal, and the bag.
bool collection_pictures(const std::filesystem::path& out, const std::filesystem::path& scratch,
                         const std::string& language, float height) {
    bool ok = true;
    Session session(scratch / "collections", language, height, collection_save(scratch, language));
    session.main->_show_incentives("catalog");
    ok &= session.shoot(out / "catalog.png");
    ok &= session.press("CatalogStamp_E01");
    ok &= session.shoot(out / "catalog_detail.png");
    session.main->_show_incentives("medals");
    ok &= session.shoot(out / "medals_career.png");
    ok &= session.press("MedalStamp_regular_1");
    ok &= session.shoot(out / "medal_dialog_3d.png", 0.5);
    ok &= session.press("FlipMedal");
    ok &= session.shoot(out / "medal_dialog_back.png", 1.5);
    ok &= session.press("CloseMedalDetail");
    ok &= session.press("WeaponMedalsTab");
    ok &= session.shoot(out / "medals_weapons.png");
    session.main->_show_incentives("bag");
    ok &= session.shoot(out / "bag.png");
    // The same dialog where the medal's model cannot be read: the flat medal in its metal.
    const std::filesystem::path flat_content = scratch / "content_without_models";
    ok &= mirror_without_models(TOLVANE_CONTENT_DIR, flat_content);
    Session flat(scratch / "flat", language, height, collection_save(scratch, language), flat_content);
    flat.main->_show_incentives("medals");
    ok &= flat.press("MedalStamp_regular_1");
    ok &= flat.shoot(out / "medal_dialog_flat.png");
    return ok;
}

bool pictures(const std::filesystem::path& out, const std::string& language, float height) {
    const std::filesystem::path scratch = out / "scratch";
    bool ok = true;
    {
        Session session(scratch / "home", language, height, save_with_book(scratch, language, fill_boxes));
        session.main->show_home();
        ok &= session.shoot(out / "home.png", 0.85);
        session.main->_show_incentives("boxes");
        ok &= session.shoot(out / "boxes.png");
        // The weekly box: ready, then opening, then its receipt.
        ok &= session.press("IncentiveClaim_weekly");
        ok &= session.shoot(out / "chest_ready.png", 0.5);
        ok &= session.press("OpenRewardChest");
        ok &= session.shoot(out / "chest_opening.png", 1.1);
        // The opening runs out and "收下" sends the items to their counters; then a receipt of
        // five rows, shown at once without a claim, its cards unfolded.
        session.seconds(RewardChest::OPENING_SECONDS + 2.0);
        ok &= session.press("CloseRewardChest");
        session.seconds(2.0);
        if (session.main->reward_chest.lock()) {
            std::fprintf(stderr, "the weekly chest did not close\n");
            ok = false;
        }
        const Json receipt = {{"ok", true},
                              {"items", Json{{"training_xp", 420},
                                             {"coins", 1200},
                                             {"energy_gems", 45},
                                             {"fragments", 8},
                                             {"medkits", 1}}}};
        session.main->_show_reward_chest("补给箱", IncentiveView::chest_accent("weekly"), {}, {},
                                         session.main->incentive_view->resource_amounts, receipt);
        ok &= session.shoot(out / "chest_receipt.png", 2.0);
    }
    {
        Session session(scratch / "tasks", language, height, save_with_book(scratch, language, fill_tasks));
        session.main->_show_incentives("tasks");
        ok &= session.shoot(out / "tasks.png");
    }
    {
        Session session(scratch / "refused", language, height, save_with_book(scratch, language, fill_boxes));
        session.main->_show_incentives("boxes");
        session.seconds(0.5);
        session.user_data.set_fault_hook(
            [](FileStep step, std::string_view) { return step == FileStep::open; });
        ok &= session.press("IncentiveClaim_monthly");
        ok &= session.press("OpenRewardChest");
        ok &= session.shoot(out / "chest_refused.png");
    }
    ok &= game_pictures(out, scratch, language, height);
    {
        Session session(scratch / "pieces", language, height, past_prologue());
        ok &= pieces(session, out / "pieces.png");
    }
    ok &= collection_pictures(out, scratch, language, height);
    std::filesystem::remove_all(scratch);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR LANGUAGE [HEIGHT]", 2, 3); status != 0)
        return status;
    const std::filesystem::path out = argv[1];
    const std::string language = argv[2];
    const float height = argc > 3 ? std::stof(argv[3]) : 640.0f;
    std::filesystem::create_directories(out);
    const bool ok = pictures(out, language, height);
    SDL_Quit();
    return ok ? 0 : 1;
}
