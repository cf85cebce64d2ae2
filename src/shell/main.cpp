#include "shell/main.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/flight_diagnostics.h"
#include "flight/flight.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "platform/canvas.h"
#include "platform/canvas_picture.h"
#include "platform/host.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/services.h"
#include "shell/armor_lights.h"
#include "shell/armor_surface.h"
#include "shell/flight_sound.h"
#include "shell/home_aircraft.h"
#include "shell/mechanical_ui.h"
#include "story/comic_archive.h"
#include "story/comic_backdrop.h"
#include "story/comic_view.h"
#include "story/prologue.h"
#include "story/prologue_view.h"

namespace tolvane {

namespace {

enum class TouchEmulation { off, on, unchanged };

// What the page switch sets for each page: touch emulation from the mouse on desktop hosts, the
// menu background and the entry slide.
struct PageRules {
    std::string_view name;
    TouchEmulation touch;
    bool menu_background;
    bool entry_slide;
};

constexpr std::array<PageRules, 15> PAGE_RULES = {{
    {"error", TouchEmulation::off, true, false},
    {"home", TouchEmulation::off, true, true},
    {"chapters", TouchEmulation::on, true, true},
    {"briefing", TouchEmulation::on, true, false},
    {"workshop", TouchEmulation::on, true, true},
    {"aircraft", TouchEmulation::on, true, true},
    {"incentives", TouchEmulation::on, true, true},
    {"story_archive", TouchEmulation::on, false, false},
    {"settings", TouchEmulation::on, true, true},
    {"settings_language", TouchEmulation::on, true, true},
    {"flight", TouchEmulation::off, false, false},
    {"pause", TouchEmulation::unchanged, false, false},
    {"upgrade", TouchEmulation::unchanged, false, false},
    {"prologue_prompt", TouchEmulation::unchanged, false, false},
    {"results", TouchEmulation::unchanged, false, false},
}};

const PageRules* rules_of(std::string_view page) {
    for (const PageRules& rules : PAGE_RULES)
        if (rules.name == page) return &rules;
    return nullptr;
}

bool is_touch_press(const InputEvent& in) {
    return in.kind == InputKind::touch_down;
}

bool is_left_press(const InputEvent& in) {
    return in.kind == InputKind::mouse_down && in.button == MouseButton::left;
}

}  // namespace

MenuStarfield::MenuStarfield() {
    set_name("MenuStarfield");
    mouse_filter = ui::MouseFilter::ignore;
}

void MenuStarfield::entered_tree() {
    field.set_size(size());
    field.enter_screen();
}

void MenuStarfield::exiting_tree() {
    field.leave_screen();
}

void MenuStarfield::size_changed() {
    field.set_size(size());
}

void MenuStarfield::process(double delta_seconds) {
    field.visible = is_visible_in_tree();
    field.frame(delta_seconds);
    queue_redraw();
}

void MenuStarfield::draw(Canvas& canvas) {
    field.visible = is_visible_in_tree();
    field.draw(canvas);
}

// The flight under the UI layer: its last picture, shown on every frame of the flight page and
// its overlays until the flight changes and is painted again.
class Main::FlightView final : public ui::Control {
  public:
    FlightView() {
        set_name("FlightView");
        mouse_filter = ui::MouseFilter::ignore;
    }
    void paint(const Flight& flight) {
        picture.clear();
        flight.redraw(picture);
    }
    void draw(Canvas& canvas) override { picture.replay(canvas); }
    PictureCanvas picture;
};

std::shared_ptr<Main> Main::create(Services& services, MainWindow& window) {
    auto made = std::shared_ptr<Main>(new Main(services, window));
    made->start();
    return made;
}

Main::Main(Services& services_in, MainWindow& window)
    : services(services_in),
      tree(window.visible_rect().size),
      story_catalog(services_in.platform.content, services_in.flight_data.get(), services_in.locale.get(),
                    services_in.profile.get()),
      window_(window) {}

Main::~Main() {
    // The flight may outlive this object in another holder's hands; the services do.
    for (const auto& drop : disconnects_) drop();
    tree.tweens().kill_all();
}

void Main::start() {
    // 1. The bold face: the UI font with its fallbacks, emboldened.
    if (const auto& face = services.flight_data->ui_font()) font_bold = face->bold_variant(0.45f);
    tree.set_tooltip_font(services.flight_data->ui_font());

    // 2. The one flight, reused for every run and the prologue.
    const PlatformContext& platform = services.platform;
    flight_ = std::make_shared<Flight>(*services.flight_data, *services.hull_poses, platform.host,
                                       platform.content, platform.log);
    flight_->use_profile(services.profile.get());
    flight_->use_locale(services.locale.get());
    flight_->set_input(_tick_input());
    flight_->use_prologue_maker(Prologue::maker());

    // 3. Its seven events.
    const std::weak_ptr<Flight> flown = flight_;
    auto keep = [this, flown](auto& signal, Connection id) {
        disconnects_.push_back([flown, &signal, id] {
            if (flown.lock()) signal.disconnect(id);
        });
    };
    keep(flight_->telemetry,
         flight_->telemetry.connect([this](const TelemetrySnapshot& snapshot) { _refresh_hud(snapshot); }));
    keep(flight_->upgrade_offered,
         flight_->upgrade_offered.connect(
             [this](const std::vector<std::string>& offer) { _show_choices(offer); }));
    keep(flight_->finished,
         flight_->finished.connect([this](const RunResult& result) { _show_result(result); }));
    keep(flight_->prologue_message, flight_->prologue_message.connect(
                                        [this](const std::string& kind) { _show_prologue_message(kind); }));
    keep(flight_->prologue_checkpoint, flight_->prologue_checkpoint.connect(
                                           [this](std::int64_t wave) { _save_prologue_checkpoint(wave); }));
    keep(flight_->story_boss_entered,
         flight_->story_boss_entered.connect(
             [this](const std::string& chapter, std::int64_t wave) { _show_boss_story(chapter, wave); }));

    // The handset feels the hits the flight asks it to.
    keep(flight_->haptic_requested,
         flight_->haptic_requested.connect([&host = platform.host](std::int64_t ms, double strength) {
             host.vibrate(static_cast<int>(ms), strength);
         }));

    // 4. The sound director hears the flight's cues.
    FlightSound::bind(*services.audio, flight_);

    // The flight draws below the UI layer.
    flight_view_ = &tree.root().add<FlightView>();
    flight_view_->set_visible(false);

    // 5. The UI layer and the menu background: ink with the station armour.
    ui_layer = &tree.layer(UI_LAYER);
    menu_bg = &ui_layer->add<ui::ColorRect>(INK);
    menu_bg->set_name("MenuBackground");
    menu_bg->mouse_filter = ui::MouseFilter::ignore;
    menu_art = &menu_bg->add<ui::TextureRect>();
    menu_art->set_name("MenuArt");
    menu_art->mouse_filter = ui::MouseFilter::ignore;
    menu_art->set_stretch(ui::TextureRect::Stretch::keep_aspect_covered);
    menu_art->set_ignore_texture_size(true);
    menu_art->fill_parent();
    _station_armor(*menu_bg);

    // 6. A phone sends every finger sample.
    if (platform.host.is_mobile()) window_.set_merge_touch_motion(false);

    // 7. Layout now and again at the end of the frame (window changes arrive through `resized`).
    _update_layout();
    tree.call_at_end_of_frame([this] { _update_layout(); });

    tree.add_input_hook([this](ui::UiEvent& event) { _input_hook(event); });
    tree.add_unhandled_hook([this](ui::UiEvent& event) { _unhandled_input(event); });
    tree.back_requested.connect([this] { _back(); });

    // 8. The diagnostic log's status line, and the log samples this object and its flight.
    RuntimeDiagnostics* diagnostics = services.diagnostics.get();
    const Connection status = diagnostics->status_changed.connect(
        [this](const std::string& line) { _diagnostic_status_changed(line); });
    disconnects_.push_back([diagnostics, status] { diagnostics->status_changed.disconnect(status); });
    FlightDiagnostics::bind(*services.diagnostics, shared_from_this());

    // 9. The update plug-in, when the platform has it.
    android_updates = platform.host.plugin("TolvaneUpdates");
    if (android_updates) {
        const std::weak_ptr<Main> self = weak_from_this();
        // The report's six values arrive in order: state, percent, version, bytes, offer key, notify.
        android_updates->on_event([self](std::string_view event, const Json& data) {
            auto main = self.lock();
            if (!main || event != "update_status_changed" || !data.is_array()) return;
            const auto value = [&data](std::size_t i) { return i < data.size() ? data[i] : Json(); };
            main->_update_status_changed(json_string(value(0), ""), json_int(value(1), 0),
                                         json_string(value(2), ""), json_int(value(3), 0),
                                         json_string(value(4), ""),
                                         value(5).is_boolean() && value(5).get<bool>());
        });
    }

    // 10. The first page.
    if (services.flight_data->content().empty()) {
        _show_error();
    } else if (services.profile->prologue_checkpoint() != PilotProfile::PROLOGUE_COMPLETE) {
        // An unfinished prologue comes before every other page.
        _start_prologue(false);
    } else {
        show_home();
    }

    // 11. The daily update check.
    _check_daily_android_update();
}

// ---- the app loop

void Main::step() {
    flight_->set_input(_tick_input());
    flight_->fixed_step();
}

TickInput Main::_tick_input() {
    const KeyState& keys = window_.keys();
    auto held = [&keys](int arrow, int letter) { return keys.is_down(arrow) || keys.is_down(letter); };
    TickInput input;
    input.steer_x =
        (held(scancode::right, scancode::d) ? 1 : 0) - (held(scancode::left, scancode::a) ? 1 : 0);
    input.steer_y = (held(scancode::down, scancode::s) ? 1 : 0) - (held(scancode::up, scancode::w) ? 1 : 0);
    // Only Windows desktops steer with a held mouse button; elsewhere the mouse is a touch.
    input.mouse_steer = services.platform.host.is_windows();
    return input;
}

void Main::frame(double delta_seconds) {
    tree.frame(delta_seconds);
    // The flight is painted again only when a tick or an operation changed it.
    if (flight_->process_frame()) flight_view_->paint(*flight_);
    _follow_health_bar();
    services.audio->process(delta_seconds);
}

void Main::draw(Canvas& canvas) {
    tree.draw(canvas);
}

void Main::input(const InputEvent& event) {
    // The story archive reads the events as they come, before the page's touch emulation turns
    // mouse presses into touches: it tells a mouse from a finger by itself.
    if (page_ == "story_archive" && story_archive && !curtain.lock()) {
        ui::UiEvent seen{event, event.position, false, event};
        story_archive->receive(seen);
        if (seen.handled) return;
    }
    tree.input(event);
}

void Main::resized(Vec2) {
    _update_layout();
}

void Main::notice(AppNotice notice) {
    // A playing comic forgets a held press when the app loses focus or leaves, and waits while away.
    if (auto* comic = dynamic_cast<ComicView*>(comic_view.lock().get())) comic->notice(notice);
    // The archive forgets a held press and stops its page turn when the app loses focus or leaves.
    if (story_archive && (notice == AppNotice::focus_lost || notice == AppNotice::paused))
        story_archive->suspend();
    if (notice != AppNotice::paused && notice != AppNotice::resumed) return;
    const bool resumed = notice == AppNotice::resumed;
    update_foreground = resumed;
    // Nothing of the starfields moves while the app is away.
    for (SpaceStarfield* field : {menu_stars ? &menu_stars->field : nullptr, flight_->space_stars.get()}) {
        if (field && resumed) field->resume();
        if (field && !resumed) field->pause();
    }
    services.audio->app_paused(!resumed);
    // The aircraft's flight around a comic waits while the app is away.
    if (story_motion) story_motion->set_paused(!resumed);
    // The backdrop's globe move and its picture wait while the app is away.
    if (auto* backdrop = dynamic_cast<ComicBackdrop*>(comic_backdrop.lock().get()))
        backdrop->set_backgrounded(!resumed);
    // The home showcase stops in the background.
    if (auto shown = current.lock()) {
        if (auto* showcase = shown->find_as<HomeAircraft>("HomeAircraft")) showcase->set_suspended(!resumed);
    }
    if (!resumed && page_ == "flight") {
        flight_->_save_incentive_sightings(false);
        if (!story_busy) _open_pause();
        return;
    }
    if (resumed && menu_bg) {
        tree.call_at_end_of_frame([this] { _update_layout(); });
        _check_daily_android_update();
        if (update_notice_pending) tree.call_at_end_of_frame([this] { _maybe_show_update_notice(); });
    }
}

// ---- layout

void Main::_update_layout() {
    const Rect2 visible = window_.visible_rect();
    // A window with no area keeps the previous bounds.
    if (visible.size.x <= 0.0f || visible.size.y <= 0.0f) return;
    visible_bounds = visible;
    safe_bounds = visible;
    const Host& host = services.platform.host;
    if (host.is_mobile()) {
        // The safe area comes in window pixels; one that misses the visible rectangle is ignored.
        const float scale = window_.pixel_scale() > 0.0f ? window_.pixel_scale() : 1.0f;
        const Rect2 area = host.info().safe_area;
        const Vec2 low = area.position / scale;
        const Vec2 high = (area.position + area.size) / scale;
        const Vec2 top_left{std::max(low.x, visible.position.x), std::max(low.y, visible.position.y)};
        const Vec2 bottom_right{std::min(high.x, visible.end().x), std::min(high.y, visible.end().y)};
        if (bottom_right.x - top_left.x > 0.0f && bottom_right.y - top_left.y > 0.0f)
            safe_bounds = Rect2(top_left, bottom_right - top_left);
    }
    interface_scale = std::min({1.0, static_cast<double>(safe_bounds.size.x) / SCREEN.x,
                                static_cast<double>(safe_bounds.size.y) / SCREEN.y});
    tree.set_screen_size(visible.end());
    if (menu_bg) menu_bg->set_rect(visible_bounds);
    if (auto shade = overlay_shade.lock()) shade->set_rect(visible_bounds);
    _layout_frame(current.lock().get());
    _layout_frame(flight_hud.lock().get());
    _layout_frame(overlay_page.lock().get());
    if (auto backdrop = comic_backdrop.lock()) backdrop->set_rect(visible_bounds);
    if (auto comic = comic_view.lock()) comic->set_rect(safe_bounds);
    if (auto cover = curtain.lock()) cover->set_rect(visible_bounds);
    if (flight_) flight_->resize_arena(visible_bounds.size, safe_bounds);
}

void Main::_layout_frame(ui::Control* frame) {
    if (!frame || frame->is_disposed()) return;
    const float scale = static_cast<float>(interface_scale);
    frame->set_scale({scale, scale});
    frame->set_position({safe_bounds.center().x - SCREEN.x * 0.5f * scale, safe_bounds.position.y});
    frame->set_size({SCREEN.x, std::max(SCREEN.y, safe_bounds.size.y / scale)});
}

ui::Control& Main::_root(ui::Control& parent) {
    auto& frame = parent.add<ui::Control>();
    frame.mouse_filter = ui::MouseFilter::ignore;
    _layout_frame(&frame);
    return frame;
}

ui::Control& Main::_band(ui::Control& frame, float v) {
    auto& band = frame.add<ui::Control>();
    band.mouse_filter = ui::MouseFilter::ignore;
    // Anchored at the fraction v of the frame's height, its top 640 v above that line.
    band.set_anchors(0.0f, v, 0.0f, v);
    band.set_offset(ui::side_left, 0.0f);
    band.set_offset(ui::side_right, SCREEN.x);
    band.set_offset(ui::side_top, -SCREEN.y * v);
    band.set_offset(ui::side_bottom, SCREEN.y * (1.0f - v));
    return band;
}

void Main::_dispose(ui::Control* control) {
    if (control && !control->is_disposed()) control->dispose();
}

// ---- the overlay slot

ui::Control& Main::_overlay(Color shade, bool decorate) {
    _close_overlay();
    ui::ColorRect& cover = _rect(*ui_layer, visible_bounds, shade, true);
    cover.set_name("OverlayShade");
    if (decorate) _station_armor(cover);
    overlay_shade = cover.weak();
    ui::Control& frame = _root(*ui_layer);
    frame.set_name("OverlayPage");
    overlay_page = frame.weak();
    return _band(frame, 0.5f);
}

void Main::_close_overlay() {
    reward_chest.reset();
    prologue_dialog.reset();
    upgrade_reveal.reset();
    upgrade_transition = false;
    selected_upgrade.clear();
    upgrade_buttons.clear();
    upgrade_refresh.reset();
    _dispose(overlay_page.lock().get());
    _dispose(overlay_shade.lock().get());
    overlay_page.reset();
    overlay_shade.reset();
    if (update_notice_pending) tree.call_at_end_of_frame([this] { _maybe_show_update_notice(); });
}

// ---- the page switch

void Main::_show_page_background(bool shown) {
    menu_bg->set_visible(shown);
    const bool reduced = services.profile->has_reduced_effects();
    if (!menu_stars) {
        menu_stars = &menu_bg->add<MenuStarfield>();
        menu_stars->fill_parent();
        // Behind the station armour, over the art slot.
        menu_bg->move_child(*menu_stars, menu_art->index_in_parent() + 1);
    }
    // It advances itself only while the menu background shows and effects are not reduced.
    menu_stars->field.quiet = reduced;
    menu_stars->field.auto_advance = shown && !reduced;
    menu_stars->set_process(shown && !reduced);
    menu_stars->field.request_redraw();
    menu_stars->queue_redraw();
    if (!menu_lights) {
        menu_lights = &menu_bg->add<ArmorLights>();
        menu_lights->fill_parent();
    }
    menu_lights->configure(shown, reduced);
}

ui::Control& Main::_new_screen(std::string_view page_name) {
    const std::string before = page_;
    _clear_story();
    diagnostic_title.reset();
    diagnostic_status.reset();
    diagnostic_taps = 0;
    if (page_name != "flight" && flight_->is_prologue()) flight_->leave();
    const PageRules* rules = rules_of(page_name);
    if (!services.platform.host.is_mobile() && rules && rules->touch != TouchEmulation::unchanged)
        tree.set_emulate_touch_from_mouse(rules->touch == TouchEmulation::on);
    _dispose(current.lock().get());
    backpack_entry.reset();
    story_archive.reset();
    _close_overlay();
    _dispose(flight_hud.lock().get());
    flight_hud.reset();
    drag_guide.reset();

    ui::Control& frame = _root(*ui_layer);
    frame.set_name("Page");
    current = frame.weak();
    const bool background = page_name != "flight" && page_name != "story_archive";
    page_ = std::string(page_name);
    // The flight shows on its own page and the overlays over it, never behind the menus.
    flight_view_->set_visible(page_ == "flight");
    if (page_ != "flight") flight_view_->picture.clear();
    if (android_updates) {
        const bool at_menu = page_ == "home" || page_ == "settings";
        android_updates->call("setAtMenu", Json::array({at_menu}));
        if (update_notice_pending && at_menu)
            tree.call_at_end_of_frame([this] { _maybe_show_update_notice(); });
    }
    _show_page_background(background);
    services.audio->show_page(page_);
    if (page_ != before && rules && rules->entry_slide) {
        const std::weak_ptr<ui::Control> entering = frame.weak();
        tree.call_at_end_of_frame([this, entering] { MechanicalUi::enter(*this, entering); });
    }
    return frame;
}

// ---- the back request

void Main::_back() {
    if (story_busy || curtain.lock()) return;
    const auto overlay = overlay_page.lock();
    if (overlay && overlay->has_meta("update_notice")) {
        _close_overlay();
        return;
    }
    if (auto chest = std::dynamic_pointer_cast<RewardChest>(reward_chest.lock())) {
        chest->dismiss();
        return;
    }
    if (page_ == "workshop" && overlay) {
        const auto secondary = overlay->get_meta<std::function<void()>>("secondary_back");
        if (secondary) {
            secondary();
        } else {
            _close_overlay();
        }
        return;
    }
    if (page_ == "results" && last_result) {
        const Json& receipts = json_at(services.profile->state(), "receipts");
        const bool saved = receipts.is_array() && std::find(receipts.begin(), receipts.end(),
                                                            Json(last_result->receipt)) != receipts.end();
        // A result the profile refuses for good can never be saved: back leaves it.
        if (!saved && !_settlement_refused(*last_result)) {
            _show_results_again();
            return;
        }
    }
    const std::string before = page_;
    if (page_ == "chapters" || page_ == "workshop" || page_ == "settings" || page_ == "results") {
        show_home();
    } else if (page_ == "briefing") {
        if (briefing_return) {
            const std::function<void()> action = briefing_return;
            action();
        } else {
            show_home();
        }
    } else if (page_ == "aircraft") {
        if (aircraft_workshop_return) {
            _return_to_workshop();
        } else {
            show_home();
        }
    } else if (page_ == "incentives") {
        if (!incentive_view) incentive_view = std::make_unique<IncentiveView>(*this);
        incentive_view->back();
    } else if (page_ == "story_archive") {
        if (story_archive) {
            story_archive->back();
        } else {
            show_home();
        }
    } else if (page_ == "settings_language") {
        _show_settings();
    } else if (page_ == "flight") {
        _open_pause();
    } else if (page_ == "pause") {
        _resume_flight();
    }
    // home, error, upgrade and prologue_prompt do nothing.
    if (page_ != before) services.audio->play_cue("UI_BACK");
}

// ---- input

bool Main::_hits_button(const ui::Control* button, Vec2 screen_point) const {
    if (!button || button->is_disposed() || !button->is_visible_in_tree()) return false;
    const Vec2 local = button->to_local(screen_point);
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= button->width() && local.y <= button->height();
}

void Main::_input_hook(ui::UiEvent& event) {
    const InputEvent& in = event.input;
    if (page_ == "settings" && diagnostic_taps > 0 && (is_touch_press(in) || is_left_press(in)) &&
        !_hits_button(diagnostic_title.lock().get(), in.position))
        diagnostic_taps = 0;
    if (story_busy || curtain.lock()) {
        // While a comic plays its view takes every input; the curtain takes it from everyone.
        if (!curtain.lock()) {
            // The comic counts taps itself from what the platform delivered, so a click
            // on a page stays a click while the flight emulates touches from the mouse.
            if (auto* comic = dynamic_cast<ComicView*>(comic_view.lock().get()))
                comic->receive(event.delivered);
        }
        event.mark_handled();
        return;
    }
    if (page_ != "flight" || flight_->state != FlightState::flying) return;
    if (drag_guide.lock()) {
        _guided_drag_input(event);
        return;
    }
    if (in.kind == InputKind::touch_down) {
        if (_hits_button(hud_pause.lock().get(), in.position)) {
            _open_pause();
        } else if (_hits_button(hud_blink.lock().get(), in.position)) {
            flight_->request_blink();
        } else if (auto pulse = hud_pulse.lock(); _hits_button(pulse.get(), in.position)) {
            auto* button = dynamic_cast<ui::Button*>(pulse.get());
            if (!button || !button->disabled()) flight_->request_pulse();
        } else {
            flight_->begin_drag(in.index, in.position);
        }
        event.mark_handled();
    } else if (in.kind == InputKind::touch_up) {
        if (in.index == flight_->touch_id) flight_->end_drag(in.position);
        event.mark_handled();
    } else if (in.kind == InputKind::touch_move && in.index == flight_->touch_id) {
        flight_->drag_to(in.position);
        event.mark_handled();
    }
}

void Main::_guided_drag_input(ui::UiEvent& event) {
    const InputEvent& in = event.input;
    // The prologue's guide accepts drags only inside its zone.
    const auto* guide = dynamic_cast<const PrologueView*>(drag_guide.lock().get());
    const bool inside = guide && guide->accepts_drag_at(in.position);
    if (in.kind == InputKind::touch_down) {
        if (inside) flight_->begin_drag(in.index, in.position);
    } else if (in.kind == InputKind::touch_up && in.index == flight_->touch_id) {
        if (inside) {
            flight_->end_drag(in.position);
        } else {
            flight_->cancel_drag();
        }
    } else if (in.kind == InputKind::touch_move && in.index == flight_->touch_id) {
        if (inside) {
            flight_->drag_to(in.position);
        } else {
            flight_->cancel_drag();
        }
    }
    // The HUD buttons cannot be pressed while the guide shows.
    const bool pointer = in.kind == InputKind::touch_down || in.kind == InputKind::touch_up ||
                         in.kind == InputKind::touch_move || in.kind == InputKind::mouse_down ||
                         in.kind == InputKind::mouse_up || in.kind == InputKind::mouse_move ||
                         in.kind == InputKind::mouse_wheel;
    if (pointer) event.mark_handled();
}

void Main::_unhandled_input(ui::UiEvent& event) {
    const InputEvent& in = event.input;
    if (in.kind == InputKind::mouse_move) {
        flight_->mouse_motion(in.relative, in.pressed);
        return;
    }
    if (in.kind != InputKind::key_down || in.repeat) return;
    if (in.scancode == scancode::escape || in.scancode == scancode::ac_back) {
        _back();
        event.mark_handled();
    } else if (in.scancode == scancode::space && page_ == "flight") {
        flight_->request_pulse();
        event.mark_handled();
    } else if ((in.scancode == scancode::left_shift || in.scancode == scancode::right_shift) &&
               page_ == "flight") {
        flight_->request_blink();
        event.mark_handled();
    }
}

// ---- the HUD's health bar

void Main::_follow_health_bar() {
    const auto hud = flight_hud.lock();
    const auto track = hud_health_track.lock();
    if (!hud || !track) return;
    const Rect2 bar = flight_->player_health_rect();
    const Vec2 top_left = hud->to_local(bar.position);
    const Vec2 bottom_right = hud->to_local(bar.position + bar.size);
    const Rect2 placed(top_left, bottom_right - top_left);
    const Prologue* prologue = _flight_prologue();
    const bool shown = flight_->story_aircraft_visible && flight_->story_aircraft_offset == Vec2{} &&
                       (!prologue || prologue->phase < Prologue::Phase::RETREAT);
    track->set_visible(shown);
    track->set_position(placed.position);
    track->set_size(placed.size);
    if (auto fill = hud_health_fill.lock()) {
        const double share =
            std::clamp(static_cast<double>(flight_->player_hp) /
                           static_cast<double>(std::max<std::int64_t>(1, flight_->player_max_hp)),
                       0.0, 1.0);
        fill->set_size({placed.size.x * static_cast<float>(share), placed.size.y});
    }
    if (auto* value = dynamic_cast<ui::Label*>(hud_health_value.lock().get())) {
        value->set_size(placed.size);
        value->set_text(services.flight_data->combat_label(std::max<std::int64_t>(0, flight_->player_hp)));
    }
    if (auto medkit = hud_medkit.lock()) {
        medkit->set_position({placed.size.x + 3.0f, (placed.size.y - 12.0f) * 0.5f});
        medkit->set_visible(flight_->medical_ready);
    }
}

// ---- the error page and the chapter played next

void Main::_show_error() {
    ui::Control& frame = _new_screen("error");
    _backdrop();
    ui::Control& band = _band(frame, 0.5f);
    _text(band, ERROR_TITLE, Rect2(20, 276, 320, 40), 23, RED, ui::HAlign::center);
    _text(band, ERROR_HINT, Rect2(20, 322, 320, 28), 16, MUTED, ui::HAlign::center);
}

std::string Main::_continue_id() const {
    const Json& chapters = services.flight_data->records("chapters");
    const std::int64_t count =
        chapters.is_object() || chapters.is_array() ? static_cast<std::int64_t>(chapters.size()) : 0;
    const std::int64_t next = std::min(count, services.profile->highest() + 1);
    char id[24];  // room for any 64-bit number
    std::snprintf(id, sizeof id, "S%02lld", static_cast<long long>(next));
    return id;
}

}  // namespace tolvane
