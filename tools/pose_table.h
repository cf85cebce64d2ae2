// The text of a pose table (hull, weapon or effect atlases): one entry a block and one frame a
// line, so a regenerated table reads as a small diff.

#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace tolvane {

inline std::string pose_table_text(const std::vector<std::pair<std::string, Json>>& entries) {
    std::ostringstream text;
    text << "{\n";
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto& [id, entry] = entries[e];
        text << "  \"" << id << "\": {\n";
        std::size_t key_index = 0;
        for (const auto& [key, value] : entry.items()) {
            text << "    \"" << key << "\": ";
            // Lists of records (the frames) go one record a line; anything else on the key's line.
            if (value.is_array() && !value.empty() && value.front().is_object()) {
                text << "[\n";
                for (std::size_t i = 0; i < value.size(); ++i)
                    text << "      " << dump_json(value[i]) << (i + 1 < value.size() ? ",\n" : "\n");
                text << "    ]";
            } else {
                text << dump_json(value);
            }
            text << (++key_index < entry.size() ? ",\n" : "\n");
        }
        text << "  }" << (e + 1 < entries.size() ? ",\n" : "\n");
    }
    text << "}\n";
    return text.str();
}

}  // namespace tolvane
