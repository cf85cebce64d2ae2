#pragma once
// The incentives screen: the one page of the main object on which the player sees and uses the
// incentive book (boxes and check-in, the task wall, the weekly games, the wheel, the dice board,
// the catalogue, the medals and the bag). The main object makes one on first use, with itself as
// host, and keeps it until the app ends.
//
// Every render rebuilds the whole page from a fresh read-only snapshot of the book. The screen
// never changes the book itself: every change is an incentive action sent to the profile, and
// claims are shown and committed in the reward chest. The frame shared by every page (routes,
// history, scroll memory, the resource header, the notice line and the day refresh) lives here,
// with the boxes page and the task wall; the other pages are built by their own files.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "incentives/merits.h"
#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/texture.h"
#include "services/ui_kit.h"

namespace tolvane {

class EnergyWheel;
class FlightBoard;
class GameLocale;
class Main;
namespace ui {
class Button;
class Control;
class VBoxContainer;
}  // namespace ui

class IncentiveView {
  public:
    // Route -> page title; the catalogue detail borrows the catalogue's.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> PAGE_TITLES = {{
        {"boxes", "时光宝箱"},
        {"tasks", "任务墙"},
        {"activities", "每周玩法"},
        {"spin", "能量转盘"},
        {"tactics", "飞鹰战棋"},
        {"catalog", "图鉴"},
        {"medals", "勋章"},
        {"bag", "背包"},
    }};
    // The colour handed to the reward chest for each kind of claim.
    static constexpr std::array<std::pair<std::string_view, Color>, 9> CHEST_ACCENTS = {{
        {"daily", Color::rgba8(0x72, 0xDD, 0xE3)},
        {"checkin", Color::rgba8(0x79, 0xD6, 0xAB)},
        {"weekly", Color::rgba8(0xB0, 0xAC, 0xF9)},
        {"monthly", Color::rgba8(0xF6, 0xB9, 0x57)},
        {"tasks", Color::rgba8(0x82, 0xB9, 0xF1)},
        {"spin", Color::rgba8(0xFF, 0xA4, 0x7E)},
        {"tactics", Color::rgba8(0x8E, 0xD8, 0xFF)},
        {"collection", Color::rgba8(0x79, 0xDC, 0xC2)},
        {"medal", Color::rgba8(0xFF, 0xD1, 0x74)},
    }};
    // The art of each box row.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> CHEST_ART = {{
        {"daily", "box_daily_sortie"},
        {"weekly", "box_weekly"},
        {"monthly", "box_monthly"},
        {"collection", "box_intel"},
    }};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> TASK_PERIOD_TITLES = {{
        {"daily", "每日任务"},
        {"weekly", "每周任务"},
        {"monthly", "每月任务"},
    }};
    // The colours of the task cards: the sign-ins, the tasks that pay wheel tickets, the others.
    static constexpr Color CHECKIN_TINT = Color::rgba8(0x7E, 0xDB, 0xB9);
    static constexpr Color SPIN_TASK_TINT = Color::rgba8(0xFF, 0xC5, 0x78);
    static constexpr Color DIE_TINT = Color::rgba8(0x8E, 0xD8, 0xFF);
    // The captions of the catalogue's group tabs, in the order of its groups.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> GROUP_TABS = {{
        {"regular", "常规"},
        {"elite", "精英"},
        {"heavy", "重装"},
        {"ground", "地面"},
        {"boss", "首领"},
    }};
    // Bronze, silver and gold medals: their names and their colours.
    static constexpr std::array<std::string_view, 3> TIER_NAMES = {"铜章", "银章", "金章"};
    static constexpr std::array<Color, 3> TIER_COLORS = {
        Color::rgba8(0xE1, 0xA1, 0x7A), Color::rgba8(0xB0, 0xCB, 0xED), Color::rgba8(0xFF, 0xD1, 0x74)};
    static constexpr std::string_view WRITE_FAILED = "存档暂不可写，请重试";
    // The list starts under the heading's rule, lower by the notice line when one shows.
    static constexpr float LIST_TOP = 98.0f;
    static constexpr float NOTICE_HEIGHT = 20.0f;
    static constexpr float LIST_BOTTOM = 625.0f;

    // The title of a route's page; the catalogue's for its detail, the default route's for an
    // unknown one.
    static std::string_view page_title(std::string_view route);
    static Color chest_accent(std::string_view kind);
    // Whether the route's home entry has something to collect in the snapshot.
    static bool home_ready(const IncentiveBook& book, std::string_view route,
                           std::int64_t completed_stage = 0, const FlightData* data = nullptr);
    // A task is ready and not claimed.
    static bool _unclaimed_task(const Json& task);
    // A claim of the box would pay something now.
    static bool _chest_ready(const IncentiveBook& book, std::string_view key);
    // The tasks of the game kind (`spin` or `tactics`), with those paying both, in the rules' order.
    static Json _game_task_entries(const IncentiveBook& book, std::string_view kind);

    explicit IncentiveView(Main& host) : host_(host) {}

    // Shows the screen at a route; the back action runs when the player goes back from the first
    // page. Resets the route, history, play result, notice and scroll memory.
    void open(std::string_view route, std::function<void()> back_action = {});
    // One step back: the chest, else an overlay, else the previous route or the back action.
    void back();

    // For the pages: forward navigation, a rebuild of the page, the scroll memory.
    void _route(std::string_view destination);
    void _render();
    void _save_scroll();
    // Performs an incentive action; the chest title serves `claim` only.
    void _action(std::string_view action, const Json& arguments = Json::object(),
                 std::string_view chest_title = "");
    ui::Button& _button(ui::Control& parent, std::string_view caption, const Rect2& dims,
                        std::function<void()> action, bool primary = false, int px = 16);
    ui::Control& _icon(ui::Control& parent, std::string_view image, const Rect2& dims);
    ui::Control& _heading(std::string_view title, std::string_view line = "");
    std::string _resources(const std::array<std::int64_t, 3>& amounts) const;
    ui::Control& _reward_row(std::string_view key, std::string_view title, std::string_view detail,
                             std::int64_t extras);
    void _task_card(const Json& task, bool guided);
    void _task_sections(const Json& tasks, const Json& guidance = Json());
    void _start_game_task(std::string_view key);

    // The collections: navigation between the catalogue's groups, the medal tabs and one model.
    void _choose_group(std::string_view group_id);
    void _select_medal_tab(bool weapons);
    void _inspect(std::string_view model);
    // What a direct reward would pay now against the highest cleared chapter.
    std::optional<Merits::AwardOffer> _direct_offer(std::string_view award_id) const;
    // A perforated stamp button of the collections; the pointer lights an enabled one.
    ui::Button& _stamp(ui::Control& parent, const Rect2& dims, Color color, bool unlocked, bool enabled,
                       std::function<void()> action);
    // The gold claim button of a medal or the monthly emblems.
    ui::Button& _medal_claim(ui::Control& parent, std::string_view caption, const Rect2& dims,
                             std::function<void()> action);
    // The button of a series record of the catalogue.
    ui::Button& _record_button(ui::Control& parent, std::string_view award_id, const Rect2& dims,
                               std::string_view title, int px);
    std::string _record_status(std::string_view award_id, std::string_view title) const;
    // The dialog of one medal: its preview, progress, status, earned time and reward.
    void _show_medal_detail(std::string_view stem, std::string_view title, std::string_view progress,
                            std::string_view status, std::int64_t earned_at, std::string_view reward = "");
    ui::Control& _catalog_portrait(ui::Control& parent, std::string_view model, const Json& sighting,
                                   const Rect2& dims);

    // What the screen holds, read by its pages and tests.
    const std::string& route() const { return route_; }
    const std::vector<std::string>& history() const { return history_; }
    const std::string& notice() const { return notice_; }
    bool failed() const { return failed_; }
    const IncentiveBook& book() const { return book_; }
    ui::VBoxContainer* list() const;
    const std::map<std::string, float>& offsets() const { return offsets_; }
    const Json& play_result() const { return play_result_; }
    // The scroll key of the page on screen.
    std::string scroll_key() const;

    // ---- The weekly games' pages: the activities, the wheel and the board
    // The play texts: "%s +%d" per rewarded key in the labels' order, joined by " · "; the
    // compact form uses the labels' short forms.
    static std::string _play_reward_text(const GameLocale& locale, const Json& items, bool compact = false);
    // The outcome of one wheel draw: the retry's line, else the slot's label and its prize.
    static std::string _spin_result(const GameLocale& locale, const Json& outcome);
    // A chance in percent with one decimal, halves away from zero, a trailing ".0" dropped.
    static std::string _chance_text(double percent);
    // The task the page points to: only with no stock and no play pending; the first ready one,
    // else the first that is not a sign-in, else none.
    static Json _game_task_to_guide(const IncentiveBook& book, std::string_view kind, bool pending,
                                    const GameLocale* locale = nullptr);
    // The end of a play's animation: the receipt chest, or a render when it paid nothing.
    void _play_landed(std::string_view kind);
    // The rules dialog of the page's game.
    void _show_game_rules(std::string_view kind);

    // Kept between openings for the catalogue and medal pages.
    std::string group = "regular";
    bool show_weapon_medals = false;
    std::string inspected;
    // The row of the task card a wheel or board page points to, or -1.
    int guided_task_row = -1;
    ResourceLabels resource_amounts;
    std::vector<std::weak_ptr<ui::Control>> reward_targets;

  private:
    void _show_route(std::string_view destination);
    void _reward_header();
    void _open_claim(std::string_view action, const Json& arguments, std::string_view chest_title);
    void _claim_closed(const Json& result);
    void _boxes();
    void _task_wall();
    void _day_refresh();
    void _set_notice(std::string_view text, bool failure);
    // The pages of the weekly games: the entries of both games, the wheel and the board.
    void _activities();
    void _spin();
    void _board();
    // The pages of the collections: the catalogue, one catalogued model, the medals and the bag;
    // the medal tabs above the list return how much lower the list starts.
    void _catalog();
    void _catalog_detail();
    void _medals();
    void _bag();
    float _medal_tabs(ui::Control& frame, float top);
    // `sighting` is the book's record of the model (null when it is not known).
    void _catalog_stamp(ui::Control& row, std::string_view model, const Json& sighting, int column);
    void _medal_stamp(ui::Control& row, const Merits::Track& track, std::size_t tier, std::int64_t cap,
                      std::int64_t count);
    void _monthly_medals();
    // The flat picture of a medal stem with its thumbnail finish, decoded and finished once.
    TextureRef _medal_picture(const std::string& stem);

    // Pieces of the weekly games' pages.
    void _activity_row(std::string_view kind);
    void _play_controls(ui::Control& row, float top, std::string_view action, std::int64_t stock,
                        std::int64_t revision = -1);
    void _game_task_link(ui::Control& row, const Rect2& rect, const Json& guidance, std::string_view kind);
    void _jump_to_game_tasks();
    ui::Button& _game_rules_button(ui::Control& row, const Rect2& rect, std::string_view kind);
    void _spin_rule_rows(ui::Control& panel);
    void _board_rule_rows(ui::Control& panel);
    void _game_tasks(std::string_view kind, const Json& guidance);
    void _animate_wheel(EnergyWheel& wheel, const Json& draws, std::int64_t tickets);
    void _animate_board(FlightBoard& board, const Json& rolls, std::int64_t dice);

    Main& host_;
    std::function<void()> previous_;
    std::string route_;
    std::vector<std::string> history_;
    std::string notice_;
    bool failed_ = false;
    std::weak_ptr<ui::Control> list_;
    std::weak_ptr<ui::Control> page_;
    IncentiveBook book_ = Json::object();
    Json play_result_;
    std::map<std::string, float> offsets_;
    // A drawing cache: the finished flat medal pictures by stem (every medal page shows dozens).
    std::map<std::string, TextureRef> medal_pictures_;
    // The control that had the focus when the medal dialog opened.
    std::weak_ptr<ui::Control> medal_focus_;
};

}  // namespace tolvane
