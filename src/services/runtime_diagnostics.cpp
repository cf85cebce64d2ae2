/*
 * Logs one session from construction to shutdown. The per-frame call drives it: it collects frame
 * times and, when a sample is due, writes the captured errors, a page change and the sample.
 * Events pass through write_event, which drops them unless the service is active, not closing and
 * has an open log part. The journal is rewritten beside the log at the start, on every fifth
 * sample, on lifecycle notices and at shutdown. An export runs apart from this and ends in
 * finish_export.
 */
#include "services/runtime_diagnostics.h"

#include "services/diagnostic_report.h"
#include "services/game_locale.h"
#include "services/ui_kit_host.h"

namespace tolvane {

RuntimeDiagnostics::RuntimeDiagnostics() = default;

RuntimeDiagnostics::RuntimeDiagnostics(Log& log, Host& host, Clock& clock, const UserData& user_data)
    : log_(&log), host_(&host), clock_(&clock), user_data_(&user_data) {
    if (!host.diagnostics_enabled()) return;  // off for good
    active_ = true;
    start_usec_ = clock.monotonic_usec();
    last_sample_usec_ = start_usec_;
    session_ = session_name(clock.utc_now(), start_usec_);

    // active_ stays true even when the folder or the log part cannot be made: events are then
    // dropped for want of an open part, while an export can still be asked for.
    if (!user_data.mkdir(DIAGNOSTICS_FOLDER)) {
        set_status(WRITE_FAILED);
        return;
    }
    // Read before write_journal below replaces the file; a missing, unparsable or non-object
    // journal counts as no previous session.
    std::optional<Json> previous;
    if (const auto journal = user_data.read_text(JOURNAL_FILE)) {
        auto parsed = parse_json(*journal);
        if (parsed && parsed->is_object()) previous = std::move(*parsed);
    }
    log_parts_.emplace(user_data, session_);
    if (!log_parts_->open_next_part()) {
        set_status(WRITE_FAILED);
        return;
    }
    capture_ = std::make_shared<ErrorCapture>();
    ErrorCapture::install(log, capture_);
    write_event("session_start", Json{{"version", host.app_version()},
                                      {"engine", host.engine_version()},
                                      {"debug", host.is_debug_build()},
                                      {"os", host.info().os_name},
                                      {"session", session_}});
    if (previous) write_event("previous_session", *previous);
    write_journal(false);
}

RuntimeDiagnostics::~RuntimeDiagnostics() {
    battle_.reset();  // the sampler may still write here as it goes
    if (capture_ && log_) ErrorCapture::uninstall(*log_);
    if (log_parts_) log_parts_->close();
}

std::string RuntimeDiagnostics::utc_text() const {
    return clock_ ? format_utc(clock_->utc_now()) : "";
}

std::int64_t RuntimeDiagnostics::elapsed_ms() const {
    return clock_ ? (clock_->monotonic_usec() - start_usec_) / 1000 : 0;
}

void RuntimeDiagnostics::write_event(std::string_view kind, const Json& fields) {
    if (!active_ || closing_ || !log_parts_ || !log_parts_->is_open()) return;
    // A failed write only sets the status; the service stays active, and the next event tries
    // again if the part is still open.
    if (!log_parts_->write_line(event_line(utc_text(), elapsed_ms(), kind, fields))) set_status(WRITE_FAILED);
}

void RuntimeDiagnostics::use_locale(const GameLocale* locale) {
    locale_ = locale;
    // Retranslates a status set before the locale arrived, such as a write failure in the
    // constructor. This path emits no signal, so the new text is seen by reading status_text.
    if (!status_source_.empty()) status_text_ = locale_ ? locale_->text(status_source_) : status_source_;
}

void RuntimeDiagnostics::set_status(std::string_view source) {
    status_source_ = std::string(source);
    status_text_ = locale_ ? locale_->text(source) : status_source_;
    status_changed.emit(status_text_);
}

void RuntimeDiagnostics::write_journal(bool closed) {
    if (!active_ || !log_parts_ || !log_parts_->is_open()) return;
    const Json journal{{"session", session_},     {"last_utc", utc_text()},
                       {"closed", closed},        {"last_part", log_parts_->part_name()},
                       {"last_page", last_page_}, {"last_wave", last_wave_}};
    if (!user_data_->durable_replace(JOURNAL_FILE, dump_sorted(journal))) set_status(WRITE_FAILED);
}

void RuntimeDiagnostics::ready() {
    if (!active_ || closing_) return;
    write_event("device", DiagnosticReport::device_record(*host_));
}

void RuntimeDiagnostics::bind(const std::shared_ptr<UiKitHost>& main, std::unique_ptr<BattleSampler> battle) {
    if (!active_ || closing_ || !main) return;
    battle_ = std::move(battle);
    main_ = main;
    const Vec2 window = host_->info().window_size;
    write_event("main_ready", Json{{"viewport", Json::array({static_cast<std::int64_t>(window.x),
                                                             static_cast<std::int64_t>(window.y)})}});
}

void RuntimeDiagnostics::frame() {
    if (!active_ || closing_) return;
    const std::int64_t now = clock_->monotonic_usec();
    // A frame time is the time between two per-frame calls: the first call only starts the
    // clock, so the start-up of the services and the window is not counted as one long frame.
    if (last_frame_usec_ >= 0) frame_stats_.add(now - last_frame_usec_);
    last_frame_usec_ = now;
    // Missed intervals are not caught up: after a stall of 3.4 s one sample is written, and the
    // next is due a full second after it.
    if (now - last_sample_usec_ >= SAMPLE_USEC) take_sample(now);
}

void RuntimeDiagnostics::take_sample(std::int64_t now) {
    last_sample_usec_ = now;
    ++samples_;
    if (capture_) {
        // Errors gathered since the last sample go out first, so in the log they stand ahead of
        // the sample that follows them.
        for (const auto& record : capture_->take()) write_event("engine_error", record.to_json());
    }
    Json sample = frame_stats_.record();
    frame_stats_.reset();
    const FrameCounters& counters = host_->counters();
    sample["fps"] = counters.fps;
    sample["process_ms"] = static_cast<double>(counters.process_usec) / 1000.0;
    sample["physics_ms"] = static_cast<double>(counters.physics_usec) / 1000.0;
    sample["memory_static_bytes"] = counters.static_memory;
    sample["video_memory_bytes"] = counters.video_memory;
    sample["draw_calls"] = counters.draw_calls;
    sample["objects"] = counters.objects;
    // The lock fails once the main object is gone; samples then go on without a page or a battle.
    if (const auto main = main_.lock()) {
        const std::string page = main->page();
        sample["page"] = page;
        if (page != last_page_) {
            write_event("page", Json{{"name", page}});
            last_page_ = page;
        }
        if (battle_) {
            // Asked before the sample is written, so wave events from the sampler come ahead of it
            // in the log, and the updated last_wave_ is in the journal written below.
            auto battle = battle_->battle_sample(samples_, last_wave_);
            if (battle) sample["battle"] = std::move(*battle);
        }
    }
    write_event("sample", sample);
    if (samples_ % JOURNAL_EVERY == 0) write_journal(false);
}

void RuntimeDiagnostics::notice(AppNotice notice) {
    // The log's lifecycle events are the app leaving, coming back and running low on memory; a
    // window that lost the focus keeps running.
    if (!active_ || closing_ || notice == AppNotice::focus_lost) return;
    // Quitting goes through shutdown and gets no lifecycle record of its own; session_end stands
    // for it.
    if (notice == AppNotice::quit_requested) {
        shutdown();
        return;
    }
    write_event("lifecycle", Json{{"notification", static_cast<int>(notice)}});
    // A paused app may be ended by the system without another call, so the journal is brought up
    // to date now and not at the next fifth sample.
    write_journal(false);
    // The time spent away is neither a frame nor part of the next sample.
    const std::int64_t now = clock_->monotonic_usec();
    // Without these resets, ten minutes in the background would count as one frame of 600,000 ms.
    last_sample_usec_ = now;
    last_frame_usec_ = now;
    frame_stats_.reset();
}

void RuntimeDiagnostics::shutdown() {
    if (!active_ || closing_) return;
    // The order matters: session_end must come before closing_ is set, because write_event refuses
    // everything afterwards, and the journal before the part closes, because write_journal needs
    // an open one. The sampler goes after closing_, so anything it writes while being destroyed is
    // dropped; in the destructor without a shutdown it would still be logged.
    write_event("session_end", Json::object());
    write_journal(true);
    closing_ = true;
    battle_.reset();
    if (capture_) ErrorCapture::uninstall(*log_);
    capture_.reset();
    if (log_parts_) log_parts_->close();
}

std::string RuntimeDiagnostics::report_text() {
    if (!host_ || !user_data_) return "";
    const std::string header = DiagnosticReport::header(host_->app_name(), host_->app_version(), utc_text(),
                                                        DiagnosticReport::device_record(*host_));
    std::string report = header;
    report += DiagnosticReport::log_parts(*user_data_, static_cast<std::int64_t>(header.size()));
    report += DiagnosticReport::platform_logs(*user_data_, log_->file_path().filename().string());
    return report;
}

bool RuntimeDiagnostics::save_report(const std::filesystem::path& path, std::string_view text) {
    return DiagnosticReport::write_text_file(path, text);
}

void RuntimeDiagnostics::export_report() {
    if (!active_ || export_running_) return;
    write_event("export_requested", Json::object());
    // The text is fixed when the export is asked for: events logged while the dialog is open are
    // not in the saved file.
    export_report_text_ = report_text();
    // Set before the dialog opens, because the callback ignores an answer while no export is
    // running, even one given before open returns.
    export_running_ = true;
    set_status(CHOOSE_LOCATION);

    // "Tolvane_0.1.0_2026-01-02T030405.txt": the UTC time without its colons.
    std::string stamp = format_utc(clock_->utc_now());
    stamp.pop_back();  // the "Z"
    std::erase(stamp, ':');
    const std::string suggested = host_->app_name() + "_" + host_->app_version() + "_" + stamp + ".txt";

    if (NativeSaveDialog* dialog = host_->save_dialog()) {
        const auto translate = [this](std::string_view source) {
            return locale_ ? locale_->text(source) : std::string(source);
        };
        const SaveFileFilter filter{"*.txt", translate(DIALOG_FILTER), "text/plain"};
        std::weak_ptr<RuntimeDiagnostics*> self = self_;
        const bool opened =
            dialog->open(translate(DIALOG_TITLE), suggested, filter, [self](std::optional<std::string> path) {
                const auto alive = self.lock();
                if (!alive) return;
                RuntimeDiagnostics& diagnostics = **alive;
                // finish_export has emptied the text by then, so a second answer must not save
                // again.
                if (!diagnostics.export_running_) return;
                if (!path) {
                    diagnostics.finish_export(EXPORT_CANCELLED);
                } else if (diagnostics.save_report(*path, diagnostics.export_report_text_)) {
                    diagnostics.finish_export(SAVED_OUTSIDE);
                } else {
                    diagnostics.finish_export(SAVE_FAILED_ELSEWHERE);
                }
            });
        // A dialog that does not open falls through to the copy in the user-data folder, as a host
        // without one does.
        if (opened) return;  // the answer comes later
    }
    const auto path = user_data_->resolve(REPORT_FILE);
    const bool saved = path && save_report(*path, export_report_text_);
    finish_export(saved ? SAVED_INSIDE : SAVE_FAILED_SPACE);
}

void RuntimeDiagnostics::finish_export(std::string_view status) {
    export_report_text_.clear();
    export_report_text_.shrink_to_fit();
    // Cleared before set_status, so a listener told of the result already finds the export
    // finished and can start another.
    export_running_ = false;
    set_status(status);
}

}  // namespace tolvane
