#pragma once
// The main object: the app's root. It starts the app after the global services, owns the one
// flight object for the app's life, the UI layer with the menu background, the current page, the
// flight's HUD and the single overlay slot, and switches between the pages. Every page is laid
// out on the 360 x 640 design frame, never scaled up, grown taller on tall screens and kept inside
// the screen's safe area. It routes touch and key input during a flight, answers the back
// request page by page, reacts to the app being paused and resumed, and every frame moves the
// HUD's health bar onto the player's aircraft.
//
// Every screen builder receives the main object as `host` and builds with its kit (UiKit).
// Operations of pages that later screens build are members here with the least body, so the page
// system and the back table reach them already; they are marked where they are defined.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/space_starfield.h"
#include "flight/flight_records.h"
#include "flight/tick_input.h"
#include "platform/app.h"
#include "platform/font.h"
#include "platform/signal.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"
#include "services/ui_kit.h"
#include "services/ui_kit_host.h"
#include "shell/main_window.h"
#include "story/comic_catalog.h"

namespace tolvane {

struct ComicDesk;

class ArmorLights;
class ComicBackdrop;
class ComicView;
class Prologue;
class UpgradeReveal;
class ComicArchive;
class Flight;
class IncentiveView;
class PlatformPlugin;
class Services;

// The menu starfield's place on the menu background: the drawn starfield it holds animates per
// frame while the background shows and effects are not reduced.
class MenuStarfield final : public ui::Control {
  public:
    MenuStarfield();
    SpaceStarfield field;
    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  protected:
    void entered_tree() override;
    void exiting_tree() override;
    void size_changed() override;
};

class Main : public AppHandler, public UiKitHost, public UiKit, public std::enable_shared_from_this<Main> {
  public:
    static constexpr Vec2 SCREEN{360.0f, 640.0f};
    static constexpr float HOME_TOOLBAR_HEIGHT = 52.0f;
    static constexpr float HOME_WALLET_Y = 10.0f;
    static constexpr Rect2 BACKPACK_HEADER{304.0f, 19.0f, 38.0f, 52.0f};
    // The UI layer draws above the flight.
    static constexpr int UI_LAYER = 4;
    static constexpr std::array<std::string_view, 15> PAGES = {
        "error",    "home",       "chapters",      "briefing",        "workshop",
        "aircraft", "incentives", "story_archive", "settings",        "settings_language",
        "flight",   "pause",      "upgrade",       "prologue_prompt", "results"};
    // The texts of the error page.
    static constexpr std::string_view ERROR_TITLE = "战役数据载入失败";
    static constexpr std::string_view ERROR_HINT = "请重新安装完整版本";

    // Makes the main object and runs its start-up: fonts, the flight and its events, the sound and
    // diagnostics bindings, the UI layer, the layout and the first page.
    static std::shared_ptr<Main> create(Services& services, MainWindow& window);
    template <typename Derived, typename... Args>
    static std::shared_ptr<Derived> create_as(Services& services, MainWindow& window, Args&&... args) {
        auto made = std::shared_ptr<Derived>(new Derived(services, window, std::forward<Args>(args)...));
        made->start();
        return made;
    }
    ~Main() override;
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // ---- the app loop
    void step() override;
    void frame(double delta_seconds) override;
    void draw(Canvas& canvas) override;
    void input(const InputEvent& event) override;
    void notice(AppNotice notice) override;
    void resized(Vec2 design_size) override;

    // ---- what the services ask of the main object
    std::string page() const override { return page_; }
    std::shared_ptr<Flight> flight() const override { return flight_; }

    // ---- the kit
    ui::Label& _text(ui::Control& parent, std::string_view msg, const Rect2& dims, int px, Color color = TEXT,
                     ui::HAlign align = ui::HAlign::left, bool wrapped = false) override;
    ui::Button& _button(ui::Control& parent, std::string_view title, const Rect2& dims,
                        std::function<void()> action, bool primary = false, int px = 16) override;
    ui::Control& _panel(ui::Control& parent, const Rect2& dims, Color color = CARD, Color border = EDGE,
                        float radius = 8.0f) override;
    ui::ColorRect& _rect(ui::Control& parent, const Rect2& dims, Color color, bool stop = false) override;
    ui::PanelStyle _skin(Color color, Color border, float curve = 12.0f, float width = 1.0f) const override;
    ui::Control& _icon(ui::Control& parent, std::string_view asset, const Rect2& dims,
                       Color color = Color::white(), TextureRef artwork = nullptr) override;
    void _font(ui::Control& control, int px, Color color) override;
    void _fit_localized_text(ui::Control& control, std::string_view content, float width, int px,
                             std::string_view source = "") override;
    void _use_compact_copy(ui::Control& control, std::string_view full, std::string_view short_text) override;
    void _button_focus_feedback(ui::Button& button) override;
    void _tag(ui::Control& parent, std::string_view title, const Rect2& dims, Color color = ACCENT) override;
    void _top(ui::Control& base, std::string_view title, std::string_view kicker,
              std::function<void()> back = {}, float title_width = 260.0f) override;
    void _wallet(ui::Control& base, float y, float gem_width = 76.0f, bool show_fragments = false) override;
    ui::VBoxContainer& _scroller(ui::Control& base, float y, float height, bool pinned_bar = false,
                                 float width = 320.0f, float left = 20.0f) override;
    ui::Control& _list_row(ui::Control& list, float h) override;
    void _station_armor(ui::Control& parent) override;
    void _backdrop(std::string_view id = "M01") override;
    void _show_reward_chest(std::string_view title, Color accent, std::function<Json()> claim,
                            std::function<void(const Json&)> after_close,
                            const ResourceLabels& resource_amounts = {},
                            const Json& receipt = Json()) override;
    const FlightData& data() const override;
    TextureRef packaged_image(std::string_view path) override;

    // ---- the page system
    ui::Control& _new_screen(std::string_view page_name);
    ui::Control& _root(ui::Control& parent);
    void _layout_frame(ui::Control* frame);
    ui::Control& _band(ui::Control& frame, float v);
    void _dispose(ui::Control* control);
    ui::Control& _overlay(Color shade = Color(0.025f, 0.058f, 0.092f, 0.86f), bool decorate = true);
    void _close_overlay();
    void _back();
    bool _hits_button(const ui::Control* button, Vec2 screen_point) const;
    void _show_error();
    std::string _continue_id() const;
    void _update_layout();

    // ---- operations of later pages (least bodies until their screens are built)
    // The home page.
    virtual void show_home();
    virtual void _show_chapters(int page_number = -1);
    virtual void _show_workshop();
    // Opens the training page with its list at `scroll_offset`.
    virtual void _show_aircraft(float scroll_offset = 0.0f);
    virtual void _return_to_workshop();
    // With `reveal_update` the about entry scrolls into view a frame later.
    virtual void _show_settings(bool reveal_update = false);
    // With `failed` the page is headed by the notice of a failed change.
    virtual void _show_language_settings(bool failed = false);
    virtual void _show_story_archive();
    virtual void _show_incentives(std::string_view route);
    virtual void _open_pause();
    virtual void _resume_flight();
    virtual void _start_prologue(bool replay);
    // The results shown again after a settlement that failed to save: settles again, silently.
    virtual void _show_results_again();
    // The flight's events.
    virtual void _refresh_hud(const TelemetrySnapshot& snapshot);
    virtual void _show_choices(const std::vector<std::string>& offer);
    virtual void _show_result(const RunResult& result);
    virtual void _show_prologue_message(const std::string& kind);
    virtual void _save_prologue_checkpoint(std::int64_t wave_index);
    virtual void _show_boss_story(const std::string& chapter, std::int64_t wave);
    virtual void _clear_story();
    // Settings: the diagnostic status line and the update checks.
    virtual void _diagnostic_status_changed(const std::string& status);
    virtual void _check_daily_android_update();
    virtual void _maybe_show_update_notice();
    // A report of the update plug-in: its state, download percent, offered version and size,
    // the offer's key and whether it asks for the notice.
    virtual void _update_status_changed(const std::string& state, std::int64_t percent,
                                        const std::string& version, std::int64_t bytes,
                                        const std::string& offer_key, bool notify);

    // Upgrade cards: the overlay of an offer, its reveal, the picks and the rerolls.
    // The card ids of the prologue's guided offer shown beside the offered one, locked.
    std::vector<std::string> _guided_locked_cards() const;
    // The action of a card button.
    void _select_upgrade_card(const std::string& id);
    // Folds the overlay and commits the card after the fold.
    void _accept_card(const std::string& id);
    // Card buttons usable only when enabled and still on offer; the reroll only with rerolls left.
    void _set_upgrade_interactive(bool enabled);
    // The reroll button's action.
    void _refresh_upgrade_cards();
    // The tier's edge and the lightning rim or recommendation sweep of a card button.
    void _highlight_upgrade(ui::Button& button, std::int64_t tier, bool advance, bool recommended);
    // The text of a card (the frost advance reads its numbers from the game data).
    std::string _card_description(const std::string& id, const CardDetails& details, bool guided) const;
    UpgradeReveal* _current_reveal() const;

    // Story over flights: comics before, during and after a flight, and the prologue's hand-off.
    // The backdrop behind a control (the HUD frame or the story archive), kept in `comic_backdrop`.
    void _open_story_world(ui::Control& behind);
    // What the comic screens need of the game: its content, diagnostics, font and texts.
    ComicDesk _comic_desk() const;
    void _show_opening_story(const StoryFrames& frames, bool offer_upgrade);
    void _play_story(const StoryFrames& frames, const std::string& context, std::function<void()> finished,
                     const std::string& scene_kind = "", std::int64_t wave = 0);
    void _show_story_controls(bool shown);
    // Moves the aircraft's drawing offset from one height to another; kept in `story_motion`.
    std::shared_ptr<ui::Tween> _move_story_aircraft(double from, double to);
    // The settle-first victory path of a won chapter with a victory comic: settles, flies the
    // aircraft off, plays the comic over the globe and then shows the results with that award.
    // False (nothing done) when the result has no victory comic to play.
    bool _show_victory_story(const RunResult& result);
    void _present_prologue_message(const std::string& kind);
    void _confirm_prologue();
    void _finish_prologue();
    void _exit_prologue_replay();
    // The flight's prologue, when it flies one.
    Prologue* _flight_prologue() const;
    std::shared_ptr<ui::Tween> story_motion;
    bool prologue_replay = false;

    // ---- fields other Parts and subsystems read
    Services& services;
    ui::UiTree tree;
    ui::Control* ui_layer = nullptr;
    ui::ColorRect* menu_bg = nullptr;
    ui::TextureRect* menu_art = nullptr;
    MenuStarfield* menu_stars = nullptr;
    ArmorLights* menu_lights = nullptr;
    std::weak_ptr<ui::Control> current;
    std::weak_ptr<ui::Control> flight_hud;
    std::weak_ptr<ui::Control> overlay_page;
    std::weak_ptr<ui::Control> overlay_shade;
    Rect2 visible_bounds{0.0f, 0.0f, 360.0f, 640.0f};
    Rect2 safe_bounds{0.0f, 0.0f, 360.0f, 640.0f};
    double interface_scale = 1.0;
    std::shared_ptr<Font> font_bold;
    ComicCatalog story_catalog;

    // Fields of the sortie, story, incentive and settings screens that the page system resets.
    bool story_busy = false;
    std::weak_ptr<ui::Control> curtain;
    std::weak_ptr<ui::Control> comic_view;
    std::weak_ptr<ui::Control> comic_backdrop;
    std::weak_ptr<ui::Control> reward_chest;
    std::weak_ptr<ui::Control> backpack_entry;
    std::weak_ptr<ui::Control> prologue_dialog;
    std::weak_ptr<ui::Control> upgrade_reveal;
    std::weak_ptr<ui::Control> drag_guide;
    bool upgrade_transition = false;
    std::string selected_upgrade;
    std::map<std::string, std::weak_ptr<ui::Control>> upgrade_buttons;
    std::weak_ptr<ui::Control> upgrade_refresh;
    std::unique_ptr<ComicArchive> story_archive;
    std::unique_ptr<IncentiveView> incentive_view;
    std::function<void()> briefing_return;
    bool aircraft_workshop_return = false;
    std::optional<RunResult> last_result;
    // The HUD's buttons and health bar, built by the sortie screens.
    std::weak_ptr<ui::Control> hud_pause;
    std::weak_ptr<ui::Control> hud_blink;
    std::weak_ptr<ui::Control> hud_pulse;
    std::weak_ptr<ui::Control> hud_health_track;
    std::weak_ptr<ui::Control> hud_health_fill;
    std::weak_ptr<ui::Control> hud_health_value;
    std::weak_ptr<ui::Control> hud_medkit;
    // The diagnostic export of the settings page.
    std::weak_ptr<ui::Control> diagnostic_title;
    std::weak_ptr<ui::Control> diagnostic_status;
    int diagnostic_taps = 0;
    // The update plug-in, when the platform offers it.
    PlatformPlugin* android_updates = nullptr;
    bool update_notice_pending = false;
    bool update_foreground = true;

    // Sortie: launch, HUD and pause
    // Starts a sortie of the chapter: the incentive day, a new receipt and seed, the HUD, the
    // flight and its sound. A chapter without a record launches nothing.
    void _launch(std::string_view chapter_id);
    // The flight's input for the next tick: the window's held arrows and WASD, and whether the
    // host steers with the mouse.
    TickInput _tick_input();
    // Builds the HUD on a new frame of the UI layer; called after the page switch to `flight`.
    void _build_hud();
    // A HUD button with an icon before its caption; it takes no keyboard focus.
    ui::Button& _ability_button(ui::Control& parent, std::string_view caption, std::string_view icon_id,
                                float x, std::function<void()> action);
    std::string selected = "S01";
    std::string run_id;
    std::weak_ptr<ui::Control> hud_wave;
    std::weak_ptr<ui::Control> hud_progress;
    std::weak_ptr<ui::Control> hud_score;
    std::weak_ptr<ui::Control> hud_boss;
    std::weak_ptr<ui::Control> hud_boss_label;
    std::weak_ptr<ui::Control> hud_boss_bar;
    std::weak_ptr<ui::Control> hud_speed;
    std::weak_ptr<ui::Control> hud_charge;
    std::weak_ptr<ui::Control> hud_blink_charge;
    std::string hangar_notice;
    bool hangar_failed = false;
    // The full width of the ability buttons' charge bars and of the boss bar.
    static constexpr float CHARGE_WIDTH = 138.0f;
    static constexpr float BOSS_BAR_WIDTH = 212.0f;

    // Results
    // Launches a chapter from the results' next, replay and retry buttons; after a victory comic
    // behind a black curtain.
    void _launch_from_results(std::string_view chapter_id);
    // Whether the profile refuses this result for good, so that no retry of the save can ever
    // pay it: no receipt, no chapter record, or a chapter beyond the one the player may fly.
    bool _settlement_refused(const RunResult& result) const;
    std::shared_ptr<ui::Tween> curtain_motion;
    // Enters an overlay state over the flight page (no new page frame).
    void _set_page(std::string_view overlay_state) { page_ = std::string(overlay_state); }

    // Home page
    // The bag button of the current page (the home's or an incentive header's).
    ui::Button& _inventory_button(ui::Control& parent, const Rect2& area, std::function<void()> action,
                                  std::int64_t amount, std::string_view id = "IncentiveInventory");
    ui::Label& _header_counter(ui::Control& parent, std::string_view title, Color tint);
    void _set_header_amount(ui::Label& label, std::int64_t amount);
    void _set_inventory_amount(ui::Control& button, std::int64_t amount);
    void _inventory_arrival(ui::Control& button, std::int64_t amount, std::int64_t delta);
    void _home_notice_dot(ui::Control& button, std::string_view description,
                          Color tint = Color::rgba8(0xFF, 0x47, 0x5D),
                          Color edge = Color::rgba8(0x35, 0x16, 0x22));
    void _home_settings(ui::Control& parent);
    void _home_incentive_entries(ui::Control& hero);
    void _home_story_entry(ui::Control& hero, const Rect2& area);
    Rect2 _home_entry_rect(int index) const;
    void _center_home_shortcut(ui::Control& button, ui::Control& icon, ui::Control& caption,
                               Vec2 icon_size = {44.0f, 32.0f});
    ui::Control& _home_action_content(ui::Control& button, float gap);
    void _home_nav_button(ui::Control& parent, std::string_view title, std::string_view glyph,
                          const Rect2& area, std::function<void()> action);
    // The compact label of a source, else the translated fallback.
    std::string _compact_or(std::string_view compact_source, std::string_view fallback) const;
    // Hangar and settings
    // The training page's list, read to keep its offset across a rebuild.
    std::weak_ptr<ui::Control> aircraft_scroll;
    // Applies a language choice ("auto" or a language code).
    void _select_language(const std::string& choice);
    // One volume row of the sound entry; `kind` is "music" or "sfx", `value` 0 to 1.
    void _audio_volume_row(ui::Control& base, std::string_view title, std::string_view kind, double value,
                           float y);
    // Counts one tap on the application's name; the seventh quick one exports the report.
    void _tap_diagnostic_title();
    // The update button's action: a download of the offer in the states that have one, else a check.
    void _check_android_update();
    void _accept_update_notice(const std::string& offer_key);
    void _refresh_update_button();
    // The update button's caption (a source text), whether it may be pressed and whether its
    // bar shows, in a state at a percent.
    struct UpdateButtonLook {
        std::string caption;
        bool enabled = true;
        bool bar = false;
        bool downloads = false;
    };
    static UpdateButtonLook _update_button_look(std::string_view state, std::int64_t percent);
    // A size in megabytes at one decimal, a trailing ".0" dropped.
    static std::string _update_megabytes(std::int64_t bytes);
    std::string update_state;
    std::int64_t update_percent = 0;
    std::string update_version;
    std::int64_t update_bytes = 0;
    std::string update_offer_key;
    std::weak_ptr<ui::Control> update_button;
    std::weak_ptr<ui::Control> update_progress;
    std::int64_t diagnostic_tap_time = 0;

    // Chapters and briefing
    // Builds the briefing of a chapter; `back` runs on the header's back button and the back
    // request.
    virtual void _show_briefing(std::string_view chapter_id, std::function<void()> back);
    // The chapter focused on the chapters page ("S%02d"); empty at start, kept between showings.
    std::string chapter_focus;
    static constexpr int CHAPTERS_PER_PAGE = 12;
    static constexpr int CHAPTER_ROW_GAP = 8;
    static constexpr int CHAPTER_NOMINAL_ROW = 72;
    static constexpr int CHAPTER_FOCUS_EXTRA = 18;
    // How the chapter list fills its height with whole rows: the rows in view, their height and
    // the list's height once shortened to fit them exactly.
    struct ChapterRows {
        int visible = 1;
        int row_height = 0;
        int list_height = 0;
    };
    static ChapterRows _chapter_rows(float list_height, bool viewable);
    // Where portrait i of a briefing's enemy roster of `count` stands: up to eight at a 36-unit
    // pitch, more squeezed into the same 266-unit span.
    static float _roster_x(int index, int count);
    // The enemies a chapter can send, besides its boss: pool enemies, event enemies and the
    // guided roster, distinct and sorted as text.
    std::vector<std::string> _chapter_roster(std::string_view chapter_id) const;
    // The medkit toggle's caption and whether it may be pressed.
    struct MedkitToggle {
        std::string caption;
        bool enabled = true;
    };
    MedkitToggle _medkit_toggle(std::int64_t medkits, bool carrying) const;
    // The briefing's class of a chapter's boss, and the pattern of its encounter line.
    static const char* _boss_class(bool ultimate, std::string_view boss_tier);
    static const char* _encounter_pattern(std::string_view boss_tier);

    // Workshop
    // Opens or rebuilds the workshop: the tab (a key of Workshop::TABS, or empty for the open one),
    // the list offset to use (-1 keeps the saved one), a notice line, whether an operation changed
    // the loadout, and whether the readings count up when arriving from another page. The
    // overload without arguments is the home's "整备".
    virtual void _show_workshop(std::string_view tab, int scroll_y = -1, std::string_view notice = "",
                                bool changed = false, bool animate_entry = true);
    // The scroll position at which the tab list begins just under the compact header; 0 when
    // there is no tab list.
    int _workshop_list_target() const;
    // After a build: waits two frames, then scrolls to the list (or the top) unless a newer page
    // frame came meanwhile.
    void _workshop_restore(bool open_list, bool animate);
    void _workshop_scroll_to(double value, bool animate = true);
    void _workshop_scroll_changed(double ignored = 0.0);
    // The pull-down on the open list that returns to the overview.
    void _workshop_gesture(ui::UiEvent& event);
    // The workshop's list scroll position now; 0 when there is no workshop list.
    double _workshop_scroll_position() const;
    std::string workshop_tab = "weapon";
    std::map<std::string, int> workshop_scrolls;
    std::int64_t workshop_power = -1;
    bool workshop_list_open = false;
    std::weak_ptr<ui::Control> workshop_scroll;
    std::weak_ptr<ui::Control> workshop_category;
    std::weak_ptr<ui::Control> workshop_compact;
    std::shared_ptr<ui::Tween> workshop_tween;
    double workshop_drag_start = 0.0;
    double workshop_drag_delta = 0.0;

  protected:
    Main(Services& services, MainWindow& window);
    void start();

  private:
    void _input_hook(ui::UiEvent& event);
    void _guided_drag_input(ui::UiEvent& event);
    void _unhandled_input(ui::UiEvent& event);
    void _follow_health_bar();
    void _show_page_background(bool shown);
    std::string _translated(std::string_view source) const;
    bool _is_source_language() const;

    MainWindow& window_;
    std::shared_ptr<Flight> flight_;
    std::string page_;
    // Undoes the connections this object made on the flight and the services.
    std::vector<std::function<void()>> disconnects_;

    // Sortie: launch, HUD and pause
    // The flight's last picture, painted again only when the flight changed, and the control
    // under the UI layer that shows it on the flight page and its overlays.
    class FlightView;
    FlightView* flight_view_ = nullptr;
};

}  // namespace tolvane
