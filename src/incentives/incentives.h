#pragma once
// The incentive rules as the profile calls them: the day number the whole incentive calendar runs
// on, the preparation of the incentive book for a day, the daily tasks that paid upgrades advance,
// and the hold-back of a share of every run's reward into the book's pools.
//
// The book is the record under the profile's `incentives` key. The rules change only the records
// handed to them (the profile's working copy) and never write the save themselves.
//
// So far the book keeps only what the profile needs: the day and its stage gate, the wallet items
// of the bag, the task progress and the pooled reward. The check-in, the claims, the prize wheel,
// the dice board and the medals come with the incentives screen.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/json.h"

namespace tolvane {
namespace Incentives {

// The wallet resources that are not bag items.
inline constexpr std::array<std::string_view, 3> RESOURCES = {"training_xp", "coins", "energy_gems"};
// Allowed play counts of the wheel and the board.
inline constexpr std::array<std::int64_t, 2> PLAY_COUNTS = {1, 5};

// The day number of a moment: whole days at UTC+8, the time zone of the incentive calendar.
std::int64_t day_of(std::int64_t unix_seconds);
// The current day number.
std::int64_t day_now(const Clock& clock);

// True when the profile has no book, its day is before `today`, or it lacks a part of the
// current shape (or still holds the old wheel and board pools).
bool needs_prepare(const Json& profile, std::int64_t today);

// The book of `profile`, created when missing and brought to the current shape. When `today` is
// later than the book's day the book rolls over to it and takes `stage` as its gate; a book never
// moves back to an earlier day. Changes only `profile`; never fails.
//
// The book lives inside the profile record: adding a key to the profile record may move it, so
// callers fetch it again after changing the profile's own keys.
Json& prepare(Json& profile, std::int64_t today, std::int64_t stage);

// Adds `amount` to the task of `key` ("aircraft", "gear", "weapon", "drone", "rescue"); nothing
// for an amount of 0 or less.
void advance_task(Json& book, std::string_view key, std::int64_t amount = 1);

// Holds back (3a + 5) div 10 of each amount a of the award's training experience, coins and
// energy into the book's pools, lowers the award by it, and adds `incentive_reserved` (what was
// held back) and `incentive_day` (the book's day) to the award. `stage` is the run's chapter
// index, `open_stage` the stage open after the run. Never fails.
void settle(Json& book, Json& profile, const Json& result, Json& award, std::int64_t stage,
            std::int64_t open_stage);

}  // namespace Incentives

namespace Merits {

// Adds each sighted enemy model the book does not know yet (a copy of its sighting); for a known
// model only a non-empty `asset` of the sighting replaces the stored one.
void add_discoveries(Json& book, const Json& sightings);

}  // namespace Merits
}  // namespace tolvane
