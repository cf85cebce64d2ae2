// The desert map: the chain of route tiles by their port letters, the scroll and the projection of
// map points, the locking of tiles once seen, and the drawing of the map with its edge shades.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "enemies/desert_battlefield.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/tiled_texture.h"

namespace tolvane {
namespace {

// Ports that chain the free route end to end.
Json route_ports() {
    // Each value is {entry letter, exit letter}. Read in the order listed, every exit equals the
    // next entry, and D09_JOIN's exit L leads back to D05_S_A's entry L, so the chain can repeat
    // without a break.
    return Json{{"D05_S_A", {"L", "C"}},    {"D05_S_B", {"C", "L"}},  {"D06_X", {"L", "R"}},
                {"D08_BRIDGE", {"R", "R"}}, {"D06_T", {"R", "L"}},    {"D09_EXIT", {"L", "C"}},
                {"D07_H", {"C", "R"}},      {"D07_OPEN", {"R", "C"}}, {"D09_JOIN", {"C", "L"}}};
}

// A map over small stand-in tiles (the chain needs only their ids).
DesertBattlefield map_with(const Json& ports, Vec2 arena = {360.0f, 640.0f}) {
    DesertBattlefield map;
    std::map<std::string, TiledTexture, std::less<>> tiles;
    for (const std::string_view tile : DesertBattlefield::ROUTE)
        tiles.emplace(std::string(tile), split_texture(Image(4, 12), std::string(tile)));
    map._use_tiles(std::move(tiles));
    map.configure(true, arena, ports);
    return map;
}

TEST(DesertMap, TheChainStartsAtTheFirstTileAndFollowsTheRouteWithoutADestination) {
    DesertBattlefield map = map_with(route_ports());
    ASSERT_TRUE(map.visible());
    EXPECT_EQ(map.segments().front(), "D05_S_A");
    // A tile spans the arena's width, so at 360 wide it is 360 x 3 = 1080 tall. With its bottom
    // edge at 640, its top lies at -440, above the screen.
    EXPECT_DOUBLE_EQ(map.tile_top(0), 640.0 - 1080.0);  // the first tile fills the bottom of the screen
    std::vector<std::string> seen{"D05_S_A"};
    std::int64_t last = 0;
    // One tick scrolls 1.26 of 1080 pixels, so 12000 ticks pass about 14 segments. That is more
    // than the nine tiles in route_ports, so the modulo below also checks the return to the start.
    for (int t = 0; t < 12000; ++t) {
        map.advance("");
        // Newly locked segments are read in the tick that locks them, because the list later drops
        // segments that have scrolled off the bottom.
        for (std::int64_t k = last + 1; k <= map.locked_through(); ++k) seen.push_back(map.tile_of(k));
        last = map.locked_through();
    }
    ASSERT_GE(seen.size(), 11u);
    for (std::size_t k = 0; k < seen.size(); ++k)
        EXPECT_EQ(seen[k], DesertBattlefield::ROUTE[k % DesertBattlefield::ROUTE.size()]) << k;
    // The list always ends with one unlocked segment above the screen.
    EXPECT_EQ(map.first_segment() + static_cast<std::int64_t>(map.segments().size()) - 1,
              map.locked_through() + 1);
    // The highest locked tile reaches the top edge or beyond it, so the unlocked segment above is
    // still wholly out of view and free to change.
    EXPECT_LE(map.tile_top(map.locked_through()), 0.0);
}

TEST(DesertMap, TheLetterRulesChooseTheNextTile) {
    struct Case {
        const char* name;
        std::string previous_exit;  // exit letter of the tile below
        std::string destination;
        std::string destination_entry;
        bool previous_is_first;  // the tile below is "D05_S_A"
        std::string next;
    };
    // When the letters do not match, a connecting tile is chosen, and reaching the goal may take
    // several. From exit R toward entry C, D06_T comes first and exits at L; from L the rule then
    // gives D09_EXIT, which exits at C.
    const std::vector<Case> cases = {
        {"matching letters: the destination", "C", "D07_H", "C", false, "D07_H"},
        {"the first tile after itself: its twin", "L", "D05_S_A", "L", true, "D05_S_B"},
        {"exit L toward an R entry", "L", "D08_BRIDGE", "R", false, "D06_X"},
        {"exit L toward a C entry", "L", "D07_H", "C", false, "D09_EXIT"},
        {"exit R toward an L entry", "R", "D06_X", "L", false, "D06_T"},
        {"exit R toward a C entry", "R", "D07_H", "C", false, "D06_T"},
        {"exit C toward an L entry", "C", "D06_X", "L", false, "D09_JOIN"},
        {"exit C toward an R entry", "C", "D06_T", "R", false, "D09_JOIN"},
    };
    for (const Case& c : cases) {
        Json ports = route_ports();
        const std::string below = c.previous_is_first ? "D05_S_A" : "D07_OPEN";
        ports[below] = Json::array({"L", c.previous_exit});
        // In the twin case the destination is also the tile below, so this assignment replaces the
        // one just made and must repeat the same exit letter. D05_S_A then has L at both ends and
        // would match itself, yet its twin D05_S_B must follow.
        ports[c.destination] =
            Json::array({c.destination_entry, c.previous_is_first ? c.previous_exit : "C"});
        DesertBattlefield map = map_with(ports);
        // Advancing once hands the map its destination. The successor rule can then be asked about
        // any tile below, without scrolling until that tile comes up.
        map.advance(c.destination);
        EXPECT_EQ(map._successor(below), c.next) << c.name;
    }
}

TEST(DesertMap, ATileOnceSeenNeverChanges) {
    DesertBattlefield map = map_with(route_ports());
    std::map<std::int64_t, std::string> shown;
    const std::vector<std::string> goals = {"", "D07_H", "D08_BRIDGE", "D05_S_A", "", "D09_EXIT"};
    for (int t = 0; t < 9000; ++t) {
        // The goal changes every 700 ticks, while a segment takes about 857 to scroll by, so
        // changes fall at varying points within a segment. The empty goals return the map to the
        // free route.
        map.advance(goals[static_cast<std::size_t>(t / 700) % goals.size()]);
        for (std::int64_t k = map.first_segment(); k <= map.locked_through(); ++k) {
            // emplace leaves an existing entry alone, so the map keeps the tile first seen for
            // each segment and later ticks are compared with that one.
            const auto [at, fresh] = shown.emplace(k, map.tile_of(k));
            if (!fresh) {
                EXPECT_EQ(map.tile_of(k), at->second) << "segment " << k << " at tick " << t;
            }
        }
        // Every listed segment at or below the lock has come into view.
        EXPECT_GT(map.tile_top(map.locked_through() - 1), 0.0);
    }
    // 9000 ticks scroll about 10.5 segments, so this guards against the loop passing because
    // hardly anything came into view.
    EXPECT_GT(shown.size(), 8u);
}

TEST(DesertMap, ANewDestinationTakesEffectAtTheFirstSegmentNotYetShown) {
    DesertBattlefield map = map_with(route_ports());
    map.advance("");
    // This is the one listed segment above the lock, and so the only one a new destination may
    // still replace.
    const std::int64_t next = map.locked_through() + 1;
    EXPECT_EQ(map.tile_of(next), "D05_S_B");
    // D05_S_A exits C and D07_H enters at C: it comes next directly.
    map.advance("D07_H");
    EXPECT_EQ(map.tile_of(next), "D07_H");
    EXPECT_EQ(map.destination(), "D07_H");
}

TEST(DesertMap, ScrollAndProjection) {
    DesertBattlefield map = map_with(route_ports());
    // The middle of a tile's bottom edge, in tile pixels. The scale is 360 / 724, so x = 362 gives
    // 180 and y = 2172 gives 1080 below the tile's top: -440 + 1080 = 640.
    const Vec2 source{362.0f, 2172.0f};
    EXPECT_FLOAT_EQ(map.project(0, source).x, 180.0f);
    EXPECT_FLOAT_EQ(map.project(0, source).y, 640.0f);  // the bottom of the first tile
    // The bottom of segment 1 is the top of segment 0, so neighbours meet without a gap.
    EXPECT_FLOAT_EQ(map.project(1, {0.0f, 2172.0f}).y, static_cast<float>(map.tile_top(0)));
    for (int t = 0; t < 100; ++t) map.advance("");
    EXPECT_NEAR(map.distance(), 100 * DesertBattlefield::SEGMENTS_PER_TICK, 1e-12);
    EXPECT_NEAR(map.project(0, source).y, 640.0 + 126.0, 1e-3);  // 1.26 per tick at the design width
    // The lowest segment leaves the list once it is wholly below the screen.
    DesertBattlefield slow = map_with(route_ports());
    int ticks = 0;
    // The tick limit ends the loop if the segment never leaves the list.
    while (slow.first_segment() == 0 && ticks < 2000) {
        slow.advance("");
        ++ticks;
    }
    EXPECT_EQ(ticks, 858);  // ceil(1 / SEGMENTS_PER_TICK)
    EXPECT_EQ(slow.segments().front(), "D05_S_B");
    // tile_top takes a segment number, not a place in the list, so it still answers for segment 0
    // after that has left: -440 + 858 x 1.26 is about 641.
    EXPECT_GE(slow.tile_top(0), 640.0);
}

TEST(DesertMap, AResizeKeepsTheChainAndScalesTheProjection) {
    DesertBattlefield map = map_with(route_ports());
    for (int t = 0; t < 300; ++t) map.advance("");
    const std::vector<std::string> before = map.segments();
    map.resize({720.0f, 1280.0f});
    EXPECT_EQ(map.arena_size().x, 720.0f);
    EXPECT_FLOAT_EQ(map.project(0, {724.0f, 0.0f}).x, 720.0f);
    // The last listed segment is left out because it is not locked yet, and only locked tiles are
    // promised to stay.
    for (std::size_t k = 0; k < before.size() - 1; ++k) EXPECT_EQ(map.segments()[k], before[k]);
}

TEST(DesertMap, AMissingTileOrAnInactiveMapStaysHidden) {
    // The map is given a pointer to these files, so they are declared first and outlive it.
    ContentFiles empty(std::string(TOLVANE_FIXTURES_DIR) + "/flight_rules");
    DesertBattlefield map(&empty);
    map.configure(true, {360.0f, 640.0f}, route_ports());
    EXPECT_FALSE(map.visible());
    EXPECT_TRUE(map.segments().empty());
    DesertBattlefield shown = map_with(route_ports());
    shown.configure(false, {360.0f, 640.0f});
    EXPECT_FALSE(shown.visible());
    EXPECT_TRUE(shown.segments().empty());
}

TEST(DesertMap, TheMapDrawsOnlyItsVisiblePartThenTheEdgeShades) {
    DesertBattlefield map = map_with(route_ports());
    // Taking the request also clears it: the second call returns false until scrolling asks for
    // another drawing.
    EXPECT_TRUE(map.take_redraw_request());
    EXPECT_FALSE(map.take_redraw_request());
    for (int t = 0; t < 500; ++t) map.advance("");
    EXPECT_TRUE(map.take_redraw_request());
    RecordingCanvas canvas;
    map.draw(canvas);
    std::vector<const RecordingCanvas::Command*> textures, shades;
    for (const auto& command : canvas.commands()) {
        if (command.kind == RecordingCanvas::Kind::texture) textures.push_back(&command);
        if (command.kind == RecordingCanvas::Kind::polygon) shades.push_back(&command);
    }
    // Two segments share the screen: the lower one's top part and the upper one's bottom part.
    ASSERT_EQ(textures.size(), 2u);
    float covered = 0.0f;
    for (const auto* t : textures) {
        float top = 1e9f, bottom = -1e9f;
        for (const Vec2 p : t->points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_GE(top, -1e-3f);
        EXPECT_LE(bottom, 640.0f + 1e-3f);
        covered += bottom - top;
    }
    // Heights of 190 and 450 add up to the full screen; a gap or an overlap between the two would
    // change the sum.
    EXPECT_NEAR(covered, 640.0f, 1e-2f);
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_EQ(shades[0]->colors.front(), DesertBattlefield::EDGE_SHADE);
    EXPECT_EQ(shades[0]->colors.back().a, 0.0f);
    EXPECT_EQ(shades[1]->colors.front().a, 0.0f);
    EXPECT_EQ(shades[1]->colors.back(), DesertBattlefield::EDGE_SHADE);
}

TEST(DesertMap, ThePackagedTilesLoadCutInTwoAndTheirRoadsMeetAtTheirPorts) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const auto text = content.read_text("data/desert_ground.json");
    ASSERT_TRUE(text);
    const std::optional<Json> data = parse_json(*text);
    ASSERT_TRUE(data && data->is_object());
    const Json& ports = json_at(*data, "ports");
    DesertBattlefield map(&content);
    map.configure(true, {360.0f, 640.0f}, ports);
    ASSERT_TRUE(map.visible());
    for (const std::string_view tile : DesertBattlefield::ROUTE) {
        const std::optional<TiledTexture> image =
            load_texture(content, std::string(DesertBattlefield::MAP_DIR) + std::string(tile) + ".png");
        ASSERT_TRUE(image) << tile;
        EXPECT_EQ(image->width, 724) << tile;
        EXPECT_EQ(image->height, 2172) << tile;
        EXPECT_EQ(image->pieces.size(), 2u) << tile;
    }
    // On the free route each tile's exit letter is the next tile's entry letter, and each road
    // leaves its tile where the next one's enters.
    const Json& paths = json_at(*data, "paths");
    // The modulo pairs the last tile with the first, so the seam where the route repeats is
    // checked too.
    for (std::size_t k = 0; k < DesertBattlefield::ROUTE.size(); ++k) {
        const std::string below(DesertBattlefield::ROUTE[k]);
        const std::string above(DesertBattlefield::ROUTE[(k + 1) % DesertBattlefield::ROUTE.size()]);
        EXPECT_EQ(ports[below][1], ports[above][0]) << below << " to " << above;
        // A road's points run from its entry at the tile's bottom to its exit at the top. Only x
        // is compared, as the two ends lie on opposite edges of their own tiles.
        const Json& leaving = paths[below].back();
        const Json& entering = paths[above].front();
        EXPECT_NEAR(leaving[0].get<double>(), entering[0].get<double>(), 1.0) << below << " to " << above;
    }
    // Every route has its road and a tunnel mouth on it.
    for (const auto& [route, portal] : json_at(*data, "portals").items()) {
        ASSERT_TRUE(paths.contains(route)) << route;
        const Json& mouth = portal["mouth"];
        // The distance is measured to the road's listed points, not to the lines between them, in
        // tile pixels. The limit of 61 is about 30 pixels on a 360-wide screen.
        double nearest = 1e9;
        for (const Json& p : paths[route])
            nearest = std::min(nearest, std::hypot(p[0].get<double>() - mouth[0].get<double>(),
                                                   p[1].get<double>() - mouth[1].get<double>()));
        EXPECT_LT(nearest, 61.0) << route;
    }
}

TEST(TiledTexture, ATallImageIsCutIntoPiecesThatCoverIt) {
    struct Case {
        int width, height;
        std::size_t pieces;
    };
    // Sides are cut at 2048 and the counts multiply: 2172 needs two rows, exactly 2048 needs one,
    // 4100 needs three columns, and 2049 x 2049 needs 2 x 2 = 4.
    for (const Case c : {Case{724, 2172, 2}, Case{100, 2048, 1}, Case{4100, 10, 3}, Case{2049, 2049, 4}}) {
        const TiledTexture tiled = split_texture(Image(c.width, c.height), "t");
        EXPECT_EQ(tiled.pieces.size(), c.pieces) << c.width << "x" << c.height;
        long area = 0;
        for (const auto& piece : tiled.pieces) {
            EXPECT_LE(piece.texture->width(), MAX_TEXTURE_SIDE);
            EXPECT_LE(piece.texture->height(), MAX_TEXTURE_SIDE);
            EXPECT_EQ(piece.texture->width(), piece.area.w);
            EXPECT_EQ(piece.texture->height(), piece.area.h);
            area += static_cast<long>(piece.area.w) * piece.area.h;
        }
        EXPECT_EQ(area, static_cast<long>(c.width) * c.height);
    }
    // A part crossing the cut draws from both pieces, each into its own share of the rectangle.
    const TiledTexture tall = split_texture(Image(724, 2172), "tall");
    RecordingCanvas canvas;
    // The part covers rows 1948 to 2148 and the cut is at 2048. The first piece gives its rows
    // from 1948 on, 100 in all, and the second its first 100, counted from its own top.
    draw_texture_part(canvas, tall, {{0.0f, 0.0f}, {362.0f, 100.0f}}, {{0.0f, 1948.0f}, {724.0f, 200.0f}});
    ASSERT_EQ(canvas.count(RecordingCanvas::Kind::texture), 2u);
    const Rect2 lower = canvas.commands()[0].source, upper = canvas.commands()[1].source;
    EXPECT_EQ(lower.position, (Vec2{0.0f, 1948.0f}));
    EXPECT_EQ(lower.size, (Vec2{724.0f, 100.0f}));
    EXPECT_EQ(upper.position, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(upper.size, (Vec2{724.0f, 100.0f}));
}

}  // namespace
}  // namespace tolvane
