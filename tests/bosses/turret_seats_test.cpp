// Every turret of a layered fleet boss sits on its hull: the mount's point, in art units, falls on
// an opaque pixel of the hull layer or of one of its module layers as they lie at rest.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bosses/boss_hull_model.h"
#include "bosses/boss_turret_mounts.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

// The art square every layer covers, centred on the hull.
constexpr double kArtSquare = 256.0;
// Alpha from which a pixel counts as the hull's own (the rim's soft edge does not).
constexpr int kOpaque = 128;

class TurretSeatsTest : public ::testing::Test {
  protected:
    TurretSeatsTest() : files_(TOLVANE_CONTENT_DIR) {
        log_.set_stderr_enabled(false);
        data_ = std::make_unique<FlightData>(files_, log_, diagnostics_);
    }

    std::optional<Image> picture(const std::string& path) const {
        const auto bytes = files_.read_bytes(path);
        if (!bytes) return std::nullopt;
        return decode_image(*bytes);
    }

    // The hull layer, then every module layer of the boss's model.
    std::vector<Image> layers(const BossHullModel& model) const {
        std::vector<Image> out;
        if (auto hull = picture(model.body)) out.push_back(std::move(*hull));
        for (const HullModule& module : model.modules)
            if (auto layer = picture(module.texture)) out.push_back(std::move(*layer));
        return out;
    }

    Log log_;
    ContentFiles files_;
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<FlightData> data_;
};

// Whether the point (art units, from the centre) is opaque on any of the full-square layers.
bool covered(const std::vector<Image>& layers, double x, double y) {
    for (const Image& layer : layers) {
        const double per_unit = layer.width() / kArtSquare;
        const int px = static_cast<int>(std::floor((x + kArtSquare / 2.0) * per_unit));
        const int py = static_cast<int>(std::floor((y + kArtSquare / 2.0) * per_unit));
        if (layer.pixel(px, py).a >= kOpaque) return true;
    }
    return false;
}

std::vector<std::string> layered_bosses() {
    std::vector<std::string> ids;
    for (int n = 1; n <= 19; ++n) ids.push_back((n < 10 ? "B0" : "B") + std::to_string(n));
    return ids;
}

TEST_F(TurretSeatsTest, EveryMountOfALayeredBossSitsOnItsHull) {
    const BossFleetModels& fleet = BossFleetModels::of(*data_);
    for (const std::string& id : layered_bosses()) {
        SCOPED_TRACE(id);
        const BossHullModel* model = fleet.find(id);
        ASSERT_NE(model, nullptr);
        const std::vector<Image> pictures = layers(*model);
        ASSERT_EQ(pictures.size(), model->modules.size() + 1) << "a layer picture is missing";
        const auto mounts = Mounts::layout(id);
        ASSERT_FALSE(mounts.empty());
        for (std::size_t slot = 0; slot < mounts.size(); ++slot)
            EXPECT_TRUE(covered(pictures, mounts[slot].x, mounts[slot].y))
                << "mount " << slot << " at (" << mounts[slot].x << ", " << mounts[slot].y
                << ") lies off the hull";
    }
}

// The check sees the hull's edge: the square's corners and the far flanks are open space on
// every hull, while the middle of the deck is hull.
TEST_F(TurretSeatsTest, TheHullsOpaquePixelsEndAtItsEdge) {
    struct Case {
        double x, y;
        bool hull;
    };
    const std::vector<Case> cases = {
        {-124.0, -124.0, false}, {124.0, -124.0, false}, {-124.0, 124.0, false},
        {124.0, 124.0, false},   {0.0, 0.0, true},
    };
    const BossFleetModels& fleet = BossFleetModels::of(*data_);
    for (const std::string& id : layered_bosses()) {
        const BossHullModel* model = fleet.find(id);
        ASSERT_NE(model, nullptr) << id;
        const std::vector<Image> pictures = layers(*model);
        for (const Case& c : cases)
            EXPECT_EQ(covered(pictures, c.x, c.y), c.hull) << id << " at (" << c.x << ", " << c.y << ")";
    }
}

}  // namespace
}  // namespace tolvane
