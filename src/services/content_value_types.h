#pragma once
// The type each value of the game's data tables has in the packaged content, and the check that
// names a value of another type. Every reader takes its fallback for such a value (the typed
// reads never throw), so without this check a hand-edited "9" where a number belongs would change
// the game without a word.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace tolvane {

// The types of one table of a data file: `keys` lists `key:type` pairs split by spaces, a type
// being n (number), s (text), b (flag), a (list) or o (record); the key `*` stands for every key
// not listed. With `of_entries` the table maps ids to records whose keys are typed so; without it
// the table is one such record.
struct TableValueTypes {
    std::string_view table;
    bool of_entries;
    std::string_view keys;
};

// The tables of data/flight.json; the reinforcement and expansion files share those of the tables
// they add to (and the expansion's `slots`).
std::span<const TableValueTypes> flight_value_types();
// The tables of data/boss_fleet.json and data/boss_transformations.json.
std::span<const TableValueTypes> boss_fleet_value_types();
std::span<const TableValueTypes> boss_transformation_value_types();

// For every table of `file` listed in `types`, one line per key whose value somewhere has another
// type than listed, naming the first entry that holds it and both types
// ("chapters.S09.index is text, not a number"), and for a table of entries its first entry that
// is no record. A table of `file` that is no record, or a key without a listed type, is passed
// over. Linear in the values checked.
std::vector<std::string> wrong_typed_values(const Json& file, std::span<const TableValueTypes> types);

}  // namespace tolvane
