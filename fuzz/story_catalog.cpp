// The story catalogue. Whatever the catalogue or a story pack holds, the catalogue loads it
// without a crash, and what the comic player and the story archive ask of it (a chapter's
// story, its boss comics, the prologue's comics, chapter labels, the archive's chapters and
// scenes, every text in a translated language, the continue hint's hand) is made safely.
//
// The first byte of the input picks the file it becomes: the catalogue or the English story pack;
// the other one is the packaged file.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "services/game_locale.h"
#include "story/comic_catalog.h"

namespace {

using namespace tolvane;

constexpr std::string_view STORY_PACK = "locales/story_en.json";
constexpr std::size_t STAGES_TRIED = 8;

struct World {
    std::filesystem::path root = fuzzing::scratch_folder("story");
    ContentFiles content{root};
    std::string catalogue;
    std::string pack;
    World() {
        const ContentFiles packaged(TOLVANE_CONTENT_DIR);
        catalogue = packaged.read_text(ComicCatalog::CATALOG_FILE).value_or("{}");
        pack = packaged.read_text(STORY_PACK).value_or("{}");
        fuzzing::write_file(root / "locales/en.json", packaged.read_text("locales/en.json").value_or("{}"));
    }
};

World& world() {
    static World* made = new World;
    return *made;
}

void read_frames(const ComicCatalog& catalog, const StoryFrames& frames) {
    for (const StoryFrame& frame : frames) {
        (void)catalog.text(frame.title);
        (void)catalog.text(frame.narration);
        for (const StoryLine& line : frame.dialogue) {
            (void)catalog.text(line.speaker);
            (void)catalog.text(line.channel);
            (void)catalog.text(line.text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    World& w = world();
    const std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const bool pack_chosen = bytes[0] % 2 == 1;
    fuzzing::write_file(w.root / ComicCatalog::CATALOG_FILE,
                        pack_chosen ? std::string_view(w.catalogue) : input);
    fuzzing::write_file(w.root / STORY_PACK, pack_chosen ? input : std::string_view(w.pack));

    GameLocale locale(w.content, fuzzing::quiet_log(), nullptr, "en_US");
    const ComicCatalog catalog(w.content, nullptr, &locale);
    for (std::string_view kind : ComicCatalog::PROLOGUE_KINDS) read_frames(catalog, catalog.prologue(kind));
    (void)catalog.chapter_name(ComicCatalog::PROLOGUE);
    std::size_t tried = 0;
    for (const std::string& chapter : catalog.archive_chapters()) {
        if (++tried > STAGES_TRIED) break;
        const StoryStage& stage = catalog.stage(chapter);
        (void)catalog.text(stage.brief);
        read_frames(catalog, stage.opening);
        read_frames(catalog, stage.victory);
        for (const auto& [wave, boss] : stage.bosses) {
            read_frames(catalog, catalog.boss_frames(chapter, wave, boss.enemy));
            (void)ComicCatalog::scene_key(chapter, "boss", wave);
        }
        (void)catalog.chapter_name(chapter);
        (void)catalog.chapter_name(chapter, true);
        (void)catalog.chapter_number(chapter);
        (void)catalog.archive_chapter_ready(chapter);
        for (const ArchiveScene& scene : catalog.archive_scenes(chapter, true))
            read_frames(catalog, scene.frames);
    }
    // The continue hint's loop: its length and the tile shown at each moment stay in range.
    const StoryHand& hand = catalog.hand();
    std::int64_t total = 0;
    for (const std::int64_t duration : hand.durations_ms) {
        fuzzing::expect(duration >= 0 && duration <= ComicCatalog::LONGEST_HAND_TILE_MS,
                        "a hand tile's time is within its bound");
        total += duration;
    }
    (void)total;
    return 0;
}
