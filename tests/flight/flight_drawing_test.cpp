/*
 * Checks what a flight paints, and that painting leaves the simulation as it was, by sending
 * redraws to a canvas that stores its draw commands instead of showing them. Most scene tests
 * share a fixture that flies a seeded run, adds known objects to the live flight, then edits
 * flight fields directly and redraws without stepping. The record helper uses the layer callback
 * of the redraw to cut the flat command list into one range per layer, and the tests look in those
 * ranges for shapes, colours, textures and order. Other tests call a painter or an opacity
 * function directly, or compare run digests taken with and without drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "effects/combat_effects.h"
#include "effects/debris_effects.h"
#include "effects/ice_effects.h"
#include "effects/impact_feedback.h"
#include "enemies/enemy_telegraphs.h"
#include "flight/flight.h"
#include "flight/flight_digest.h"
#include "flight/headless_run.h"
#include "flight/pulse_shield.h"
#include "flight/saw_lasso.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/services.h"

namespace tolvane {
namespace {

using Kind = RecordingCanvas::Kind;

// The random seed stays at the default of the options, so games made here start from equal
// settings and two of them can be compared.
HeadlessGame::Options packaged_game() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    return options;
}

// Where each layer's calls begin and end in one recorded redraw.
struct Recorded {
    // Layers in the order the redraw announced them. A layer announced twice would appear twice
    // here, while the map below would keep just its last range.
    std::vector<DrawLayer> order;
    // Half-open index pairs into the command list: {5, 8} means commands 5, 6 and 7, and {5, 5} a
    // layer that drew nothing.
    std::map<DrawLayer, std::pair<std::size_t, std::size_t>> ranges;
    std::vector<RecordingCanvas::Command> commands;

    // Returns copies, in paint order. A layer that was not announced and a layer that drew nothing
    // both give an empty list, so an emptiness check can't tell them apart.
    std::vector<RecordingCanvas::Command> in(DrawLayer layer) const {
        const auto it = ranges.find(layer);
        if (it == ranges.end()) return {};
        return {commands.begin() + static_cast<std::ptrdiff_t>(it->second.first),
                commands.begin() + static_cast<std::ptrdiff_t>(it->second.second)};
    }
    // The layer that drew command `index`.
    std::optional<DrawLayer> layer_of(std::size_t index) const {
        // An empty range matches no index. A command painted before the first announcement lies in
        // no range and gives nullopt, which compares unequal to a real layer and so fails the
        // layer check.
        for (const auto& [layer, range] : ranges)
            if (index >= range.first && index < range.second) return layer;
        return std::nullopt;
    }
};

// The callback runs as a layer starts, so a layer's end is known only when the next one starts. If
// the first layer starts at 0 commands and the second at 5, the first gets {0, 5} and the second
// waits at {5, 5}.
Recorded record(const Flight& flight) {
    RecordingCanvas canvas;
    Recorded recorded;
    std::optional<DrawLayer> open;
    flight.redraw(canvas, [&](DrawLayer layer) {
        if (open) recorded.ranges[*open].second = canvas.commands().size();
        recorded.order.push_back(layer);
        // The range opens empty at the current command count; its end is filled in by the next
        // callback or by the line after the redraw.
        recorded.ranges[layer] = {canvas.commands().size(), canvas.commands().size()};
        open = layer;
    });
    // The last layer has no following callback, so it is closed here. Without this its range would
    // stay empty and its commands would seem to belong to no layer.
    if (open) recorded.ranges[*open].second = canvas.commands().size();
    recorded.commands = canvas.commands();
    return recorded;
}

// Ignores alpha, so a faded shape still matches its base colour. The tolerance is under one 8-bit
// step (1/255 is about 0.0039), which absorbs rounding from hex colours but still tells
// neighbouring shades apart.
bool same_color(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.002f && std::fabs(a.g - b.g) < 0.002f && std::fabs(a.b - b.b) < 0.002f;
}

// A chapter flown by the pilot to a fixed tick, then given one of each thing the test looks for
// at known places: a pickup, ice mist, a dot effect and a ring of enemy bullets.
class DrawingScene : public ::testing::Test {
  protected:
    // A fatal failure in here keeps the test body from running, so the tests can use the run and
    // its flight without checking them again.
    void SetUp() override {
        ASSERT_TRUE(game.ready());
        run = std::make_unique<HeadlessRun>(game.services(), 11);
        ASSERT_TRUE(run->begin("S01"));
        // Flies up to 900 ticks to give the scene real enemies, shots and effects. The loop ends
        // early if the run finishes, and the state assertion that follows rejects a flight that is
        // no longer flying.
        for (int tick = 0; tick < 900 && !run->result(); ++tick) run->step();
        Flight& flight = run->flight();
        ASSERT_EQ(flight.state, FlightState::flying);

        // The objects below go straight into the flight's lists and no step follows in SetUp, so
        // they keep these positions and ages until a test steps the run.
        auto pickup = std::make_shared<PickupRecord>();
        pickup->id = "PK_HEALTH";
        pickup->pos = {60.0f, 300.0f};
        flight.pickups.push_back(pickup);
        for (int i = 0; i < 4; ++i)
            flight.ice_mist.push_back(MistParticle{{150.0f + 10.0f * i, 200.0f}, {}, 0, 60, 5.0, 0.0});
        // The marker is set both as a field and as a key in the extra data, as for the blink
        // below.
        auto dots = std::make_shared<EffectRecord>();
        dots->marker = "attribute_hit";
        dots->pos = {120.0f, 120.0f};
        dots->limit = 20;
        dots->extra = Json{{"attribute_hit", true}, {"color", "#FF8040"}};
        flight.fx.push_back(dots);
        auto blink = std::make_shared<EffectRecord>();
        blink->marker = "blink";
        blink->pos = {90.0f, 500.0f};
        blink->line_end = Vec2{150.0f, 420.0f};
        blink->limit = 20;
        blink->extra = Json{{"blink", true}, {"color", "#9EE8FF"}};
        flight.fx.push_back(blink);
        // Puts the bullets on a circle of radius 60 around (180, 250), facing outwards. 40 steps
        // of 0.3 radians make nearly two turns without two bullets landing on one spot. The two
        // ids alternate, so painting in list order would change image at each bullet, which is
        // what the one-call-per-image test needs.
        for (int i = 0; i < 40; ++i) {
            auto bullet = std::make_shared<ProjectileRecord>();
            bullet->id = i % 2 == 0 ? "BP01" : "BP02";
            bullet->pos = {180.0f + 60.0f * std::cos(i * 0.3f), 250.0f + 60.0f * std::sin(i * 0.3f)};
            bullet->dir = Vec2{std::cos(i * 0.3f), std::sin(i * 0.3f)};
            flight.bullets.push_back(bullet);
        }
    }

    // Declared before the run because the run is built on this game's services; members are
    // destroyed in reverse order, so the run goes first.
    HeadlessGame game{packaged_game()};
    std::unique_ptr<HeadlessRun> run;
};

// Expects the layers to be announced even when they have nothing to draw. The loop takes
// health_bars as the last value of a gapless enum starting at 0, so a layer added after it needs a
// new bound here.
TEST_F(DrawingScene, EveryLayerComesOnceInItsOrder) {
    const Recorded recorded = record(run->flight());
    std::vector<DrawLayer> expected;
    for (int layer = 0; layer <= static_cast<int>(DrawLayer::health_bars); ++layer)
        expected.push_back(static_cast<DrawLayer>(layer));
    EXPECT_EQ(recorded.order, expected);
}

// Each matcher is tried on the commands of the whole redraw, not just its own layer's. A thing
// painted in a second, wrong layer therefore fails too, and the final count fails a thing that was
// not painted at all.
TEST_F(DrawingScene, EachThingIsDrawnInItsOwnLayer) {
    const Flight& flight = run->flight();
    const Recorded recorded = record(flight);
    const TextureRef pickup = run->flight().data().texture("PK_HEALTH");
    const TextureRef bullet = run->flight().data().texture("BP01");
    // A null reference here would equal the empty texture of plain shapes, and the sprite matchers
    // would then pick up unrelated commands.
    ASSERT_TRUE(pickup);
    ASSERT_TRUE(bullet);
    struct Case {
        const char* what;
        DrawLayer layer;
        std::function<bool(const RecordingCanvas::Command&)> match;
    };
    // SetUp places no enemy, so the health bar case depends on what the 900 flown ticks left in
    // the air; the other cases have an object placed by SetUp.
    const std::vector<Case> cases{
        {"health bar fill", DrawLayer::health_bars,
         [](const auto& c) {
             return c.kind == Kind::rect && !c.colors.empty() &&
                    same_color(c.colors[0], ImpactFeedback::ENEMY_HEALTH_COLOR);
         }},
        {"pickup sprite", DrawLayer::pickups, [&](const auto& c) { return c.texture == pickup; }},
        {"enemy bullet sprites", DrawLayer::enemy_bullets,
         [&](const auto& c) { return c.texture == bullet; }},
        {"dot effect", DrawLayer::effects,
         [](const auto& c) { return c.kind == Kind::circle && std::fabs(c.radius - 1.3f) < 1e-4f; }},
        {"ice mist", DrawLayer::ice_mist,
         [](const auto& c) { return c.kind == Kind::triangles && c.texture == IceEffects::mist_texture(); }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        std::size_t found = 0;
        for (std::size_t i = 0; i < recorded.commands.size(); ++i) {
            if (!item.match(recorded.commands[i])) continue;
            ++found;
            EXPECT_EQ(recorded.layer_of(i), item.layer) << "command " << i;
        }
        EXPECT_GT(found, 0u);
    }
}

// Groups the layer's sprite commands by texture and requires one command for each. With 20 bullets
// of each of the two placed ids, an ungrouped painter would issue a call per bullet.
TEST_F(DrawingScene, BulletsGoOutInOneCallPerImage) {
    const Recorded recorded = record(run->flight());
    std::map<const void*, int> calls;
    for (const auto& command : recorded.in(DrawLayer::enemy_bullets))
        if (command.kind == Kind::triangles || command.kind == Kind::texture) ++calls[command.texture.get()];
    // The short rounds share their one atlas; every other round is drawn as the sprite of its id.
    std::set<std::string> images;
    // Gives an upper bound, not an exact number: two ids may resolve to the same texture, and then
    // there are fewer calls than names.
    for (const ProjectileRef& bullet : run->flight().bullets)
        images.insert(bullet->short_round ? std::string("short round") : bullet->id);
    ASSERT_GE(run->flight().bullets.size(), 40u);
    EXPECT_LE(calls.size(), images.size());
    for (const auto& [texture, count] : calls) EXPECT_EQ(count, 1);
}

// A warned ordinary hull shows the dots of its coming salvo, scaled about it by its display scale,
// in the air enemies' layer; once its warning time is over it shows none.
TEST_F(DrawingScene, AWarnedHullShowsTheDotsOfItsComingSalvo) {
    Flight& flight = run->flight();
    EnemyRef warned;
    for (const EnemyRef& enemy : flight.enemies) {
        // Leaves out bosses, ground units and hulls with fleet, expansion or special-warning
        // behaviour, and waits until the entry time is over, so that the plain salvo warning is
        // what gets tested.
        if (!enemy->boss && !enemy->ground && !enemy->fleet_cycle &&
            !enemy->definition.contains("expansion") && !enemy->special_warning &&
            flight._enemy_entry_age(*enemy) >= Flight::ENEMY_ENTRY_TICKS) {
            warned = enemy;
            break;
        }
    }
    // Whether a fitting enemy is in the air depends on the seed and the tick count in SetUp;
    // changing either may make this assertion fail.
    ASSERT_TRUE(warned);
    // Replaces the enemy's own attack with a fan of three rounds, which fixes the number of
    // expected dots at three whatever enemy was found.
    warned->attack_view = AttackProfile::shared({{"count", 3}, {"pattern", "FAN"}, {"angle", 60.0}});
    warned->heading = {0.0f, 1.0f};
    // The expected dots are computed from the enemy's position and display scale alone, so a hit
    // motion left over from the flown ticks is cleared before the scale is read.
    warned->hit_motion_at.reset();
    const double scale = flight._enemy_display_scale(*warned);
    std::vector<Vec2> expected;
    // Scales the offset from the hull, not the position: at scale 1.2 a dot 10 units from the hull
    // is expected 12 units from it.
    for (const Vec2 dot : EnemyTelegraphs::markers(flight, *warned, *warned->attack_view))
        expected.push_back(warned->pos + (dot - warned->pos) * static_cast<float>(scale));
    ASSERT_EQ(expected.size(), 3u);
    // Counts matches between drawn circles and expected points, so three means three hits within
    // 0.01 units. Circles of another colour in the same layer are passed over.
    const auto dots_drawn = [&](const Recorded& recorded) {
        std::size_t found = 0;
        for (const auto& command : recorded.in(DrawLayer::air_enemies)) {
            if (command.kind != Kind::circle || command.points.empty() ||
                !same_color(command.colors[0], EnemyTelegraphs::DOT_COLOR))
                continue;
            for (const Vec2 at : expected) found += (command.points[0] - at).length() < 0.01f ? 1 : 0;
        }
        return found;
    };
    warned->warned = true;
    warned->warning = 20;
    EXPECT_EQ(dots_drawn(record(flight)), 3u);
    // The warned flag stays true here, so it is the remaining warning time that must switch the
    // dots off.
    warned->warning = 0;
    EXPECT_EQ(dots_drawn(record(flight)), 0u);
}

// Both recordings are made of the same flight without a step between them, so a difference between
// them comes from the reduced-effects flag alone.
TEST_F(DrawingScene, QuietModeDrawsNoParticlesRaysOrTrails) {
    Flight& flight = run->flight();
    flight.reduced_effects = false;
    const Recorded normal = record(flight);
    flight.reduced_effects = true;
    const Recorded quiet = record(flight);
    EXPECT_FALSE(normal.in(DrawLayer::ice_mist).empty());
    EXPECT_TRUE(quiet.in(DrawLayer::ice_mist).empty());
    // The blink's end rings keep radius 20 when quiet; a fresh blink opens them at 12.
    auto ring_radii = [](const Recorded& recorded) {
        // Finds the rings by their stroke width of 1.6, since other effects may paint arcs into
        // this layer too. The blink has two ends, hence two radii in each expected list.
        std::vector<float> radii;
        for (const auto& command : recorded.in(DrawLayer::effects))
            if (command.kind == Kind::arc && std::fabs(command.width - 1.6f) < 1e-4f)
                radii.push_back(command.radius);
        return radii;
    };
    EXPECT_EQ(ring_radii(normal), (std::vector<float>{12.0f, 12.0f}));
    EXPECT_EQ(ring_radii(quiet), (std::vector<float>{20.0f, 20.0f}));
}

// Matrix side beams lie over every other player shot, even when they were fired first.
TEST_F(DrawingScene, MatrixSideBeamsComeLastAmongTheShots) {
    // The side beam goes to the front of the shot list and the plain beam to the back. Painting in
    // list order would put the side beam underneath and fail the final comparison.
    Flight& flight = run->flight();
    // The endpoint glow is not set here, unlike on the laser in the energy test, because this test
    // finds the beams by their line commands. The x position (40 or 320) is what tells the two
    // apart afterwards.
    auto beam = [](bool matrix, float x) {
        auto shot = std::make_shared<ProjectileRecord>();
        shot->id = "PP04";
        shot->owner = "W04";
        shot->pos = {x, 500.0f};
        shot->beam_end = Vec2{x, 100.0f};
        shot->motion.kind = RoundMotionKind::beam;
        shot->motion.radius = 3.0;
        // The plain beam gets an empty object rather than a null pointer, so the two shots differ
        // in the key and not in having data.
        shot->data = std::make_shared<const Json>(matrix ? Json{{"matrix_auxiliary", true}} : Json::object());
        return shot;
    };
    flight.shots.insert(flight.shots.begin(), beam(true, 40.0f));
    flight.shots.push_back(beam(false, 320.0f));
    const Recorded recorded = record(flight);
    const Color matrix = Color::from_hex("#3CCBFF");
    std::optional<std::size_t> matrix_at, plain_at;
    const auto shots = recorded.in(DrawLayer::player_shots);
    // Later matches overwrite earlier ones, so the indices compared are those of the last matching
    // line of each beam.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (shots[i].kind != Kind::line || shots[i].points.empty()) continue;
        if (std::fabs(shots[i].points[0].x - 40.0f) < 0.01f && same_color(shots[i].colors[0], matrix))
            matrix_at = i;
        if (std::fabs(shots[i].points[0].x - 320.0f) < 0.01f) plain_at = i;
    }
    ASSERT_TRUE(matrix_at && plain_at);
    EXPECT_GT(*matrix_at, *plain_at);
}

// Every energy entry of the effect list is drawn by its energy painter: arcs and lasers as one
// ribbon, bolts as the four-line stack, beams as their lines; none as the old plain strokes.
TEST_F(DrawingScene, EnergyEntriesDrawThroughTheirPainters) {
    Flight& flight = run->flight();
    using Commands = std::vector<RecordingCanvas::Command>;
    auto count = [](const Commands& commands, Kind kind) {
        return std::count_if(commands.begin(), commands.end(),
                             [kind](const auto& c) { return c.kind == kind; });
    };
    // Accepts a single triangle command whose point count is a multiple of 8, with no line
    // commands beside it: 40 points pass, 42 do not.
    auto one_arc_ribbon = [&](const Commands& commands) {
        return count(commands, Kind::triangles) == 1 && count(commands, Kind::line) == 0 &&
               std::any_of(commands.begin(), commands.end(), [](const auto& c) {
                   return c.kind == Kind::triangles && !c.points.empty() && c.points.size() % 8 == 0;
               });
    };
    const Color drone = Color::from_hex("#44FFAA");
    struct Case {
        const char* what;
        std::string marker;
        Json extra;
        std::int64_t limit;
        // Gives the entry a far end at (220, 260); without it the entry is a point effect at its
        // position.
        bool line;
        std::function<bool(const Commands&)> drawn;
    };
    // The marker is empty in three cases, and there the extra data picks the painter: weapon W08
    // gives the ribbon, W02 the stacked polylines, and a blast with thunder the ring and bolt.
    const std::vector<Case> cases{
        {"W08 hit line", "", Json{{"weapon", "W08"}, {"lightning_seed", 77}}, 13, true, one_arc_ribbon},
        {"electric snap", "electric_snap", Json{{"lightning_seed", 5}}, 12, true, one_arc_ribbon},
        {"drone arc in the drone's colours", "drone_arc",
         Json{{"color", "#44FFAA"}, {"highlight", "#FFFFFF"}, {"seed", 197}}, 15, true,
         [&](const Commands& c) {
             // Not violet: the dark edge is the drone's own colour.
             return one_arc_ribbon(c) && same_color(c[0].colors[1], drone);
         }},
        {"another weapon's chain hop", "", Json{{"weapon", "W02"}}, 13, true,
         [&](const Commands& c) {
             return count(c, Kind::polyline) == 4 && count(c, Kind::circle) == 1 &&
                    count(c, Kind::triangles) == 0;
         }},
        {"gold beam", "gold_beam", Json::object(), 9, true,
         [&](const Commands& c) {
             // Checks the first of the three lines for its colour and for a width of 4.1 * 1.3 =
             // 5.33, so the order in which the lines are stacked matters.
             return count(c, Kind::line) == 3 && same_color(c[0].colors[0], Color::from_hex("#FFBD4E")) &&
                    std::fabs(c[0].width - 4.1f * 1.3f) < 1e-4f;
         }},
        {"laser impact", "weapon_impact", Json{{"weapon", "W04"}}, 9, false,
         [&](const Commands& c) {
             return !c.empty() && c[0].kind == Kind::circle &&
                    std::fabs(c[0].radius - 1.27f * 7.0f) < 1e-4f && count(c, Kind::polygon) == 5;
         }},
        {"thunder strike", "",
         Json{{"blast", 40.0}, {"thunder", true}, {"weapon", "W08"}, {"lightning_seed", 3}}, 15, false,
         [&](const Commands& c) {
             // The flight's ring, then the first bolt only at age 0.
             return !c.empty() && c[0].kind == Kind::arc && std::fabs(c[0].radius - 10.0f) < 1e-4f &&
                    std::count_if(c.begin(), c.end(), [](const auto& x) {
                        return x.kind == Kind::polyline && std::fabs(x.width - 11.0f) < 1e-4f;
                    }) == 1;
         }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Drops the effects of SetUp and of the flown ticks; the exact counts in the matchers hold
        // only when this one entry is in the layer.
        flight.fx.clear();
        auto entry = std::make_shared<EffectRecord>();
        entry->marker = item.marker;
        entry->pos = {100.0f, 420.0f};
        if (item.line) entry->line_end = Vec2{220.0f, 260.0f};
        entry->limit = item.limit;
        entry->extra = item.extra;
        flight.fx.push_back(entry);
        EXPECT_TRUE(item.drawn(record(flight).in(DrawLayer::effects)));
    }

    // A laser shot: one body ribbon (plus windings), never the plain two-line beam.
    flight.fx.clear();
    auto laser = std::make_shared<ProjectileRecord>();
    laser->id = "PP04";
    laser->owner = "W04";
    laser->pos = {180.0f, 560.0f};
    laser->beam_end = Vec2{180.0f, 160.0f};
    laser->active = true;
    laser->age = 20;
    laser->motion.kind = RoundMotionKind::beam;
    laser->motion.radius = 5.0;
    laser->motion.life_ticks = 90;
    laser->motion.endpoint_glow = true;
    // Replaces the whole shot list, because other shots in the air could add lines or triangles to
    // the counts below.
    flight.shots = {laser};
    const Commands shots = record(flight).in(DrawLayer::player_shots);
    EXPECT_GE(count(shots, Kind::triangles), 2);
    EXPECT_EQ(count(shots, Kind::line), 0);
}

// Fire, blast, electric and wreck entries paint exactly what their painters paint with the
// arguments the flight hands them: the ray burn's flames and skeleton, the evolved electric
// status with its skeleton, the missile's blast, the flame ray's impact and a wreck.
TEST_F(DrawingScene, FireAndWreckEntriesDrawThroughTheirPainters) {
    // Paints each entry twice, once through the flight's redraw and once by calling the painters
    // directly on a second canvas, and compares the commands one by one. This needs painters whose
    // output depends on their arguments alone, and arguments here that equal what the flight
    // derives from the entry.
    Flight& flight = run->flight();
    const FlightData& data = flight.data();
    const Vec2 at{140.0f, 360.0f};
    const std::int64_t age = 6;
    EnemyRecord hull;
    hull.id = "E01";
    hull.serial = 5;
    hull.pos = at;
    // The corners lie about 15.6 units from the centre (the root of 12² + 10²), so the extent of
    // 16 encloses the box.
    hull.body = {{{-12, -10}, {12, -10}, {12, 10}, {-12, 10}}};
    hull.body_extent = 16.0;
    for (const bool quiet : {false, true}) {
        flight.reduced_effects = quiet;
        struct Case {
            const char* what;
            EffectRecord entry;
            std::function<void(Canvas&)> paint;
        };
        const auto entry = [&](const char* marker, std::int64_t limit, Json extra) {
            EffectRecord record;
            record.marker = marker;
            record.pos = at;
            record.age = age;
            record.limit = limit;
            record.extra = std::move(extra);
            return record;
        };
        const EffectRecord ray_burn = entry("ray_burn", 30, {{"width", 40.0}, {"fire_variant", 2}});
        // At age 6 of 30 this is 1.8 * 0.8 = 1.44, capped to 1. The burn starts to fade only after
        // age 13, when the product drops below 1.
        const double burn_alpha = std::min(1.0, 1.8 * (1.0 - static_cast<double>(age) / 30.0));
        const EffectRecord electric = entry("evolved_electric", 45, {{"extent", 20.0}});
        const EffectRecord blast =
            entry("", 26, {{"blast", 44.0}, {"thunder", false}, {"weapon", "W03"}, {"lightning_seed", 9}});
        const EffectRecord impact = entry("weapon_impact", 14, {{"weapon", "W05"}});
        // The wreck is built anew for each mode because its creation takes the quiet flag; the age
        // is set afterwards to match the other entries.
        EffectRecord wreck = DebrisEffects::create(data, hull, quiet);
        wreck.age = age;
        const std::vector<Case> cases{
            {"ray burn", ray_burn,
             [&](Canvas& c) {
                 // Flames first, then the skeleton: commands are compared by index, so swapping
                 // these calls would fail.
                 CombatEffects::hull_flames(c, at, 40.0, age, quiet, burn_alpha, 2);
                 CombatEffects::burning_skeleton(c, at, 40.0, age, quiet, burn_alpha);
             }},
            {"evolved electric", electric,
             [&](Canvas& c) { CombatEffects::electric_attachment(c, data, at, 20.0, age, quiet, true); }},
            {"missile blast", blast,
             [&](Canvas& c) {
                 CombatEffects::missile_blast(c, data, at, 44.0, age, 26, quiet,
                                              flight._weapon_evolved("W03"));
             }},
            {"ray impact", impact,
             [&](Canvas& c) {
                 CombatEffects::ray_impact(c, at, static_cast<double>(age) / 14.0, quiet,
                                           flight._weapon_evolved("W05"));
             }},
            {"wreck", wreck, [&](Canvas& c) { DebrisEffects::draw_on(c, wreck); }},
        };
        for (const Case& item : cases) {
            SCOPED_TRACE(std::string(item.what) + (quiet ? " quiet" : ""));
            flight.fx = {std::make_shared<EffectRecord>(item.entry)};
            const std::vector<RecordingCanvas::Command> drawn = record(flight).in(DrawLayer::effects);
            RecordingCanvas expected;
            item.paint(expected);
            // Without this, a painter that drew nothing would match an empty layer and the case
            // would pass without testing anything.
            ASSERT_FALSE(expected.commands().empty());
            // Fatal on purpose: the loop below indexes both lists with one counter.
            ASSERT_EQ(drawn.size(), expected.commands().size());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                EXPECT_EQ(drawn[i].kind, expected.commands()[i].kind) << i;
                EXPECT_EQ(drawn[i].points, expected.commands()[i].points) << i;
                EXPECT_EQ(drawn[i].colors, expected.commands()[i].colors) << i;
            }
        }
    }
}

// The packaged laser weapon fires beams that glow at their end, so they fly as the violet laser.
TEST_F(DrawingScene, ThePackagedLaserDrawsAsTheLaser) {
    Flight& flight = run->flight();
    // With W04 as the single ranked weapon, the run fires real laser shots built from the packaged
    // data, where the energy test makes its shot by hand.
    flight.weapon_ranks.clear();
    flight.weapon_ranks["W04"] = 1;
    ProjectileRef beam;
    for (int tick = 0; tick < 400 && !beam && !run->result(); ++tick) {
        run->step();
        // Takes an active beam older than 8 ticks. Holding the shared reference keeps it alive
        // when the shot list is replaced below.
        for (const ProjectileRef& shot : flight.shots)
            if (shot->owner == "W04" && shot->active && shot->beam_end && shot->age > 8) beam = shot;
    }
    ASSERT_TRUE(beam) << "no laser flew";
    EXPECT_TRUE(beam->motion.endpoint_glow);
    flight.shots = {beam};
    const auto shots = record(flight).in(DrawLayer::player_shots);
    const std::size_t bands = 11;  // a laser of half width 10 has two shells
    // Looks for a ribbon of at least two rows of 11 points: 22 or 33 points pass, a single row of
    // 11 does not.
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [&](const auto& c) {
        return c.kind == Kind::triangles && c.points.size() > bands && c.points.size() % bands == 0;
    }));
    EXPECT_TRUE(std::none_of(shots.begin(), shots.end(), [](const auto& c) { return c.kind == Kind::line; }));
}

// The player's hit flash covers its posed collision polygons at the drawn position, as white
// triangle fans at the flash strength of the hit's age.
TEST_F(DrawingScene, APlayerHitFlashesWhiteOverTheHullsCollisionPolygons) {
    Flight& flight = run->flight();
    struct Case {
        std::int64_t age;
        bool quiet;
        double strength;
    };
    const std::vector<Case> cases{{0, false, 0.85}, {1, false, 0.85}, {4, false, 0.85 * 4.0 / 9.0},
                                  {8, false, 0.0},  {0, true, 0.18},  {4, true, 0.09}};
    for (const Case& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age) + (c.quiet ? " quiet" : ""));
        flight.reduced_effects = c.quiet;
        // Dates the hit back from the current tick instead of stepping the run, so hull, position
        // and enemies stay the same across the cases.
        flight.player_hit_at = flight.run_tick - c.age;
        // Where the hull is drawn (reduced effects take its recoil pose away).
        const PlayerRecoil::Pose recoil = flight._player_visual_pose();
        // The pose must be read after the quiet flag and the hit tick are set, since both can
        // change it. The story offset is part of the drawn position too.
        const Vec2 at = flight.player + recoil.offset + flight.story_aircraft_offset;
        const Vec2 display = flight.player_display_size();
        const Vec2 size{display.x * recoil.scale.x, display.y * recoil.scale.y};
        // The size already includes the recoil scale, and the polygons come back relative to the
        // hull's centre, which is why the drawn position is added to each point below.
        const HullBody body = flight.hull_poses().body(flight.aircraft_id, size, flight.player_roll,
                                                       flight.player_pitch, flight.player_bank);
        ASSERT_TRUE(body && !body->empty()) << "the aircraft has collision polygons";
        // A polygon with fewer than three points has no area and gets no fan. The loop over the
        // fans below must skip the same ones, or the pairing would shift.
        std::size_t fans = 0;
        for (const auto& polygon : *body) fans += polygon.size() >= 3 ? 1 : 0;

        const Recorded recorded = record(flight);
        std::vector<RecordingCanvas::Command> white;
        for (const auto& command : recorded.in(DrawLayer::player))
            if (command.kind == Kind::triangles && !command.texture && !command.colors.empty() &&
                command.colors[0].r == 1.0f && command.colors[0].g == 1.0f && command.colors[0].b == 1.0f)
                white.push_back(command);
        // At zero strength no white command may exist at all; a fully transparent fan would fail
        // as well.
        if (c.strength == 0.0) {
            EXPECT_TRUE(white.empty());
            continue;
        }
        ASSERT_EQ(white.size(), fans) << "one fan per polygon";
        std::size_t index = 0;
        for (const auto& polygon : *body) {
            if (polygon.size() < 3) continue;
            // The index moves on only for polygons that have a fan, so it stays in step after a
            // skipped one.
            const auto& fan = white[index++];
            // The fan reuses the polygon's points in order and adds no centre point. The strength
            // is carried by the alpha of each vertex.
            ASSERT_EQ(fan.points.size(), polygon.size());
            for (std::size_t j = 0; j < polygon.size(); ++j) {
                EXPECT_NEAR(fan.points[j].x, at.x + polygon[j].x, 1e-3);
                EXPECT_NEAR(fan.points[j].y, at.y + polygon[j].y, 1e-3);
                EXPECT_NEAR(fan.colors[j].a, c.strength, 1e-6);
            }
        }
    }
}

// Covers a single redraw of the filled scene; the last test of the file repeats the check over a
// whole stretch of flight.
TEST_F(DrawingScene, DrawingChangesNothingOfTheRun) {
    const std::uint64_t before = flight_digest(run->flight());
    record(run->flight());
    EXPECT_EQ(flight_digest(run->flight()), before);
}

// The run is built but not begun, and the redraw must then return before it announces its first
// layer.
TEST(FlightDrawing, AnIdleFlightDrawsNothing) {
    HeadlessGame game{packaged_game()};
    HeadlessRun run(game.services(), 3);
    RecordingCanvas canvas;
    int layers = 0;
    run.flight().redraw(canvas, [&](DrawLayer) { ++layers; });
    EXPECT_EQ(layers, 0);
    EXPECT_TRUE(canvas.commands().empty());
}

TEST(FlightDrawing, EntryOpacityBreathesThenFadesIn) {
    HeadlessGame game{packaged_game()};
    HeadlessRun run(game.services(), 3);
    Flight& flight = run.flight();
    struct Case {
        bool quiet;
        std::int64_t age;
        double opacity;
    };
    // p = age / 90. Normal: lerp(0.28 + 0.43 sin^2(2 pi p), 1, smoothstep(0.5, 1, p)); quiet:
    // lerp(0.45, 1, smoothstep(0, 1, p)).
    const Case cases[] = {
        {false, 0, 0.28},  {false, 45, 0.28}, {false, 90, 1.0},
        {false, 200, 1.0}, {true, 0, 0.45},   {true, 45, 0.725},
        {true, 90, 1.0},   {false, -5, 0.28}, {false, 72, 0.8834664061342961},
    };
    // At age 45, p is 0.5: the sine term is zero and the fade has not begun, which leaves 0.28,
    // while quiet mode is halfway, 0.45 + 0.55 * 0.5 = 0.725. At age 72, p is 0.8: the breath
    // gives 0.669, the smoothstep 0.648, together 0.8835. Age -5 must give the value of age 0, so
    // negative ages are clamped.
    for (const Case& c : cases) {
        flight.reduced_effects = c.quiet;
        EXPECT_NEAR(flight._enemy_entry_opacity(c.age), c.opacity, 1e-6)
            << c.age << (c.quiet ? " quiet" : "");
    }
}

TEST(FlightDrawing, SpritesLandOnTheirAnchorOrDrawNothing) {
    HeadlessGame game{packaged_game()};
    HeadlessRun run(game.services(), 3);
    const Flight& flight = run.flight();
    struct Case {
        const char* id;
        double angle;
        bool drawn;
    };
    // The angle of 1.2 checks that the turn keeps the sprite on its point. The unknown id must
    // leave the canvas empty rather than draw a placeholder.
    const Case cases[] = {{"BP01", 0.0, true}, {"BP01", 1.2, true}, {"NO_SUCH_ASSET", 0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RecordingCanvas canvas;
        flight.draw_sprite(canvas, c.id, {100.0f, 80.0f}, {20.0f, 30.0f}, Color::white(), c.angle);
        if (!c.drawn) {
            EXPECT_TRUE(canvas.commands().empty());
            continue;
        }
        ASSERT_EQ(canvas.commands().size(), 1u);
        Vec2 sum;
        // Turning a rectangle about its centre moves the corners but not their mean, so the same
        // expected point holds for both angles.
        for (Vec2 p : canvas.commands()[0].points) sum = sum + p;
        const Vec2 centre = sum / static_cast<float>(canvas.commands()[0].points.size());
        // Without an anchor of its own the image turns about its centre, which stays on the point.
        EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 80.0f, 1e-3f);
    }
}

// A saw disc's trail and sparks are effects: quiet mode draws the disc without them.
TEST(FlightDrawing, QuietSawDiscsDrawNoTrailOrSparks) {
    HeadlessGame game{packaged_game()};
    HeadlessRun run(game.services(), 3);
    auto group = std::make_shared<SawGroup>();
    group->center = {180.0f, 400.0f};
    group->spacing = 40.0;
    ProjectileRecord disc;
    disc.id = "PP12";
    disc.owner = "W10";
    // The disc sits 40 units from the group's centre, equal to the orbit radius in its data, so it
    // is on its circle and the trail has a consistent path.
    disc.pos = {180.0f, 360.0f};
    disc.saw_group = group;
    disc.motion.kind = RoundMotionKind::orbit;
    disc.motion.radius = 8.0;
    disc.data = std::make_shared<const Json>(Json{{"orbit_radius", 40.0}});
    struct Case {
        bool quiet;
        std::size_t trails;  // 9-point polylines along the circle
        bool sparks;         // spark streak lines
    };
    for (const Case c : {Case{false, 1, true}, Case{true, 0, false}}) {
        RecordingCanvas canvas;
        SawLasso::draw(canvas, run.flight(), disc, c.quiet);
        std::size_t trails = 0, lines = 0;
        for (const auto& command : canvas.commands()) {
            // Trails and sparks are recognised by shape alone, so changing the number of points in
            // a trail means changing the 9 here.
            if (command.kind == Kind::polyline && command.points.size() == 9) ++trails;
            if (command.kind == Kind::line) ++lines;
        }
        EXPECT_EQ(trails, c.trails) << (c.quiet ? "quiet" : "normal");
        EXPECT_EQ(lines > 0, c.sparks) << (c.quiet ? "quiet" : "normal");
    }
}

// The shield draws its body while it swallows, thirty fragments once it breaks, and a swallowed
// bullet throws off seven diamonds.
TEST(FlightDrawing, PulseShieldBodyFragmentsAndSplash) {
    PulseField field;
    field.origin = {180.0f, 500.0f};
    field.axes = {60.0f, 40.0f};
    field.expansion_ticks = 10;
    field.hold_ticks = 20;
    field.fragment_ticks = 20;
    struct Case {
        std::int64_t age;
        bool active;
        std::size_t polygons;
    };
    // With 10 ticks of expansion and 20 of hold, age 15 falls in the hold and age 35 is 5 ticks
    // into the 20 of the fragments. The active flag is set by hand because no step updates this
    // field.
    for (const Case c : {Case{15, true, 1}, Case{35, false, 30}}) {
        field.age = c.age;
        field.active = c.active;
        RecordingCanvas canvas;
        field.draw_on(canvas);
        EXPECT_EQ(canvas.count(Kind::polygon), c.polygons) << c.age;
    }
    EffectRecord splash;
    splash.marker = "shield_hit";
    splash.pos = {100.0f, 100.0f};
    splash.age = 3;
    splash.limit = 12;
    splash.extra = Json{{"shield_hit", true}, {"normal", Json::array({0.0, -1.0})}};
    RecordingCanvas canvas;
    PulseShield::draw_absorption(canvas, splash);
    EXPECT_EQ(canvas.count(Kind::polygon), 7u);
}

// Drawing every tick leaves the run exactly as flying without drawing.
TEST(FlightDrawing, DrawingEveryTickKeepsTheRunTheSame) {
    // Builds a new game and run for each call, so the two flights share no state and differ only
    // in whether they draw.
    auto fly = [](bool draw) {
        HeadlessGame game{packaged_game()};
        HeadlessRun run(game.services(), 21);
        EXPECT_TRUE(run.begin("S01"));
        RecordingCanvas canvas;
        std::vector<std::vector<DigestPart>> checkpoints;
        for (int tick = 0; tick < 2400 && !run.result(); ++tick) {
            // The digest is taken before the step, so checkpoint 300 follows 300 steps and, when
            // drawing, 300 redraws. A run that lasts the full 2400 ticks gives eight checkpoints,
            // 0 to 2100.
            if (tick % 300 == 0) checkpoints.push_back(digest_parts(run.flight()));
            run.step();
            if (draw) {
                // Keeps the recorded commands from piling up over thousands of redraws.
                canvas.clear();
                run.flight().redraw(canvas);
            }
        }
        return std::make_pair(checkpoints, run.result() ? run.result()->dump() : std::string());
    };
    const auto plain = fly(false);
    const auto drawn = fly(true);
    // The 300 must equal the checkpoint spacing in the lambda, since it turns a checkpoint's index
    // into the tick named in the message.
    EXPECT_EQ(first_difference(plain.first, drawn.first, 300), "");
    // Two unfinished runs both give an empty string, so this also catches one flight ending while
    // the other goes on.
    EXPECT_EQ(plain.second, drawn.second);
}

}  // namespace
}  // namespace tolvane
