// The packaged data the expansion attacks rely on: every expansion hull flies an attack with a
// warning, a period, a first delay and a count, and the round its payloads ride lives long
// enough to travel, wait on its spot and burst.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../packaged_data_test.h"

namespace tolvane {
namespace {

class ExpansionAttackData : public PackagedDataTest {};

TEST_F(ExpansionAttackData, EveryStyledHullFliesACompleteAttack) {
    const Json& attacks = data_->records("attacks");
    for (const auto& [id, enemy] : data_->records("enemies").items()) {
        const Json& expansion = json_at(enemy, "expansion");
        if (!expansion.is_object() || json_string(expansion, "style", "").empty()) continue;
        SCOPED_TRACE(id);
        const Json& attack = json_at(attacks, json_string(enemy, "attack1", ""));
        ASSERT_TRUE(attack.is_object());
        for (const char* key : {"warning", "period", "first", "count"})
            EXPECT_TRUE(attack.contains(key)) << key;
        EXPECT_GT(json_int(attack, "period", 0), 0);
        EXPECT_GE(json_int(attack, "warning", -1), 0);
    }
}

TEST_F(ExpansionAttackData, APayloadRoundOutlivesItsLongestFlightAndWait) {
    const Json& round = data_->entry("projectiles", "BP01");
    ASSERT_TRUE(round.is_object());
    const std::int64_t life = json_int(round, "life_ticks", 0);
    // Corner to corner of the design arena at the payload pace of 204 pixels a second, then the
    // 96 ticks a payload may wait on its spot.
    const double flight_ticks = std::ceil(std::hypot(360.0, 640.0) / 204.0 * 60.0);
    EXPECT_TRUE(life == 0 || static_cast<double>(life) >= flight_ticks + 96.0) << life;
}

}  // namespace
}  // namespace tolvane
