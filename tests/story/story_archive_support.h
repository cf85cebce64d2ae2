#pragma once
// A story archive over a catalogue of our own (tools/story_archive_catalogue.h); the pilot's
// save says how far the story went.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/story_archive_catalogue.h"
#include "../shell/shell_test_support.h"
#include "platform/ui/scroll_container.h"
#include "story/comic_archive.h"
#include "story/comic_catalog.h"

namespace tolvane {

struct ArchiveBench : ShellBench {
    // Starts the game with the save's changes and a catalogue of `chapters` chapters.
    RecordingMain& begin(int chapters, const Json& changes) {
        save(changes);
        RecordingMain& main = start();
        const std::filesystem::path folder = root / "story";
        write_archive_catalogue(folder, chapters);
        catalog = std::make_unique<ComicCatalog>(ContentFiles(folder), services->flight_data.get(),
                                                 services->locale.get(), services->profile.get());
        return main;
    }
    // Opens the archive page and lets its first layouts settle.
    ComicArchive& open() {
        frame = &main->_new_screen("story_archive");
        // The main object's own slot, so that its input hook and notices reach the archive.
        main->story_archive = std::make_unique<ComicArchive>(*main);
        archive = main->story_archive.get();
        archive->build(*frame, *catalog);
        frames(3);
        return *archive;
    }
    void input(const InputEvent& event) { main->input(event); }
    ui::ScrollContainer& scroll() { return *archive->scroll(); }

    std::unique_ptr<ComicCatalog> catalog;
    ComicArchive* archive = nullptr;
    ui::Control* frame = nullptr;
};

// A save with the prologue complete, the chapters cleared and the scene keys seen.
inline Json cleared_save(int cleared, const std::vector<std::string>& seen = {}, bool reduced = false) {
    return archive_save(cleared, seen, reduced);
}

}  // namespace tolvane
