/*
 * Drives the diagnostics service through whole sessions on a fake clock and a temporary user
 * folder, then reads back what it left on disk. A test starts the service with one of two hosts,
 * moves time with run(), and compares the records of the session parts, the last_session.json
 * journal and the status text. Time passes only when the test advances the clock, so sample counts
 * follow from frame arithmetic. Write failures come from a fault hook on the user data, and the
 * second host supplies a FakeDialog for the export tests.
 */
#include "services/runtime_diagnostics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "diagnostics_test_support.h"
#include "services/ui_kit_host.h"

namespace tolvane {
namespace {

// Sixty frames make 1,000,020 microseconds, just over a second, so a one-second sample falls on
// the 60th frame and not on the 61st.
constexpr std::int64_t FRAME_USEC = 16'667;

// A test assigns current to change the page. There is never a flight, so page names are what the
// service can learn from it.
class FakeMain final : public UiKitHost {
  public:
    std::string page() const override { return current; }
    std::shared_ptr<Flight> flight() const override { return nullptr; }
    std::string current = "home";
};

// A save dialog that keeps its answer until the test gives it.
class FakeDialog final : public NativeSaveDialog {
  public:
    // Opening only records the request and keeps the callback, so a test can act while the dialog
    // is still open. Setting opens to false plays a dialog that could not be shown.
    bool open(std::string_view title, std::string_view suggested_name, const SaveFileFilter& filter,
              std::function<void(std::optional<std::string>)> chosen) override {
        ++opened;
        // The parameter hides the member of the same name, hence this->.
        this->title = std::string(title);
        name = std::string(suggested_name);
        pattern = filter.pattern;
        answer = std::move(chosen);
        return opens;
    }
    bool opens = true;
    int opened = 0;
    std::string title, name, pattern;
    std::function<void(std::optional<std::string>)> answer;
};

class DialogHost final : public Host {
  public:
    NativeSaveDialog* save_dialog() override { return &dialog; }
    FakeDialog dialog;
};

class RuntimeDiagnosticsTest : public testing_support::TempUserFolder {
  protected:
    void SetUp() override {
        TempUserFolder::SetUp();
        log_.set_stderr_enabled(false);
        host_.override_setting("diagnostics/enabled", true);
        dialog_host_.override_setting("diagnostics/enabled", true);
        // UserData needs root_, which the base SetUp prepares, so it is an optional filled here
        // and not a plain member.
        user_data_.emplace(root_);
    }

    std::unique_ptr<RuntimeDiagnostics> start(Host& host) {
        // Each test holds the service in a local, so it is destroyed before the log, host, clock
        // and user data it was given.
        return std::make_unique<RuntimeDiagnostics>(log_, host, clock_, *user_data_);
    }
    std::unique_ptr<RuntimeDiagnostics> start() { return start(host_); }

    // Runs frames at 60 a second for the given time.
    void run(RuntimeDiagnostics& diagnostics, std::int64_t usec) {
        // Time is rounded up to whole frames: 500'000 becomes 30 frames, or 500,010 microseconds.
        // The clock moves before frame() is called, so each call sees a full frame behind it.
        for (std::int64_t t = 0; t < usec; t += FRAME_USEC) {
            clock_.advance_usec(FRAME_USEC);
            diagnostics.frame();
        }
    }

    // Every event of every part on disk, oldest first.
    std::vector<Json> events() {
        std::vector<Json> all;
        for (const auto& part : list_parts(*user_data_)) {
            const std::string text = read_file("diagnostics/" + part);
            std::size_t at = 0;
            while (at < text.size()) {
                const std::size_t end = text.find('\n', at);
                auto event = parse_json(text.substr(at, end - at));
                // A line that does not parse fails the test and is left out, so the remaining
                // records can still be compared.
                EXPECT_TRUE(event) << text.substr(at, end - at);
                if (event) all.push_back(std::move(*event));
                at = end + 1;
            }
        }
        return all;
    }
    std::vector<std::string> kinds() {
        std::vector<std::string> names;
        for (const auto& event : events()) names.push_back(event["event"].get<std::string>());
        return names;
    }
    Json journal() { return parse_json(read_file("diagnostics/last_session.json")).value_or(Json()); }

    Log log_;
    Host host_;
    DialogHost dialog_host_;
    // The first value is the wall clock in microseconds since the epoch, the second the running
    // clock. Session names are built from both, which is why they end in _5000000.
    FakeClock clock_{1'767'225'600'000'000, 5'000'000};
    std::optional<UserData> user_data_;
};

TEST_F(RuntimeDiagnosticsTest, OffWritesNothing) {
    host_.override_setting("diagnostics/enabled", false);
    auto diagnostics = start();
    EXPECT_FALSE(diagnostics->active());
    diagnostics->ready();
    diagnostics->bind(std::make_shared<FakeMain>());
    diagnostics->write_event("visual_fallback", Json{{"path", "assets/x.png"}});
    run(*diagnostics, 3'000'000);
    diagnostics->notice(AppNotice::paused);
    diagnostics->export_report();
    diagnostics->shutdown();
    // Not even the folder may appear, although every call above would leave a record or a file
    // with the setting on.
    EXPECT_FALSE(std::filesystem::exists(root_ / "diagnostics"));
    EXPECT_EQ(diagnostics->status_text(), "");

    // A default-constructed service was given no log, host or clock, so these calls must return
    // before they need one. ProfileTest passes such an object to FlightData.
    RuntimeDiagnostics made_off;
    EXPECT_FALSE(made_off.active());
    made_off.write_event("visual_fallback", Json::object());
    made_off.frame();
}

TEST_F(RuntimeDiagnosticsTest, ASessionFromStartToExit) {
    host_.info().os_name = "Linux";
    auto diagnostics = start();
    ASSERT_TRUE(diagnostics->active());
    EXPECT_EQ(diagnostics->session(), "20260101T000000_5000000");
    diagnostics->ready();
    clock_.advance_usec(250'000);  // the window opens: no frame yet
    // The first call only sets the starting point for frame times. Measured from the start, these
    // 250 ms would count as a frame over 100 ms.
    diagnostics->frame();
    // This makes 585 frames. The sample clock has run since the start, so the first sample comes
    // after 45 frames, at 1,000,015 microseconds, and the other 540 frames give nine more samples
    // of 60 each.
    run(*diagnostics, 9'750'000);
    diagnostics->shutdown();
    diagnostics->write_event("visual_fallback", Json::object());  // after the closing record
    run(*diagnostics, 2'000'000);

    const auto all = events();
    // The device record comes from ready(); a session that never calls it has none, as the last
    // check of the next test shows.
    std::vector<std::string> expected = {"session_start", "device"};
    for (int i = 0; i < 10; ++i) expected.push_back("sample");
    expected.push_back("session_end");
    EXPECT_EQ(kinds(), expected);
    const Json& start_data = all.front()["data"];
    EXPECT_EQ(start_data["session"], "20260101T000000_5000000");
    EXPECT_EQ(start_data["os"], "Linux");
    EXPECT_EQ(start_data["engine"]["name"], "SDL");
    EXPECT_TRUE(start_data.contains("version") && start_data.contains("debug"));
    EXPECT_EQ(all.front()["utc"], "2026-01-01T00:00:00Z");
    EXPECT_EQ(all.front()["elapsed_ms"], 0);
    EXPECT_EQ(all[1]["data"]["native_file_export"], false);
    // The start-up before the first per-frame call is no frame.
    EXPECT_EQ(all[2]["data"]["frames_over_100_ms"], 0);
    EXPECT_LT(all[2]["data"]["frame_max_ms"].get<double>(), 20.0);
    // The second sample is the first with a full second of frames; the one before it holds only
    // about 45.
    const Json& sample = all[3]["data"];
    EXPECT_GE(sample["frames"].get<std::int64_t>(), 59);
    EXPECT_LE(sample["frames"].get<std::int64_t>(), 61);
    EXPECT_NEAR(sample["frame_mean_ms"].get<double>(), 16.667, 0.001);
    for (const char* key :
         {"interval_ms", "frame_max_ms", "frames_over_50_ms", "frames_over_100_ms", "fps", "process_ms",
          "physics_ms", "memory_static_bytes", "video_memory_bytes", "draw_calls", "objects"}) {
        EXPECT_TRUE(sample.contains(key)) << key;
    }
    EXPECT_FALSE(sample.contains("page"));  // nothing bound
    EXPECT_NEAR(all.back()["elapsed_ms"].get<double>(), 10'000, 20);

    const Json closed = journal();
    EXPECT_EQ(closed["closed"], true);
    EXPECT_EQ(closed["session"], "20260101T000000_5000000");
    EXPECT_EQ(closed["last_part"], "session_20260101T000000_5000000_000.jsonl");
    EXPECT_EQ(closed["last_wave"], "");
}

TEST_F(RuntimeDiagnosticsTest, ASessionEndedWithoutItsExitIsLoggedByTheNextStart) {
    {
        // Leaving this scope destroys the service without shutdown(). The destructor must not mark
        // the journal closed, or the next start could not tell that the session was cut off.
        auto killed = start();
        auto main = std::make_shared<FakeMain>();
        killed->bind(main);
        main->current = "chapters";
        // This is 306 frames. The fifth sample comes at frame 300, so a few frames are left over
        // as a margin.
        run(*killed, 5'100'000);  // the fifth sample rewrites the journal
    }                             // no exit: the process was killed
    const Json left = journal();
    EXPECT_EQ(left["closed"], false);
    EXPECT_EQ(left["last_page"], "chapters");

    // Time must move on, because the session name is made from the clock and the second session
    // needs a name of its own.
    clock_.advance_usec(60'000'000);
    auto next = start();
    const auto all = events();
    std::vector<Json> previous;
    for (const auto& event : all) {
        if (event["event"] == "previous_session") previous.push_back(event["data"]);
    }
    ASSERT_EQ(previous.size(), 1u);
    // The record carries the whole journal as it was left, not a selection of its fields.
    EXPECT_EQ(previous[0], left);
    EXPECT_EQ(journal()["session"], next->session());
    EXPECT_EQ(journal()["closed"], false);

    // A journal that is no object gives no previous_session.
    next->shutdown();
    // The service is destroyed before its files are replaced, so it cannot write over them.
    next.reset();
    write_file("diagnostics/last_session.json", "[1, 2]");
    // With the earlier parts gone, kinds() sees only what the third start writes.
    for (const auto& part : list_parts(*user_data_)) std::filesystem::remove(root_ / "diagnostics" / part);
    auto third = start();
    EXPECT_EQ(kinds(), std::vector<std::string>{"session_start"});
}

TEST_F(RuntimeDiagnosticsTest, SeventyErrorsBetweenTwoSamplesGiveSixtyFourAndAnOverflow) {
    auto diagnostics = start();
    // This takes the first sample, so that all the errors below fall between two samples.
    run(*diagnostics, 1'000'000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            // Two threads log 18 errors and two log 17, 70 in all. They run at the same time, so
            // the capture has to accept calls from threads other than the one that runs the
            // frames.
            for (int i = 0; i < (t < 2 ? 18 : 17); ++i) log_.error("GL error " + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    log_.info("an ordinary message is not captured");
    run(*diagnostics, 1'000'000);
    const auto all = events();
    std::vector<Json> errors;
    for (const auto& event : all) {
        if (event["event"] == "engine_error") errors.push_back(event["data"]);
    }
    // 64 errors are kept, and one more record of type overflow counts the 6 that were dropped. It
    // is written last.
    ASSERT_EQ(errors.size(), 65u);
    EXPECT_EQ(errors[0]["type"], static_cast<int>(ErrorType::error));
    EXPECT_EQ(errors[64], (Json{{"dropped", 6}, {"type", "overflow"}}));
    // The errors come before the sample that drained them.
    EXPECT_EQ(all.back()["event"], "sample");
    diagnostics.reset();
    log_.error("after the service is gone");  // the capture was removed
}

TEST_F(RuntimeDiagnosticsTest, PagesAreSampledFromTheMainObjectWhileItLives) {
    auto diagnostics = start();
    auto main = std::make_shared<FakeMain>();
    // Set before bind(), because the main_ready record reports this size as the viewport.
    host_.info().window_size = {405, 720};
    diagnostics->bind(main);
    run(*diagnostics, 1'000'000);
    main->current = "settings";
    run(*diagnostics, 2'000'000);
    // This was the test's only shared_ptr to the main object. The service must not keep it alive,
    // and the next sample then has no page.
    main.reset();
    run(*diagnostics, 1'000'000);

    std::vector<Json> pages, samples;
    Json ready;
    for (const auto& event : events()) {
        if (event["event"] == "page") pages.push_back(event["data"]["name"]);
        if (event["event"] == "sample") samples.push_back(event["data"]);
        if (event["event"] == "main_ready") ready = event["data"];
    }
    EXPECT_EQ(ready, (Json{{"viewport", {405, 720}}}));
    // A page is recorded when it changes, not with each sample: settings is open for two samples
    // and appears once.
    EXPECT_EQ(pages, (std::vector<Json>{"home", "settings"}));
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0]["page"], "home");
    EXPECT_EQ(samples[2]["page"], "settings");
    EXPECT_FALSE(samples[3].contains("page"));  // the main object is gone
}

TEST_F(RuntimeDiagnosticsTest, NoticesRestartTheSampleClock) {
    auto diagnostics = start();
    run(*diagnostics, 500'000);
    diagnostics->notice(AppNotice::paused);
    clock_.advance_usec(30'000'000);  // in the background
    diagnostics->notice(AppNotice::resumed);
    // These 57 frames take 950,019 microseconds. Added to the 500,010 before the pause they would
    // pass one second, so a count of 0 proves that the clock was restarted.
    run(*diagnostics, 950'000);
    EXPECT_EQ(diagnostics->samples(), 0);
    // A lost focus is no time away: it is not logged and the sample clock runs on.
    diagnostics->notice(AppNotice::focus_lost);
    // Four more frames bring the time since the resume to 1,016,687 microseconds, enough for one
    // sample only if the lost focus did not restart the clock again.
    run(*diagnostics, 60'000);
    EXPECT_EQ(diagnostics->samples(), 1);

    std::vector<Json> notices;
    Json sample;
    for (const auto& event : events()) {
        if (event["event"] == "lifecycle") notices.push_back(event["data"]["notification"]);
        if (event["event"] == "sample") sample = event["data"];
    }
    EXPECT_EQ(notices,
              (std::vector<Json>{static_cast<int>(AppNotice::paused), static_cast<int>(AppNotice::resumed)}));
    EXPECT_LT(sample["frame_max_ms"].get<double>(), 20.0);  // the time away is no frame
    EXPECT_EQ(journal()["closed"], false);
}

TEST_F(RuntimeDiagnosticsTest, WithoutAFolderTheStatusSaysSoAndNothingIsWritten) {
    // Returning true makes that step fail, so here no folder can be created while other steps go
    // through.
    user_data_->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::mkdir; });
    std::vector<std::string> statuses;
    auto diagnostics = start();
    // Connected after the start, so the WRITE_FAILED set during start-up is not in the list and
    // has to be read from status_text(). The list is declared before the service and so outlives
    // the connection.
    diagnostics->status_changed.connect([&](const std::string& status) { statuses.push_back(status); });
    EXPECT_TRUE(diagnostics->active());
    EXPECT_EQ(diagnostics->status_text(), RuntimeDiagnostics::WRITE_FAILED);
    run(*diagnostics, 2'000'000);
    EXPECT_EQ(diagnostics->samples(), 2);  // samples are still taken
    diagnostics->export_report();          // the export still runs, and fails to save
    EXPECT_EQ(statuses, (std::vector<std::string>{std::string(RuntimeDiagnostics::CHOOSE_LOCATION),
                                                  std::string(RuntimeDiagnostics::SAVE_FAILED_SPACE)}));
    diagnostics->shutdown();
    EXPECT_FALSE(std::filesystem::exists(root_ / "diagnostics"));
}

TEST_F(RuntimeDiagnosticsTest, AWriteErrorSetsTheStatusAndTheServiceGoesOn) {
    auto diagnostics = start();
    bool failing = true;
    // The hook reads failing by reference, so the fault can be switched off below without
    // installing another hook.
    user_data_->set_fault_hook(
        [&](FileStep step, std::string_view) { return failing && step == FileStep::write; });
    diagnostics->write_event("visual_fallback", Json{{"path", "a.png"}});
    EXPECT_EQ(diagnostics->status_text(), RuntimeDiagnostics::WRITE_FAILED);
    failing = false;
    diagnostics->write_event("visual_fallback", Json{{"path", "b.png"}});
    const auto all = events();
    // One failed write does not stop later ones: the next event reaches the disk.
    EXPECT_EQ(all.back()["data"]["path"], "b.png");
}

TEST_F(RuntimeDiagnosticsTest, ExportWithoutADialogSavesIntoTheLogFolder) {
    // The log has to exist before the export, which appends its tail as the last section of the
    // report.
    write_file("logs/tolvane.log", "WARNING: old warning\n");
    auto diagnostics = start();
    diagnostics->ready();
    diagnostics->export_report();
    EXPECT_FALSE(diagnostics->export_running());
    EXPECT_EQ(diagnostics->status_text(), RuntimeDiagnostics::SAVED_INSIDE);
    const std::string report = read_file("diagnostics/diagnostic_report.txt");
    EXPECT_TRUE(report.starts_with("Tolvane测试日志\nVersion: "));
    EXPECT_NE(report.find("\n=== " + part_file_name(diagnostics->session(), 0) + " ===\n"),
              std::string::npos);
    // The request is recorded before the report is put together, so the report contains its own
    // request.
    EXPECT_NE(report.find("\"event\":\"export_requested\""), std::string::npos);
    EXPECT_TRUE(report.ends_with("\n=== engine / tolvane.log (tail) ===\nWARNING: old warning\n"));
}

TEST_F(RuntimeDiagnosticsTest, ExportThroughTheDialog) {
    struct Case {
        const char* what;
        bool opens;
        // std::nullopt passes no path to the callback, which plays a cancelled dialog. The
        // unwritable row names a folder that does not exist, and the export must report that and
        // not create it.
        std::optional<std::string> answer;  // relative to the test folder; "" = cancel
        std::string_view status;
    };
    const Case cases[] = {
        {"chosen path", true, std::string("picked.txt"), RuntimeDiagnostics::SAVED_OUTSIDE},
        {"cancelled", true, std::nullopt, RuntimeDiagnostics::EXPORT_CANCELLED},
        {"unwritable path", true, std::string("missing/picked.txt"),
         RuntimeDiagnostics::SAVE_FAILED_ELSEWHERE},
        {"dialog fails to open", false, std::nullopt, RuntimeDiagnostics::SAVED_INSIDE},
    };
    for (const auto& c : cases) {
        FakeDialog& dialog = dialog_host_.dialog;
        // A fresh dialog sets the opened count back to 0 and drops the callback of the previous
        // case.
        dialog = FakeDialog();
        dialog.opens = c.opens;
        auto diagnostics = start(dialog_host_);
        diagnostics->export_report();
        EXPECT_EQ(dialog.opened, 1) << c.what;
        // When the dialog does not open, the export saves into the log folder at once. The status
        // is already final and there is no answer to play.
        if (!c.opens) {
            EXPECT_EQ(diagnostics->status_text(), c.status) << c.what;
            continue;
        }
        EXPECT_TRUE(diagnostics->export_running()) << c.what;
        EXPECT_EQ(diagnostics->status_text(), RuntimeDiagnostics::CHOOSE_LOCATION);
        EXPECT_EQ(dialog.title, "保存运行日志");
        EXPECT_EQ(dialog.pattern, "*.txt");
        // The suggested name joins the app version and the clock's time, written without colons,
        // which some file systems do not accept.
        EXPECT_EQ(dialog.name, "Tolvane_" + dialog_host_.app_version() + "_2026-01-01T000000.txt");
        diagnostics->export_report();  // ignored while the dialog is open
        EXPECT_EQ(dialog.opened, 1) << c.what;
        // The callback finishes the export before it returns, so the state can be checked on the
        // next line.
        dialog.answer(c.answer ? std::optional<std::string>((root_ / *c.answer).string()) : std::nullopt);
        EXPECT_FALSE(diagnostics->export_running()) << c.what;
        EXPECT_EQ(diagnostics->status_text(), c.status) << c.what;
        if (c.status == RuntimeDiagnostics::SAVED_OUTSIDE) {
            EXPECT_TRUE(read_file(*c.answer).starts_with("Tolvane测试日志\n"));
        }
        int requests = 0;
        for (const auto& kind : kinds()) requests += kind == "export_requested";
        // The cases share one folder, so kinds() also counts requests of earlier cases. That is
        // why this asks for at least one and not exactly one.
        EXPECT_GE(requests, 1);
        diagnostics->shutdown();
    }
    // An answer after the service is gone is dropped safely.
    auto diagnostics = start(dialog_host_);
    diagnostics->export_report();
    auto late = dialog_host_.dialog.answer;
    diagnostics.reset();
    late(std::nullopt);
}

}  // namespace
}  // namespace tolvane
