// The packaged weapon and effect pose tables: every id the painters ask for is there, every entry
// passes the data check, every frame lies inside its atlas, and the reduced-effects frame exists.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effects/visual_assets.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/json.h"

namespace tolvane {
namespace {

using VisualAssets::Kind;

// The ids the game's painters and the flight ask for.
const std::vector<std::string> EFFECT_IDS = {
    "impact",
    "lightning",
    "fire_zone",
    "incendiary_zone",
    "incendiary_zone_1",
    "incendiary_zone_2",
    "incendiary_zone_3",
    "incendiary_status",
    "incendiary_status_1",
    "incendiary_status_2",
    "incendiary_status_3",
    "evolution_flame",
    "evolution_missile_cloud",
    "missile_blast",
    "missile_exhaust",
    "enemy_burst",
    "boss_burst",
    "powder_burst",
    "enemy_poison_zone",
    "pulse_ring",
};
const std::vector<std::string> WEAPON_IDS = {"PP07", "PP08", "PP09", "PP09_red_flag"};

// A file that can't be read and a text that doesn't parse both come back as a null Json, so the
// caller's one is_object check covers either failure.
Json table(const ContentFiles& files, Kind kind) {
    const auto text = files.read_text(VisualAssets::table_path(kind));
    if (!text) return Json();
    return parse_json(*text).value_or(Json());
}

TEST(PackagedPoseTables, HoldEveryAskedIdAndOnlyEntriesTheDrawingCanShow) {
    const ContentFiles files(TOLVANE_CONTENT_DIR);
    struct Case {
        Kind kind;
        const std::vector<std::string>* ids;
    };
    for (const Case& c : {Case{Kind::effect, &EFFECT_IDS}, Case{Kind::weapon, &WEAPON_IDS}}) {
        const Json poses = table(files, c.kind);
        ASSERT_TRUE(poses.is_object()) << VisualAssets::table_path(c.kind);
        std::set<std::string> listed;
        for (const auto& [id, entry] : poses.items()) listed.insert(id);
        // The sets must be equal, so an id in the table that no list names fails just like a
        // missing one. A new id has to go into the table and the list together.
        EXPECT_EQ(listed, std::set<std::string>(c.ids->begin(), c.ids->end()));
        for (const auto& [id, entry] : poses.items()) {
            SCOPED_TRACE(id);
            const auto problem = VisualAssets::entry_problem(c.kind, entry);
            // The message is streamed only when the expectation fails, so *problem is not read
            // while the optional is empty.
            EXPECT_FALSE(problem) << *problem;
            // The reads below index four region numbers, which a rejected entry may not have.
            if (problem) continue;
            const std::string texture = json_string(entry, "texture", "");
            const auto image = files.load_image(texture);
            ASSERT_TRUE(image && !image->empty()) << texture;
            EXPECT_LE(image->width(), 2048);
            EXPECT_LE(image->height(), 2048);
            for (const Json& frame : json_at(entry, "frames")) {
                const Json& r = json_at(frame, "region");
                // A region may end exactly on the edge: x 40 with width 10 fits an image 50 wide,
                // x 41 does not.
                EXPECT_LE(json_real(r[0], 0) + json_real(r[2], 0), image->width());
                EXPECT_LE(json_real(r[1], 0) + json_real(r[3], 0), image->height());
            }
            // Reduced effects show the fifth frame: it must be a frame of its own.
            if (c.kind == Kind::effect) {
                EXPECT_GE(json_at(entry, "frames").size(), 5u);
            }
        }
    }
}

TEST(PackagedPoseTables, TheBlueFlamesHoldFourClipsOf36Ticks) {
    const ContentFiles files(TOLVANE_CONTENT_DIR);
    const Json effects = table(files, Kind::effect);
    const Json& flame = json_at(effects, "evolution_flame");
    const std::int64_t ticks = json_int(flame, "frame_ticks", 0);
    // This has to stop the test, because the remainder below would divide by zero.
    ASSERT_GT(ticks, 0);
    EXPECT_EQ(36 % ticks, 0) << "a clip starts on a frame";
    // Multiplying avoids a rounded division. With 4 ticks a frame, for instance, a clip is 9
    // frames and the table needs 36 of them for 144 ticks.
    EXPECT_EQ(static_cast<std::int64_t>(json_at(flame, "frames").size()) * ticks, 4 * 36);
    EXPECT_TRUE(json_bool(flame, "loop", false));
}

}  // namespace
}  // namespace tolvane
