// The prologue's overlays over a prologue flight started from a saved checkpoint: the mask that
// darkens the flight around the frames, the drag guide's zone and the routing of touches through
// it, the cockpit explanation's panel and captions, and the guide's animated hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "services/pilot_profile.h"
#include "services/save_store.h"
#include "shell_test_support.h"
#include "story/prologue.h"
#include "story/prologue_view.h"

namespace tolvane {
namespace {

float overlap_area(const Rect2& a, const Rect2& b) {
    const float w = std::min(a.end().x, b.end().x) - std::max(a.position.x, b.position.x);
    const float h = std::min(a.end().y, b.end().y) - std::max(a.position.y, b.position.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

bool overlaps(const Rect2& a, const Rect2& b) {
    return overlap_area(a, b) > 0.0f;
}

bool inside(const Rect2& inner, const Rect2& outer, float margin = 0.0f) {
    return inner.position.x >= outer.position.x + margin - 1e-3f &&
           inner.position.y >= outer.position.y + margin - 1e-3f &&
           inner.end().x <= outer.end().x - margin + 1e-3f && inner.end().y <= outer.end().y - margin + 1e-3f;
}

// The area of the visible rectangle that no frame covers, counted on the grid of every edge.
double uncovered_area(const Rect2& visible, const std::vector<Rect2>& frames) {
    std::set<float> xs{visible.position.x, visible.end().x}, ys{visible.position.y, visible.end().y};
    for (const Rect2& f : frames) {
        for (float x : {f.position.x, f.end().x})
            if (x > visible.position.x && x < visible.end().x) xs.insert(x);
        for (float y : {f.position.y, f.end().y})
            if (y > visible.position.y && y < visible.end().y) ys.insert(y);
    }
    const std::vector<float> gx(xs.begin(), xs.end()), gy(ys.begin(), ys.end());
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < gx.size(); ++i)
        for (std::size_t j = 0; j + 1 < gy.size(); ++j) {
            const Vec2 mid{(gx[i] + gx[i + 1]) * 0.5f, (gy[j] + gy[j + 1]) * 0.5f};
            const bool covered = std::any_of(frames.begin(), frames.end(), [&](const Rect2& f) {
                return mid.x > f.position.x && mid.x < f.end().x && mid.y > f.position.y && mid.y < f.end().y;
            });
            if (!covered) area += double(gx[i + 1] - gx[i]) * double(gy[j + 1] - gy[j]);
        }
    return area;
}

TEST(PrologueMask, CoversTheVisibleAreaLessTheFramesWithDisjointPieces) {
    std::mt19937 random(45);
    std::uniform_int_distribution<int> coordinate(-40, 400);
    std::uniform_int_distribution<int> extent(0, 220);
    std::uniform_int_distribution<int> count(0, 6);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const Rect2 visible(float(coordinate(random) / 4), float(coordinate(random) / 4),
                            float(200 + extent(random)), float(300 + extent(random) * 2));
        std::vector<Rect2> frames;
        for (int i = count(random); i > 0; --i)
            frames.emplace_back(float(coordinate(random)), float(coordinate(random) * 1.6),
                                float(extent(random)), float(extent(random)));
        const std::vector<Rect2> pieces = PrologueView::mask_pieces(visible, frames);
        double area = 0.0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_GT(pieces[i].size.x * pieces[i].size.y, 0.0f);
            EXPECT_TRUE(inside(pieces[i], visible));
            for (const Rect2& frame : frames) EXPECT_FALSE(overlaps(pieces[i], frame));
            for (std::size_t j = i + 1; j < pieces.size(); ++j) EXPECT_FALSE(overlaps(pieces[i], pieces[j]));
            area += double(pieces[i].size.x) * double(pieces[i].size.y);
        }
        EXPECT_NEAR(area, uncovered_area(visible, frames), 1e-3 * visible.size.x * visible.size.y);
    }
}

TEST(PrologueMask, DashesRunSevenOnSevenOffAlongAnEdge) {
    const auto dashes = PrologueView::dashes({10.0f, 20.0f}, {10.0f, 50.0f});
    // 30 units: dashes from 0, 14 and 28, the last cut at the end.
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_EQ(dashes[0][0], Vec2(10.0f, 20.0f));
    EXPECT_EQ(dashes[0][1], Vec2(10.0f, 27.0f));
    EXPECT_EQ(dashes[1][0], Vec2(10.0f, 34.0f));
    EXPECT_EQ(dashes[2][1], Vec2(10.0f, 50.0f));
    EXPECT_TRUE(PrologueView::dashes({5.0f, 5.0f}, {5.0f, 5.0f}).empty());
}

// A game on a save in the middle of the prologue: the start-up opens its flight at once.
struct OverlayBench : ShellBench {
    RecordingMain& begin(std::int64_t checkpoint = 1) {
        save({{"prologue_wave", checkpoint}});
        RecordingMain& main = start();
        EXPECT_TRUE(main.flight()->is_prologue());
        return main;
    }
    Flight& flight() { return *main->flight(); }
    Prologue& prologue() { return *dynamic_cast<Prologue*>(flight().prologue.get()); }
    PrologueView* view(const char* name) { return main->ui_layer->find_as<PrologueView>(name); }
    PrologueView& show(const std::string& kind) {
        flight().prologue_message.emit(kind);
        // The carrier's and the return's comics play before their dialogs.
        if (main->comic_view.lock()) read_comic(*main);
        PrologueView* shown = view(kind == "drag" ? "PrologueDragGuide" : "PrologueDialog");
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    Rect2 local(const PrologueView& v, const Rect2& canvas) {
        const Vec2 a = v.to_local(canvas.position), b = v.to_local(canvas.end());
        return {a, b - a};
    }
};

TEST(PrologueDialogs, EachKindBuildsItsPanelAndFocusesItsButton) {
    struct Case {
        const char* kind;
        const char* button;
        Rect2 panel;
        std::size_t captions;
    };
    const Case cases[] = {{"hud", "PrologueConfirm", {56, 0, 248, 126}, 3},
                          {"carrier", "PrologueConfirm", {32, 0, 296, 188}, 0},
                          {"return", "PrologueReturn", {22, 198, 316, 244}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        OverlayBench bench;
        RecordingMain& main = bench.begin();
        PrologueView& view = bench.show(c.kind);
        EXPECT_EQ(main.page(), "prologue_prompt");
        ASSERT_NE(view.card(), nullptr);
        EXPECT_EQ(view.card()->position().x, c.panel.position.x);
        if (c.panel.position.y > 0.0f) {
            EXPECT_EQ(view.card()->position().y, c.panel.position.y);
        }
        EXPECT_EQ(view.card()->size(), c.panel.size);
        EXPECT_EQ(view.captions().size(), c.captions);
        auto* button = view.find_as<ui::Button>(c.button);
        ASSERT_NE(button, nullptr);
        // Not a touch screen: Enter or Space answers at once.
        EXPECT_TRUE(button->has_focus());
        EXPECT_EQ(view.is_processing(), std::string(c.kind) != "return");
    }
    // On a touch screen nothing takes focus.
    OverlayBench touch;
    touch.host.set_platform(true, true, false);
    touch.begin();
    EXPECT_FALSE(touch.show("hud").find_as<ui::Button>("PrologueConfirm")->has_focus());
}

TEST(PrologueDialogs, TheReturnDialogShowsTheSaveErrorInThePlayersLanguage) {
    for (const char* language : {"zh_CN", "en"}) {
        SCOPED_TRACE(language);
        OverlayBench bench;
        bench.host.info().locale = language;
        RecordingMain& main = bench.begin();
        PrologueView& view = bench.show("return");
        auto* error = view.find_as<ui::Label>("PrologueSaveError");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text(), "");
        view.show_save_error();
        EXPECT_EQ(error->text(), main.services.locale->text(PrologueView::SAVE_ERROR));
        EXPECT_FALSE(error->text().empty());
        // Other kinds have no error line and ignore the call.
        EXPECT_EQ(view.accepts_drag_at(view.card()->screen_rect().center()), false);
    }
}

// The explanation's panel keeps clear of a health bar near the middle of the safe area: below it
// when the bar is in the upper half, above it in the lower half, centred otherwise.
TEST(PrologueHud, ThePanelStepsAsideForACentredHealthBar) {
    struct Case {
        const char* name;
        float bar_offset;  // of the bar's centre from the safe area's centre
        int side;          // -1 panel above the bar, 1 below, 0 centred on the safe area
    };
    const Case cases[] = {
        {"upper", -60.0f, 1}, {"centre", 0.0f, 1}, {"lower", 70.0f, -1}, {"far below", 160.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayBench bench;
        RecordingMain& main = bench.begin();
        PrologueView& view = bench.show("hud");
        const Rect2 safe = bench.local(view, main.safe_bounds);
        // Moves the aircraft so that its bar's centre lands where the case asks.
        Flight& flight = bench.flight();
        const float shift = safe.center().y + c.bar_offset - flight.player_health_rect().center().y;
        flight.player.y += shift;
        view.layout_now();
        const Rect2 bar = bench.local(view, flight.player_health_rect());
        ASSERT_NEAR(bar.center().y, safe.center().y + c.bar_offset, 0.5f);
        const Rect2 panel = view.card()->rect();
        EXPECT_TRUE(inside(panel, safe));
        if (c.side == 0) {
            EXPECT_FLOAT_EQ(panel.position.y, safe.center().y - 63.0f);
        } else {
            EXPECT_FALSE(overlaps(panel, bar));
            EXPECT_EQ(panel.center().y > bar.center().y, c.side > 0);
        }
        // The health frame is the bar grown by 6 and the mask leaves it clear.
        ASSERT_EQ(view.frames().size(), 3u);
        EXPECT_NEAR(view.frames()[2].position.x, bar.position.x - 6.0f, 1e-3f);
        EXPECT_NEAR(view.frames()[2].size.y, bar.size.y + 12.0f, 1e-3f);
    }
}

// The wave frame runs from the wave label's corner over 102 units and down past the progress
// label, the score frame is 80 wide around the score; both follow the labels when they move, and
// their captions hang under the lower of the two.
TEST(PrologueHud, TheFramesFollowTheReadouts) {
    OverlayBench bench;
    RecordingMain& main = bench.begin();
    PrologueView& view = bench.show("hud");
    auto wave = main.hud_wave.lock(), progress = main.hud_progress.lock(), score = main.hud_score.lock();
    ASSERT_TRUE(wave && progress && score);
    for (const float shift : {0.0f, 30.0f}) {
        SCOPED_TRACE(shift);
        for (ui::Control* label : {wave.get(), progress.get(), score.get()})
            label->set_position(label->position() + Vec2{0.0f, shift});
        main.frame(1.0 / 60.0);
        ASSERT_EQ(view.frames().size(), 3u);
        const Rect2 w = bench.local(view, wave->screen_rect()),
                    p = bench.local(view, progress->screen_rect());
        const Rect2 s = bench.local(view, score->screen_rect());
        const Rect2 wave_frame = view.frames()[0], score_frame = view.frames()[1];
        EXPECT_NEAR(wave_frame.position.x, w.position.x - 4.0f, 1e-3f);
        EXPECT_NEAR(wave_frame.position.y, w.position.y - 4.0f, 1e-3f);
        EXPECT_NEAR(wave_frame.size.x, 110.0f, 1e-3f);
        EXPECT_NEAR(wave_frame.end().y, p.end().y + 4.0f, 1e-3f);
        EXPECT_NEAR(score_frame.size.x, 88.0f, 1e-3f);
        EXPECT_NEAR(score_frame.size.y, s.size.y + 8.0f, 1e-3f);
        EXPECT_NEAR(score_frame.center().x, s.center().x, 1e-3f);
        EXPECT_NEAR(score_frame.center().y, s.center().y, 1e-3f);
        const float row = std::max(wave_frame.end().y, score_frame.end().y) + 5.0f;
        EXPECT_NEAR(view.captions()[0]->position().y, row, 1e-3f);
        EXPECT_NEAR(view.captions()[1]->position().y, row, 1e-3f);
    }
}

TEST(PrologueHud, ACaptionThatWouldLeaveTheSafeAreaGoesAboveItsFrame) {
    OverlayBench bench;
    RecordingMain& main = bench.begin();
    PrologueView& view = bench.show("hud");
    ASSERT_EQ(view.captions().size(), 3u);
    const auto health_caption = [&view] { return view.captions()[2]->rect(); };
    Rect2 frame = view.frames()[2];
    // Room below: the caption hangs 5 under the health frame, centred on it.
    ASSERT_LT(frame.end().y + 5.0f + 24.0f, bench.local(view, main.safe_bounds).end().y);
    EXPECT_FLOAT_EQ(health_caption().position.y, frame.end().y + 5.0f);
    EXPECT_NEAR(health_caption().center().x, frame.center().x, 1e-3f);
    // A safe area that ends just under the bar: above the frame instead.
    main.safe_bounds.size.y =
        main.flight()->player_health_rect().end().y + 20.0f - main.safe_bounds.position.y;
    view.layout_now();
    frame = view.frames()[2];
    EXPECT_FLOAT_EQ(health_caption().position.y, frame.position.y - 29.0f);
    EXPECT_LE(health_caption().end().y, frame.position.y);
    for (ui::Control* caption : view.captions())
        EXPECT_TRUE(inside(caption->rect(), bench.local(view, main.safe_bounds), 6.0f))
            << caption->rect().position.y;
}

// The drag zone is 268 x 128 under the aircraft's health bar, or the safe area less 16 where
// that is smaller, and always 8 inside the safe area.
TEST(PrologueDrag, TheZoneFitsShortAndNarrowSafeAreas) {
    struct Case {
        const char* name;
        Rect2 safe;
        Vec2 origin;
    };
    const Case cases[] = {{"roomy", {0, 0, 360, 640}, {180, 420}},
                          {"short", {0, 200, 360, 110}, {180, 250}},
                          {"narrow", {60, 0, 200, 640}, {70, 420}},
                          {"narrow and short at the edge", {10, 500, 150, 90}, {350, 600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayBench bench;
        RecordingMain& main = bench.begin();
        main.safe_bounds = c.safe;
        bench.prologue().drag_origin = c.origin;
        bench.flight().player = c.origin;
        PrologueView& view = bench.show("drag");
        const Rect2 safe = bench.local(view, c.safe);
        const Rect2 zone = view.drag_zone;
        EXPECT_FLOAT_EQ(zone.size.x, std::min(268.0f, safe.size.x - 16.0f));
        EXPECT_FLOAT_EQ(zone.size.y, std::min(128.0f, safe.size.y - 16.0f));
        EXPECT_TRUE(inside(zone, safe, 8.0f));
        ASSERT_EQ(view.frames().size(), 1u);
        EXPECT_EQ(view.frames()[0], zone);
        EXPECT_EQ(view.guide_center, Vec2(zone.center().x, zone.position.y + 48.0f));
        const Rect2 bar = bench.local(view, bench.flight().player_health_rect());
        if (std::string(c.name) == "roomy") {
            // Unclamped: centred on the aircraft and just under its bar.
            EXPECT_NEAR(zone.center().x, view.to_local(c.origin).x, 1e-3f);
            EXPECT_NEAR(zone.position.y, bar.end().y + 8.0f, 1e-3f);
        }
        // The caption stays 6 inside the safe area's height and 8 inside the design frame's width.
        ASSERT_EQ(view.captions().size(), 1u);
        const Rect2 caption = view.captions()[0]->rect();
        EXPECT_GE(caption.position.y, safe.position.y + 6.0f - 1e-3f);
        EXPECT_LE(caption.end().y, safe.end().y - 6.0f + 1e-3f);
        EXPECT_GE(caption.position.x, 8.0f);
        EXPECT_LE(caption.end().x, 352.0f);
    }
}

TEST(PrologueDrag, TheZoneFollowsTheAircraftAfterALayoutChange) {
    OverlayBench bench;
    RecordingMain& main = bench.begin();
    bench.prologue().drag_origin = bench.flight().player;
    PrologueView& view = bench.show("drag");
    const Rect2 before = view.drag_zone;
    // The aircraft moved with its origin (a resize re-clamps both): the zone follows next frame.
    bench.prologue().drag_origin.x -= 30.0f;
    bench.flight().player.x -= 30.0f;
    main.frame(1.0 / 60.0);
    EXPECT_NEAR(view.drag_zone.position.x, before.position.x - 30.0f, 1e-3f);
    EXPECT_NEAR(view.elapsed, 1.0 / 60.0, 1e-9);
}

TEST(PrologueDrag, TouchesDragOnlyInsideTheZone) {
    OverlayBench bench;
    RecordingMain& main = bench.begin();
    Flight& flight = bench.flight();
    ASSERT_EQ(main.page(), "flight");
    ASSERT_EQ(flight.state, FlightState::flying);
    bench.prologue().drag_origin = flight.player;
    PrologueView& view = bench.show("drag");
    const Rect2 zone(view.screen_transform().apply(view.drag_zone.position), view.drag_zone.size);
    const Vec2 in = zone.center();
    const Vec2 out{zone.center().x, zone.position.y - 20.0f};
    ASSERT_TRUE(view.accepts_drag_at(in));
    ASSERT_FALSE(view.accepts_drag_at(out));

    // A press outside starts nothing, and its moves do nothing either.
    main.input(touch_event(InputKind::touch_down, out));
    main.input(touch_event(InputKind::touch_move, in));
    EXPECT_EQ(flight.touch_id, -1);
    EXPECT_FALSE(flight.drag_pending);
    main.input(touch_event(InputKind::touch_up, in));

    // Inside: the drag moves the target and its release inside ends it where it stands.
    main.input(touch_event(InputKind::touch_down, in));
    EXPECT_EQ(flight.touch_id, 0);
    main.input(touch_event(InputKind::touch_move, in + Vec2{20.0f, 0.0f}));
    EXPECT_TRUE(flight.drag_pending);
    const Vec2 moved = flight.target;
    EXPECT_GT(moved.x, flight.player.x);
    main.input(touch_event(InputKind::touch_up, in + Vec2{20.0f, 0.0f}));
    EXPECT_EQ(flight.touch_id, -1);
    EXPECT_TRUE(flight.drag_pending);
    EXPECT_EQ(flight.target, moved);
    flight.cancel_drag();

    // Leaving the zone cancels the drag, and the later moves and release do not revive it.
    main.input(touch_event(InputKind::touch_down, in));
    main.input(touch_event(InputKind::touch_move, in + Vec2{10.0f, 0.0f}));
    main.input(touch_event(InputKind::touch_move, out));
    EXPECT_EQ(flight.touch_id, -1);
    EXPECT_FALSE(flight.drag_pending);
    EXPECT_EQ(flight.target, flight.player);
    main.input(touch_event(InputKind::touch_move, in));
    main.input(touch_event(InputKind::touch_up, in));
    EXPECT_FALSE(flight.drag_pending);

    // A release outside cancels in place of ending.
    main.input(touch_event(InputKind::touch_down, in));
    main.input(touch_event(InputKind::touch_move, in + Vec2{0.0f, 10.0f}));
    ASSERT_TRUE(flight.drag_pending);
    main.input(touch_event(InputKind::touch_up, out));
    EXPECT_EQ(flight.touch_id, -1);
    EXPECT_FALSE(flight.drag_pending);
    EXPECT_EQ(flight.target, flight.player);

    // The pause button under the guide cannot be pressed.
    if (auto pause = main.hud_pause.lock()) {
        main.calls.clear();
        main.input(touch_event(InputKind::touch_down, pause->screen_rect().center()));
        main.input(touch_event(InputKind::touch_up, pause->screen_rect().center()));
        EXPECT_TRUE(main.calls.empty());
    }
    // Once the lesson is over the guide is gone and accepts nothing.
    flight.prologue_message.emit("drag_done");
    EXPECT_EQ(bench.view("PrologueDragGuide"), nullptr);
}

// The hand turns up, right, down and left, 1.38 times a second, nodding along the way it shows.
TEST(PrologueHand, NodsAlongTheActiveDirectionAtSetTimes) {
    struct Case {
        double turns;  // elapsed x 1.38
        int active;
        Vec2 direction;
        float nod;  // 2 + 5 sin(pi f)
    };
    const Case cases[] = {
        {0.0, 0, {0, -1}, 2.0f}, {0.5, 0, {0, -1}, 7.0f},
        {1.5, 1, {1, 0}, 7.0f},  {2.25, 2, {0, 1}, 2.0f + 5.0f * std::sin(float(std::numbers::pi) * 0.25f)},
        {3.5, 3, {-1, 0}, 7.0f}, {4.5, 0, {0, -1}, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        const auto pose = PrologueView::hand_pose(c.turns / PrologueView::HAND_RATE, false);
        EXPECT_EQ(pose.active, c.active);
        EXPECT_NEAR(pose.offset.x, c.direction.x * c.nod, 1e-4f);
        EXPECT_NEAR(pose.offset.y, c.direction.y * c.nod, 1e-4f);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(pose.lit[d], d == c.active);
        const auto still = PrologueView::hand_pose(c.turns / PrologueView::HAND_RATE, true);
        EXPECT_EQ(still.offset, Vec2());
        EXPECT_EQ(still.lit, (std::array<bool, 4>{true, true, true, true}));
    }
}

// What the guide draws: the hand where its pose puts it, and four arrows lit as the pose says.
struct DrawnGuide {
    Vec2 hand_centre;
    int lit_arrows = 0;
    int dim_arrows = 0;
};

DrawnGuide draw_guide(PrologueView& view) {
    RecordingCanvas canvas;
    view.draw(canvas);
    DrawnGuide drawn;
    const Color light = Color::rgba8(0xC9, 0xF5, 0xFF), dim = Color::rgba8(0x6B, 0xA8, 0xBF);
    for (const auto& command : canvas.commands()) {
        if (command.kind == RecordingCanvas::Kind::polygon && command.points.size() == 19) {
            Vec2 sum;
            for (std::size_t i = 0; i < command.points.size(); ++i)
                sum = sum + (command.points[i] - PrologueView::HAND[i]);
            drawn.hand_centre = sum / 19.0f;
        }
        // An arrow's head is the open three-point stroke.
        if (command.kind == RecordingCanvas::Kind::polyline && command.points.size() == 3) {
            if (command.colors.front() == light) ++drawn.lit_arrows;
            if (command.colors.front() == dim) ++drawn.dim_arrows;
        }
    }
    return drawn;
}

TEST(PrologueHand, StandsStillWithFourLitArrowsUnderReducedEffects) {
    OverlayBench bench;
    bench.begin();
    bench.prologue().drag_origin = bench.flight().player;
    PrologueView& view = bench.show("drag");
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        bench.flight().reduced_effects = quiet;
        std::vector<Vec2> centres;
        for (const double turns : {0.0, 0.5, 1.5}) {
            view.elapsed = turns / PrologueView::HAND_RATE;
            const DrawnGuide drawn = draw_guide(view);
            const Vec2 expected = view.guide_center + PrologueView::hand_pose(view.elapsed, quiet).offset;
            EXPECT_NEAR(drawn.hand_centre.x, expected.x, 1e-3f);
            EXPECT_NEAR(drawn.hand_centre.y, expected.y, 1e-3f);
            EXPECT_EQ(drawn.lit_arrows, quiet ? 4 : 1);
            EXPECT_EQ(drawn.dim_arrows, quiet ? 0 : 3);
            centres.push_back(drawn.hand_centre);
        }
        const bool still =
            std::all_of(centres.begin(), centres.end(), [&](Vec2 c) { return c == centres.front(); });
        EXPECT_EQ(still, quiet);
    }
}

TEST(PrologueCarrier, ThePanelSitsUnderTheFramedCarrier) {
    OverlayBench bench;
    RecordingMain& main = bench.begin(3);
    Flight& flight = bench.flight();
    // Without a carrier the notice has no frame and stands at its resting place.
    PrologueView& bare = bench.show("carrier");
    EXPECT_TRUE(bare.frames().empty());
    EXPECT_FLOAT_EQ(bare.card()->position().y, 332.0f);
    main._close_overlay();

    auto carrier = std::make_shared<EnemyRecord>();
    carrier->pos = {180.0f, 330.0f};
    carrier->body_bounds = Rect2(-60.0f, -50.0f, 120.0f, 100.0f);
    bench.prologue().carrier = carrier;
    PrologueView& view = bench.show("carrier");
    ASSERT_EQ(view.frames().size(), 1u);
    const Rect2 expected =
        bench.local(view, flight._enemy_rect(*carrier, 7.0, flight._enemy_display_scale(*carrier)));
    EXPECT_EQ(view.frames()[0], expected);
    const Rect2 safe = bench.local(view, main.safe_bounds);
    EXPECT_FLOAT_EQ(view.card()->position().y,
                    std::min(expected.end().y + 28.0f, safe.end().y - 188.0f - 18.0f));
    EXPECT_FALSE(overlaps(view.card()->rect(), expected));
}

std::string saved_bytes(const ShellBench& bench) {
    std::ifstream file(bench.root / "user" / std::string(SAVE_FILE), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A game on a fresh user folder starts with the prologue; the checkpoints its flight announces are
// kept, so a game started again after quitting resumes at the last one, without the opening comic.
TEST(PrologueStartUp, AFreshGameOpensThePrologueAndResumesAtItsCheckpoint) {
    ShellBench bench;
    Main& first = bench.start_game();
    bench.frames(2);
    EXPECT_EQ(first.page(), "flight");
    ASSERT_TRUE(first.flight()->is_prologue());
    EXPECT_EQ(first.flight()->wave_index, 0);
    first.flight()->prologue_checkpoint.emit(1);
    first.flight()->prologue_checkpoint.emit(2);
    EXPECT_EQ(bench.services->profile->prologue_checkpoint(), 2);

    // Quit in wave 2 and start again.
    bench.game.reset();
    bench.services.reset();
    Main& again = bench.start_game();
    bench.frames(2);
    EXPECT_EQ(again.page(), "flight");
    ASSERT_TRUE(again.flight()->is_prologue());
    EXPECT_EQ(again.flight()->wave_index, 2);
    EXPECT_FALSE(again.story_busy) << "no opening comic after the first wave";
    EXPECT_FALSE(again.flight()->suspended);
    EXPECT_FALSE(again.prologue_replay);
}

// The replay from the settings page flies the prologue again and ends on its return dialog, but it
// neither keeps checkpoints nor writes the completion: the save stays byte for byte as it was.
TEST(PrologueStartUp, AReplayLeavesTheSaveByteIdentical) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    bench.frames(2);
    ASSERT_EQ(main.page(), "home");
    const std::string before = saved_bytes(bench);
    ASSERT_FALSE(before.empty());

    main._start_prologue(true);
    ASSERT_TRUE(main.flight()->is_prologue());
    EXPECT_TRUE(main.prologue_replay);
    EXPECT_EQ(main.flight()->wave_index, 0);
    // Its opening comic and flight run as the first prologue's do, a frame every COMIC_FRAME_TICKS
    // ticks.
    for (int tick = 0; tick < 240; ++tick) {
        main.step();
        if ((tick + 1) % COMIC_FRAME_TICKS == 0) main.frame(COMIC_FRAME);
    }
    for (std::int64_t wave = 1; wave <= 4; ++wave) main.flight()->prologue_checkpoint.emit(wave);
    main.flight()->pause(true);
    main._present_prologue_message("return");
    auto* home = main.ui_layer->find_as<ui::Button>("PrologueReturn");
    ASSERT_NE(home, nullptr);
    home->pressed.emit();
    EXPECT_EQ(main.page(), "home");
    EXPECT_FALSE(main.prologue_replay);
    EXPECT_EQ(main.ui_layer->find("PrologueSaveError"), nullptr);
    bench.frames(2);
    EXPECT_EQ(saved_bytes(bench), before);
}

}  // namespace
}  // namespace tolvane
