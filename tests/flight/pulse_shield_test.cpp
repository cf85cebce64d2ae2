/*
 * Checks the pulse shield from the request that opens it to the removal of its fragments. Most
 * tests set `energy` and `pulse_requested` on a bench's `Flight`, let `_serve_pulse_request` turn
 * them into an entry in `pulse_fields`, then call `_update_pulse_fields` once for each tick to
 * pass. Results are read back from the state these calls share: the bullets left, the cues played,
 * the effects and the field itself. The intercept and drawing tests build a `PulseField` by hand
 * instead, so they can pick its age and place without running ticks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "effects/visual_assets.h"
#include "hits_support.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

using testing::HitBench;

// A still enemy round of radius `radius` at `at` (it was there at the start of the tick too).
ProjectileRef round_at(Flight& f, Vec2 at, double radius = 3.0, Vec2 from = {-1.0f, -1.0f}) {
    auto round = std::make_shared<ProjectileRecord>();
    round->id = "EB";
    round->pos = at;
    // A negative x in `from` means no start was given, so the round gets equal start and end
    // points and does not move. A real start must therefore have x of 0 or more.
    round->prior = from.x < 0.0f ? at : from;
    round->motion.radius = radius;
    f.bullets.push_back(round);
    return round;
}

// Opens a shield at the aircraft with a full bar.
const PulseField& open_shield(HitBench& bench) {
    Flight& f = *bench.flight;
    f.energy = 100;
    f.pulse_requested = true;
    f._serve_pulse_request();
    // An EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value. The
    // reference returned is to the field the list entry points at, so it is good only while that
    // field is kept.
    EXPECT_EQ(f.pulse_fields.size(), 1u);
    return *f.pulse_fields.back();
}

// At 99 the request is cleared and the energy stays 99. At 100 and at 130 the bar ends at 0, so a
// surplus is not carried over. Telemetry goes out once on opening and not at all on a refusal.
TEST(PulseShield, AFullBarOpensAShieldAndALowBarDropsTheRequest) {
    struct Case {
        std::int64_t energy;
        bool opens;
    };
    for (const Case& row : {Case{99, false}, Case{100, true}, Case{130, true}}) {
        HitBench bench;
        Flight& f = *bench.flight;
        int telemetry = 0;
        f.telemetry.connect([&](const TelemetrySnapshot&) { ++telemetry; });
        f.energy = row.energy;
        f.pulse_requested = true;
        f._serve_pulse_request();
        EXPECT_FALSE(f.pulse_requested) << row.energy;
        EXPECT_EQ(f.pulse_fields.size(), row.opens ? 1u : 0u) << row.energy;
        EXPECT_EQ(f.energy, row.opens ? 0 : row.energy) << row.energy;
        EXPECT_EQ(bench.played("AB_PULSE_OPEN"), row.opens) << row.energy;
        EXPECT_EQ(telemetry, row.opens ? 1 : 0) << row.energy;
    }
}

TEST(PulseShield, TheFullShieldCoversItsShareOfTheAircraftAndIsTallerThanWide) {
    HitBench bench;
    Flight& f = *bench.flight;
    ASSERT_GT(f.player_reference_area, 0.0);
    const Vec2 axes = f._pulse_axes();
    // The half axes follow from two conditions: an ellipse area of three times the reference area,
    // and a height of 1.2 times the width. For a reference area of 1000, pi * x * 1.2x = 3000
    // gives x of about 28.2 and y of about 33.9.
    EXPECT_NEAR(std::numbers::pi * axes.x * axes.y, f.player_reference_area * 3.0,
                0.01 * f.player_reference_area);
    EXPECT_NEAR(axes.y / axes.x, 1.2, 1e-5);
    const PulseField& shield = open_shield(bench);
    EXPECT_EQ(shield.axes, axes);
    EXPECT_EQ(shield.expansion_ticks, 12);
    EXPECT_EQ(shield.hold_ticks, 120);
    EXPECT_EQ(shield.fragment_ticks, 18);
}

TEST(PulseShield, AtItsOpeningTickOnlyWhatTheSmallShieldTouchesIsSwallowed) {
    HitBench bench;
    Flight& f = *bench.flight;
    const Vec2 axes = f._pulse_axes();
    // The near round's centre lies 2 beyond the small edge, so its radius of 3 overlaps by 1. The
    // crossing round starts and ends at 0.4 of the half height, on opposite sides, so only a test
    // of its whole path can catch it.
    const Vec2 at = f.player;
    // Inside 6 % of the size, grown by the round's radius; outside it but within the full size.
    const ProjectileRef near = round_at(f, at + Vec2{axes.x * 0.06f + 2.0f, 0.0f}, 3.0);
    const ProjectileRef far = round_at(f, at + Vec2{axes.x * 0.5f, 0.0f}, 3.0);
    // Crossing the small ellipse during the tick.
    const ProjectileRef crossing =
        round_at(f, at + Vec2{0.0f, axes.y * 0.4f}, 3.0, at - Vec2{0.0f, axes.y * 0.4f});
    // The rounds must be in place before this call: serving the request already swallows, with no
    // update in between.
    open_shield(bench);
    auto kept = [&](const ProjectileRef& r) {
        return std::find(f.bullets.begin(), f.bullets.end(), r) != f.bullets.end();
    };
    EXPECT_FALSE(kept(near));
    EXPECT_TRUE(kept(far));
    EXPECT_FALSE(kept(crossing));
    // One point for each swallowed round, near and crossing, and likewise one splash each. Effects
    // are filtered by marker so that others in `fx` don't count.
    EXPECT_EQ(f.incentive_pulse, 2);
    EXPECT_TRUE(bench.played("AB_PULSE_BLOCK"));
    int splashes = 0;
    for (const EffectRef& effect : f.fx) splashes += effect->marker == "shield_hit" ? 1 : 0;
    EXPECT_EQ(splashes, 2);
}

TEST(PulseShield, ARoundStartingInsideMeetsTheEdgeAndOneMovingWithTheShieldOutsideItIsKept) {
    PulseField shield;
    shield.origin = shield.previous_origin = {100.0f, 100.0f};
    shield.axes = {40.0f, 48.0f};
    shield.expansion_ticks = 12;
    shield.hold_ticks = 120;
    shield.age = 12;  // fully grown
    // Starting inside: the contact is the start point pulled onto the shield's edge.
    const auto inside = shield.intercept({100.0f, 100.0f + 50.0f}, {100.0f, 100.0f + 49.0f}, 5.0);
    ASSERT_TRUE(inside.has_value());
    EXPECT_NEAR(inside->pos.y, 148.0f, 1e-3f);
    EXPECT_NEAR(inside->normal.y, 1.0f, 1e-5f);
    // A round outside that moves exactly with the shield never reaches it.
    shield.previous_origin = {100.0f, 100.0f};
    // Motion is judged relative to the shield, which moves 10 to the right. The first round stays
    // 70 from the centre, beyond the reach of 40 + 3. The second goes from 70 to 30 and so meets
    // the edge.
    shield.origin = {110.0f, 100.0f};
    EXPECT_FALSE(shield.intercept({170.0f, 100.0f}, {180.0f, 100.0f}, 3.0).has_value());
    // One that flies into it does.
    EXPECT_TRUE(shield.intercept({170.0f, 100.0f}, {140.0f, 100.0f}, 3.0).has_value());
    // An inactive shield swallows nothing.
    shield.active = false;
    EXPECT_FALSE(shield.intercept({100.0f, 100.0f}, {100.0f, 100.0f}, 3.0).has_value());
}

TEST(PulseShield, SwallowsOnItsActiveTicksThenSoundsItsEndAndIsRemovedAfterItsFragments) {
    HitBench bench;
    Flight& f = *bench.flight;
    open_shield(bench);
    std::int64_t last_swallow = -1;
    std::int64_t end_at = -1;
    std::int64_t removed_at = -1;
    // Opening counts as age 0 and the shield is active for 12 + 120 = 132 ticks, so update 131 is
    // the last to swallow and 132 sounds the end. Eighteen fragment ticks later, at 150, the field
    // goes. The limit of 160 ends the loop even if it never does.
    for (std::int64_t tick = 1; tick <= 160 && removed_at < 0; ++tick) {
        // Bullets and cues are reset each tick, so what is seen below belongs to this tick alone.
        f.bullets.clear();
        round_at(f, f.player);
        bench.cues.clear();
        f._update_pulse_fields();
        if (f.bullets.empty()) last_swallow = tick;
        if (bench.played("AB_PULSE_END")) {
            EXPECT_EQ(end_at, -1) << "the end cue sounds once";
            end_at = tick;
        }
        if (f.pulse_fields.empty()) removed_at = tick;
    }
    EXPECT_EQ(last_swallow, 131);
    EXPECT_EQ(end_at, 132);
    EXPECT_EQ(removed_at, 150);
}

TEST(PulseShield, ASecondPulseOpensBesideTheFragmentsOfTheFirst) {
    HitBench bench;
    Flight& f = *bench.flight;
    open_shield(bench);
    // 140 updates fall between the break at 132 and the removal at 150, leaving ten ticks of
    // fragments.
    for (int i = 0; i < 140; ++i) f._update_pulse_fields();
    ASSERT_EQ(f.pulse_fields.size(), 1u);
    EXPECT_FALSE(f.pulse_fields[0]->active);
    // Copied by value, because this field is gone by the time the position is compared.
    const Vec2 fragments_at = f.pulse_fields[0]->origin;
    f.energy = 100;
    f.pulse_requested = true;
    f._serve_pulse_request();
    ASSERT_EQ(f.pulse_fields.size(), 2u);
    // The fragments stay where the shield broke; the new shield follows the aircraft.
    f.player = f.player + Vec2{30.0f, 0.0f};
    // Ten more updates bring the first field to 150 and remove it, so index 0 is now the second
    // shield.
    for (int i = 0; i < 10; ++i) f._update_pulse_fields();
    ASSERT_EQ(f.pulse_fields.size(), 1u);
    EXPECT_TRUE(f.pulse_fields[0]->active);
    EXPECT_EQ(f.pulse_fields[0]->origin, f.player);
    EXPECT_NE(fragments_at, f.player);
}

TEST(PulseShield, ItsTilesAreHexagonsClippedToTheEllipse) {
    HitBench bench;
    const PulseField& shield = open_shield(bench);
    ASSERT_FALSE(shield.tiles.empty());
    // Cells are sorted by corner count alone: six corners count as whole, any other number as cut.
    std::size_t whole = 0;
    std::size_t cut = 0;
    std::set<std::int64_t> tones;
    for (const PulseTile& tile : shield.tiles) {
        ASSERT_GE(tile.polygon.size(), 3u);
        // Tile points are in units of the half axes, which makes the ellipse a unit circle and the
        // squared length the test. The small slack allows for rounding at clipped corners.
        for (Vec2 p : tile.polygon) EXPECT_LE(p.dot(p), 1.0001f);
        for (const auto& piece : tile.inner) {
            for (Vec2 p : piece) EXPECT_LE(p.dot(p), 1.0001f);
        }
        for (const auto& [from, to] : tile.traces) {
            EXPECT_LE(from.dot(from), 1.0f);
            EXPECT_LE(to.dot(to), 1.0f);
        }
        tones.insert(tile.tone);
        (tile.polygon.size() == 6 ? whole : cut) += 1;
    }
    EXPECT_EQ(tones, (std::set<std::int64_t>{0, 1, 2}));
    EXPECT_GT(whole, 0u) << "inner cells stay whole hexagons";
    EXPECT_GT(cut, 0u) << "cells on the edge are cut by it";
}

// An active shield lays the packaged "pulse_ring" pose over itself: twice its half axes, white at
// 0.35, the frame of its age (the fifth under reduced effects); fragments have no ring.
TEST(PulseShield, AnActiveShieldDrawsItsRingPose) {
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    Log log;
    log.set_stderr_enabled(false);
    RuntimeDiagnostics diagnostics;
    Host host;
    const VisualAssets::Sources sources{&content, &log, &diagnostics, &host};
    // The sources are pointers to the locals above, which must outlive the attachment. Entries are
    // looked up only after this call.
    VisualAssets::attach(sources);
    const VisualAssets::Entry& ring = VisualAssets::entry(VisualAssets::Kind::effect, "pulse_ring");
    ASSERT_TRUE(ring.present);
    struct Case {
        std::int64_t age;
        bool reduced;
        bool drawn;
    };
    for (const Case& c :
         {Case{3, false, true}, Case{40, false, true}, Case{40, true, true}, Case{140, false, false}}) {
        SCOPED_TRACE("age " + std::to_string(c.age) + (c.reduced ? " reduced" : ""));
        PulseField shield;
        shield.origin = {180.0f, 400.0f};
        shield.axes = {40.0f, 52.0f};
        shield.expansion_ticks = 18;
        shield.hold_ticks = 114;
        shield.fragment_ticks = 18;
        shield.age = c.age;
        // Set by hand because no update runs here. With 18 + 114 = 132 active ticks, age 140 is in
        // the fragment stage.
        shield.active = c.age < shield.active_ticks();
        shield.reduced = c.reduced;
        RecordingCanvas canvas;
        shield.draw_on(canvas);
        std::vector<const RecordingCanvas::Command*> rings;
        // The shield may draw other things too, so the ring is picked out by its texture name.
        for (const auto& command : canvas.commands())
            if (command.texture && command.texture->name() == ring.texture) rings.push_back(&command);
        ASSERT_EQ(rings.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const auto frame = VisualAssets::effect_frame("pulse_ring", c.age, c.reduced);
        ASSERT_TRUE(frame);
        EXPECT_EQ(rings[0]->source.position, ring.frames[*frame].position);
        EXPECT_FLOAT_EQ(rings[0]->colors.front().a, 0.35f);
        // The current axes, not the full ones: at age 3 of 18 the shield is still growing and the
        // ring must match its size at that moment.
        const Vec2 now = shield.current_axes();
        float min_x = 1e9f, max_x = -1e9f;
        for (Vec2 p : rings[0]->points) min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        EXPECT_NEAR(max_x - min_x, 2.0f * now.x, 1e-3f);
    }
    VisualAssets::detach(sources);
}

}  // namespace
}  // namespace tolvane
