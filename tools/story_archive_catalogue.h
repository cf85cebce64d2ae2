#pragma once
// A story catalogue of our own for the archive's tests, benchmark and pictures: `chapters`
// campaign chapters, each with a brief, a two-page opening, boss comics in waves 5 and 10 (listed
// out of order) and a victory, and the prologue's four comics.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/json.h"

namespace tolvane {

inline Json archive_frames(const std::string& title, int count) {
    Json frames = Json::array();
    for (int i = 0; i < count; ++i)
        frames.push_back(
            Json{{"title", title + std::to_string(i + 1)}, {"narration", "舰队在轨道上集结，准备出发。"}});
    return frames;
}

inline Json archive_catalogue(int chapters) {
    Json stages = Json::object();
    for (int n = 1; n <= chapters; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", n);
        stages[id] =
            Json{{"brief", "第" + std::to_string(n) + "章：护航舰队穿过敌方封锁线，夺回前哨站。"},
                 {"opening", archive_frames("出发", 2)},
                 {"bosses", Json{{"10", Json{{"enemy", "B02"}, {"frames", archive_frames("十波", 1)}}},
                                 {"5", Json{{"enemy", "B01"}, {"frames", archive_frames("五波", 1)}}}}},
                 {"victory", archive_frames("胜利", 1)}};
    }
    Json prologue = Json::object();
    for (const char* kind : {"opening", "carrier", "boss", "return"})
        prologue[kind] = archive_frames(kind, 1);
    return Json{{"stages", stages}, {"prologue", prologue}};
}

// Writes the catalogue as data/story_catalog.json of a content folder.
inline void write_archive_catalogue(const std::filesystem::path& folder, int chapters) {
    std::filesystem::create_directories(folder / "data");
    std::ofstream(folder / "data" / "story_catalog.json") << dump_json(archive_catalogue(chapters));
}

// A save with the prologue complete, the first `cleared` chapters cleared and the scene keys seen.
template <typename Keys>
Json archive_save(int cleared, const Keys& seen, bool reduced = false) {
    Json list = Json::array();
    for (int n = 1; n <= cleared; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", n);
        list.push_back(id);
    }
    Json scenes = Json::object();
    for (const auto& key : seen) scenes[std::string(key)] = true;
    return Json{
        {"prologue_wave", -1}, {"cleared", list}, {"story_scenes", scenes}, {"reduce_effects", reduced}};
}

}  // namespace tolvane
