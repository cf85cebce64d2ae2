// The enemy catalogue against the packaged game data: every model it lists is one a flight can
// meet, every one has a name in each language, and the debut table names only such models.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "../packaged_data_test.h"
#include "incentives/merits.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/ground_units.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

class CatalogContentTest : public PackagedDataTest {
  protected:
    // A model a flight can produce: an enemy of the game data, the tank variant of one, or a
    // ground unit of the desert.
    static bool producible(const std::string& id) {
        const std::string base = id.rfind("tank_", 0) == 0 ? id.substr(5) : id;
        if (GroundUnits::find(id) != nullptr) return true;
        return data_->entry("enemies", base).is_object();
    }
    // The bosses still to come with the boss fleet, while the game data has none of them.
    static std::set<std::string> allowed_gap() {
        std::set<std::string> gap;
        for (int i = 11; i <= 19; ++i) gap.insert("B" + std::to_string(i));
        for (const std::string& id : gap)
            if (data_->entry("enemies", id).is_object()) return {};
        return gap;
    }
    static std::vector<std::string> every_catalog_id() {
        std::vector<std::string> ids;
        for (const Merits::Series& series : Merits::GROUPS) {
            for (const std::string& id : Merits::catalog_ids(*data_, series.key)) ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(CatalogContentTest, EveryCatalogueModelCanBeMet) {
    const std::set<std::string> gap = allowed_gap();
    std::set<std::string> missing;
    for (const std::string& id : every_catalog_id())
        if (!producible(id)) missing.insert(id);
    EXPECT_EQ(missing, gap) << "only the bosses still to come may be missing, and only while all of them are";
}

TEST_F(CatalogContentTest, EveryCatalogueModelIsNamedInEachLanguage) {
    const std::optional<std::string> text = files_->read_text(GameLocale::ENEMY_NAMES_FILE);
    ASSERT_TRUE(text);
    const std::optional<Json> names = parse_json(*text);
    ASSERT_TRUE(names && names->is_object());
    const std::set<std::string> gap = allowed_gap();
    for (const GameLocale::Language& language : GameLocale::LANGUAGES) {
        const Json& table = json_at(*names, language.code);
        for (const std::string& id : every_catalog_id()) {
            if (gap.count(id) != 0) continue;
            EXPECT_FALSE(json_string(table, id, "").empty()) << id << " in " << language.code;
        }
    }
}

TEST_F(CatalogContentTest, TheDebutTableNamesMetModelsAtCampaignChapters) {
    const Json& debuts = data_->catalog_debuts();
    ASSERT_TRUE(debuts.is_object());
    ASSERT_FALSE(debuts.empty());
    const std::int64_t chapters = static_cast<std::int64_t>(data_->records("chapters").size());
    for (const auto& [id, chapter] : debuts.items()) {
        EXPECT_TRUE(data_->entry("enemies", id).is_object()) << id;
        EXPECT_TRUE(chapter.is_number_integer()) << id;
        EXPECT_GE(json_int(chapter, 0), 1) << id;
        EXPECT_LE(json_int(chapter, 0), chapters) << id;
    }
    // Each chapter's boss debuts no later than its chapter.
    for (const auto& [chapter_id, chapter] : data_->records("chapters").items()) {
        const std::string boss = json_string(chapter, "boss", "");
        if (boss.empty()) continue;
        EXPECT_LE(json_int(debuts, boss, 0), json_int(chapter, "index", 0)) << chapter_id;
        EXPECT_GE(json_int(debuts, boss, 0), 1) << chapter_id;
    }
}

}  // namespace
}  // namespace tolvane
