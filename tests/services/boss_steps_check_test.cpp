// The encounter steps of the packaged boss fleet: the salvo builder and the hazard step trust
// them, so a muzzle that names nothing, a missing key or a mine too short to spread is caught here.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_hull_model.h"
#include "bosses/boss_salvo_patterns.h"
#include "incentives/merits.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

// A mine ring spreads from its fuse to 7 ticks before its end, so it needs some ticks between.
constexpr std::int64_t LEAST_MINE_LIFE = 25;

// Asks only whether the keys are present; ranges are left to the separate checks in step_problems.
bool has_all(const Json& step, std::initializer_list<const char*> keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const char* key) { return json_has(step, key); });
}

// What is wrong with one step of `boss` in phase `phase` (1 or 2); empty when nothing is.
std::vector<std::string> step_problems(const FlightData& data, const std::string& boss, std::size_t phase,
                                       const Json& step) {
    // Problems are gathered, not returned at the first, so one run names everything wrong with a
    // step.
    std::vector<std::string> problems;
    const std::string kind = json_string(step, "kind", "");
    const bool accent = std::find(Salvos::ACCENT_KINDS.begin(), Salvos::ACCENT_KINDS.end(), kind) !=
                        Salvos::ACCENT_KINDS.end();
    if (accent && !has_all(step, {"life"})) problems.push_back("an accent without life");
    if (kind == "escort" && !has_all(step, {"target", "at", "life", "rounds", "side"}))
        problems.push_back("an escort without target, at, life, rounds or side");
    if (kind == "sweep" && !has_all(step, {"min_y", "max_y"})) problems.push_back("a sweep without heights");
    // A missing life reads as 0, so it is reported here as well.
    if (kind == "dash" && json_int(step, "life", 0) < 1) problems.push_back("a dash shorter than a tick");
    if (kind == "zone") {
        const std::string element = json_string(step, "element", "");
        if (element.empty()) problems.push_back("a zone without element");
        // The builder keeps an accent's life within its bounds; what is left must let a mine spread.
        const std::int64_t life =
            std::clamp(json_int(step, "life", 0), Salvos::ACCENT_MIN_LIFE, Salvos::ACCENT_MAX_LIFE);
        // Only mines are held to this limit: a life of 25 passes and 24 is reported, while a fire
        // zone needs just its element and the life asked of every accent.
        if (element == "mine" && life < LEAST_MINE_LIFE) problems.push_back("a mine that never spreads");
    }
    // Only accents and escorts are checked for a muzzle. A "lanes" step ends here and is sound
    // without a binding or port_name.
    if (!accent && kind != "escort") return problems;

    // The model decides how the step must name its muzzle: by port_name on a flagship, by binding
    // number on other hulls. Without a model neither can be checked, so that is a problem of its
    // own.
    const BossHullModel* model = BossFleetVisuals::model(data, boss);
    if (!model) {
        problems.push_back("a boss without a hull model");
    } else if (model->flagship) {
        // The name may come from the fixed side emitters or from the model's sockets; one match is
        // enough. A flagship step that gives only a binding leaves the name empty and is reported.
        const std::string name = json_string(step, "port_name", "");
        const bool emitter = std::any_of(BossFleetVisuals::FLAGSHIP_SIDE_EMITTERS.begin(),
                                         BossFleetVisuals::FLAGSHIP_SIDE_EMITTERS.end(),
                                         [&](const auto& point) { return point.name == name; });
        if (!emitter && !model->sockets.contains(name)) problems.push_back("a port_name naming nothing");
    } else {
        const Json& binding = json_at(step, "binding");
        // The fallback of -2 lies below the lowest accepted index, so a binding that cannot be
        // read as a number fails the range test too.
        const std::int64_t index = json_int(binding, -2);
        // Phases count from 1 and the bindings from 0, hence the phase - 1. A phase the model has
        // no list for gets a bound of 0, which leaves -1 as the only accepted index. The size is
        // cast to signed because comparing -1 with an unsigned size would turn it into a huge
        // number.
        const std::int64_t bound = phase - 1 < model->bindings.size()
                                       ? static_cast<std::int64_t>(model->bindings[phase - 1].size())
                                       : 0;
        // -1 is accepted whatever the bound. With three bindings, as B16 has in phase 1, indices
        // -1 to 2 pass and 3 is reported.
        if (!binding.is_number_integer() || index < -1 || index >= bound)
            problems.push_back("a binding outside the phase's bindings");
    }
    return problems;
}

// The packaged data is loaded once for the whole suite, and the tests read it through the const
// data(), so none of them can change what another sees.
class BossStepsCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        log_ = new Log;
        log_->set_stderr_enabled(false);
        files_ = new ContentFiles(TOLVANE_CONTENT_DIR);
        diagnostics_ = new RuntimeDiagnostics;
        // Built last because it is handed the other three objects.
        data_ = new FlightData(*files_, *log_, *diagnostics_);
    }
    static void TearDownTestSuite() {
        // Deleted in the reverse order of creation, so the data goes before the log, files and
        // diagnostics it was built with.
        delete data_;
        delete diagnostics_;
        delete files_;
        delete log_;
    }
    static const FlightData& data() { return *data_; }

    static inline Log* log_ = nullptr;
    static inline ContentFiles* files_ = nullptr;
    static inline RuntimeDiagnostics* diagnostics_ = nullptr;
    static inline FlightData* data_ = nullptr;
};

TEST_F(BossStepsCheck, EveryPackagedStepHoldsWhatItsKindNeeds) {
    const Json& table = data().records("boss_encounters");
    ASSERT_TRUE(table.is_object());
    for (const auto& [chapter, entry] : table.items()) {
        const std::string boss = json_string(entry, "boss", "");
        const Json& phases = json_at(entry, "phases");
        ASSERT_TRUE(phases.is_array()) << chapter;
        // Counts from 1 because step_problems expects the phase number, not the array index.
        for (std::size_t phase = 1; phase <= phases.size(); ++phase) {
            const Json& steps = json_at(phases[phase - 1], "steps");
            ASSERT_TRUE(steps.is_array()) << chapter;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                // ADD_FAILURE does not stop the test, so one run lists every broken step with its
                // chapter, phase and index. The ASSERTs above do stop it, as there would be
                // nothing to walk.
                for (const std::string& problem : step_problems(data(), boss, phase, steps[i]))
                    ADD_FAILURE() << chapter << " phase " << phase << " step " << i << ": " << problem;
            }
        }
    }
}

// The catalogue's route hint of a boss reads its encounter's steps; across the table each hint
// shows for some encounter.
TEST_F(BossStepsCheck, EveryRouteHintShowsForSomeEncounter) {
    // Matched as whole substrings of the notes, so these must stay identical to the wording the
    // catalogue produces.
    const std::vector<std::string> hints = {
        "出现射线预警时，迅速离开警示方向。",
        "首领开始蓄势时横移，避开冲撞方向。",
        "避开持续伤害范围，沿空白区域移动。",
        "跟随弹幕栅门的空隙移动。",
        "沿环形弹幕的开口穿过。",
        "从两组弹幕之间穿过。",
    };
    // The hints are Chinese text, so the notes have to be made in zh_CN for the search to find
    // them.
    const GameLocale source(*files_, *log_, nullptr, "zh_CN");
    std::set<std::string> shown;
    for (const auto& [chapter, entry] : data().records("boss_encounters").items()) {
        // The table is keyed by chapter id. The index goes along with the boss because one boss
        // can close several chapters with different encounters.
        const std::int64_t index = json_int(data().entry("chapters", chapter), "index", 0);
        const std::string notes = Merits::tactics_for(data(), source, json_string(entry, "boss", ""), index);
        for (const std::string& hint : hints)
            if (notes.find(hint) != std::string::npos) shown.insert(hint);
    }
    // Checked only after the whole table is read: a single encounter need not show every hint, but
    // each hint must turn up somewhere.
    for (const std::string& hint : hints) EXPECT_TRUE(shown.contains(hint)) << hint;
}

// The check itself: each broken step is caught, and the sound step beside it is not.
TEST_F(BossStepsCheck, CatchesEachBrokenStep) {
    // `sound` is the expected verdict: true when step_problems should return an empty list.
    struct Case {
        const char* boss;
        std::size_t phase;
        const char* step;
        bool sound;
    };
    // The steps are made up, but the hulls are the packaged ones: the limits for B01 and B16
    // follow their binding counts, and B20 takes the flagship path. Changing those models can move
    // the edges tested here.
    const Case cases[] = {
        {"B01", 1, R"({"kind":"beam","binding":-1,"life":30})", true},
        {"B01", 2, R"({"kind":"beam","binding":3,"life":30})", true},
        {"B01", 1, R"({"kind":"beam","binding":4,"life":30})", false},
        {"B01", 1, R"({"kind":"beam","binding":-2,"life":30})", false},
        {"B01", 1, R"({"kind":"beam","life":30})", false},
        {"B16", 1, R"({"kind":"beam","binding":2,"life":30})", true},
        {"B16", 1, R"({"kind":"beam","binding":3,"life":30})", false},
        {"B01", 1, R"({"kind":"beam","binding":0})", false},
        {"B01", 1, R"({"kind":"zone","binding":0,"life":30})", false},
        {"B01", 1, R"({"kind":"zone","binding":0,"life":30,"element":"fire"})", true},
        {"B01", 1, R"({"kind":"zone","binding":0,"life":25,"element":"mine"})", true},
        {"B01", 1, R"({"kind":"zone","binding":0,"life":24,"element":"mine"})", false},
        {"B01", 1, R"({"kind":"sweep","binding":0,"life":30,"min_y":200})", false},
        {"B01", 1,
         R"({"kind":"escort","binding":0,"target":[0,640],"at":0,"life":90,"rounds":3,"side":"blue"})", true},
        {"B01", 1, R"({"kind":"escort","binding":0,"target":[0,640],"at":0,"life":90,"side":"blue"})", false},
        {"B01", 1, R"({"kind":"dash","life":0})", false},
        {"B01", 1, R"({"kind":"lanes"})", true},
        {"B20", 1, R"({"kind":"beam","port_name":"starboard_aft","life":30})", true},
        {"B20", 1, R"({"kind":"beam","port_name":"main","life":30})", true},
        {"B20", 1, R"({"kind":"beam","port_name":"keel","life":30})", false},
        {"B20", 1, R"({"kind":"beam","binding":0,"life":30})", false},
    };
    for (const Case& c : cases) {
        const Json step = Json::parse(c.step);
        // Only emptiness is compared, not which problem was found. A new broken case should
        // therefore differ from a sound one in a single point, or another check could hide that
        // the intended one no longer works.
        EXPECT_EQ(step_problems(data(), c.boss, c.phase, step).empty(), c.sound) << c.boss << " " << c.step;
    }
}

}  // namespace
}  // namespace tolvane
