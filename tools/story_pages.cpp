// Pictures of the story screens, drawn off-screen with the game's own controls, in Chinese and
// English:
//   tool_story_pages OUT_DIR [LANGUAGE]    (one language when named)
// OUT_DIR/<language>/<picture>.png. Each picture set is one function below that draws its
// pictures through `shoot`; add a set by adding a function to SETS. The story archive's pictures
// (story_pages_archive.h) join them, and the backdrop's and the earth's go into OUT_DIR itself.
//
// The comic player's set, from the packaged story: the first chapter's opening comic 0.1 s in
// (fading in), at 0.5 s (the hint shown), 0.1 s after a tap (fading out) and its second page
// (a right-side page); the prologue's counter-attack on the right; the first chapter's victory
// page drawn without its art; and the boss comic of the story's last chapter. Opening and
// victory comics stand over the raised globe.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picture_tool.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/headless_game.h"
#include "story/comic_backdrop.h"
#include "story/comic_catalog.h"
#include "story/comic_panel.h"
#include "story/comic_view.h"
#include "story_pages_archive.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

constexpr Vec2 SCREEN{360.0f, 640.0f};
constexpr double FRAME = 1.0 / 60.0;

// What every picture set works with: the game's services in one language, and where to write.
struct Shoot {
    Services& services;
    const ComicCatalog& catalog;
    std::string language;
    fs::path folder;
    bool good = true;

    ComicDesk desk() const {
        return {&services.platform.content, services.diagnostics.get(), services.flight_data->ui_font(),
                services.locale.get()};
    }
    // Draws the tree over the flight's dark sky and writes it as `name`.png.
    void save(ui::UiTree& tree, const std::string& name) {
        OffscreenCanvas offscreen(static_cast<int>(SCREEN.x), static_cast<int>(SCREEN.y));
        if (!offscreen.valid()) {
            good = false;
            return;
        }
        offscreen.begin(Color::from_hex("#0B1626"));
        Canvas& canvas = offscreen.canvas();
        for (int i = 0; i < 90; ++i) {
            const float x = static_cast<float>((i * 97) % 360), y = static_cast<float>((i * 211) % 640);
            canvas.draw_circle({x, y}, i % 7 == 0 ? 1.6f : 0.9f, Color(1, 1, 1, 0.6f), 8);
        }
        tree.update_layout();
        tree.draw(canvas);
        const fs::path path = folder / (name + ".png");
        if (save_png(offscreen.finish(), path)) {
            std::printf("%s\n", path.string().c_str());
        } else {
            good = false;
        }
    }
};

// ---- pages of the packaged story

// The frames, or a note and nothing when the story lacks them (a picture is then missing).
StoryFrames needed(Shoot& shoot, const StoryFrames& frames, const char* what) {
    if (frames.empty()) {
        std::fprintf(stderr, "the packaged story has no %s\n", what);
        shoot.good = false;
    }
    return frames;
}

// The first page whose side is `side`.
StoryFrames page_on(const StoryFrames& frames, PageSide side) {
    for (const StoryFrame& frame : frames)
        if (frame.side == side) return {frame};
    return {};
}

// The boss comic of the last chapter that has one, with that chapter's id.
std::pair<std::string, StoryFrames> last_boss_comic(const ComicCatalog& catalog) {
    std::pair<std::string, StoryFrames> found;
    for (const std::string& id : catalog.archive_chapters()) {
        const StoryStage& chapter = catalog.stage(id);
        if (!chapter.bosses.empty()) found = {id, chapter.bosses.begin()->second.frames};
    }
    return found;
}

// ---- the comic player's pictures

// A player on its own screen, run frame by frame. Opening and victory comics play over the
// raised globe, as in the game; the others over the flight's sky.
struct Player {
    ui::UiTree tree{SCREEN};
    std::shared_ptr<ComicView> view;

    Player(Shoot& shoot, StoryFrames frames, const std::string& label, const std::string& context) {
        if (context == "opening" || context == "victory") {
            auto backdrop = std::make_shared<ComicBackdrop>(&shoot.services.platform.content,
                                                            shoot.services.diagnostics.get(), 2024);
            backdrop->move_globe(1.0);
            tree.root().add_child(backdrop);
            backdrop->set_rect({{0.0f, 0.0f}, SCREEN});
        }
        view = std::make_shared<ComicView>(shoot.desk());
        tree.root().add_child(view);
        view->set_rect({{0.0f, 0.0f}, SCREEN});
        view->play(std::move(frames), shoot.catalog, label, context, false);
    }
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += FRAME) {
            tree.update_layout();
            tree.frame(FRAME);
        }
    }
    void tap() {
        InputEvent e;
        e.kind = InputKind::touch_down;
        e.position = {180.0f, 320.0f};
        view->receive(e);
        e.kind = InputKind::touch_up;
        view->receive(e);
    }
};

void comic_player(Shoot& shoot) {
    const ComicCatalog& catalog = shoot.catalog;
    const std::string first = catalog.chapter_name("S01");
    if (StoryFrames frames = needed(shoot, catalog.stage("S01").opening, "S01 opening"); !frames.empty()) {
        Player player(shoot, std::move(frames), first, "opening");
        player.run(0.1);
        shoot.save(player.tree, "comic_s01_opening_0.1s");
        player.run(0.4);
        shoot.save(player.tree, "comic_s01_opening_0.5s");
        player.tap();
        player.run(0.1);
        shoot.save(player.tree, "comic_s01_opening_tap_0.1s");
        player.run(0.6);
        shoot.save(player.tree, "comic_s01_opening_page2");
    }
    const StoryFrames right = page_on(catalog.prologue("boss"), PageSide::right);
    if (StoryFrames frames = needed(shoot, right, "right-side prologue boss page"); !frames.empty()) {
        Player player(shoot, std::move(frames), catalog.chapter_name(ComicCatalog::PROLOGUE), "boss");
        player.run(0.6);
        shoot.save(player.tree, "comic_right_side");
    }
    if (StoryFrames frames = needed(shoot, catalog.stage("S01").victory, "S01 victory"); !frames.empty()) {
        frames.resize(1);
        frames.front().art.clear();
        Player player(shoot, std::move(frames), first, "victory");
        player.run(0.6);
        shoot.save(player.tree, "comic_without_art");
    }
    auto [chapter, boss] = last_boss_comic(catalog);
    if (StoryFrames frames = needed(shoot, boss, "boss comic"); !frames.empty()) {
        Player player(shoot, std::move(frames), catalog.chapter_name(chapter), "boss");
        player.run(0.6);
        shoot.save(player.tree, "comic_later_boss");
    }
}

// The picture sets, each drawing into the language's folder.
const std::vector<std::function<void(Shoot&)>> SETS = {comic_player};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR [LANGUAGE]", 1, 2)) return status;
    const std::vector<std::string> languages =
        argc == 3 ? std::vector<std::string>{argv[2]} : std::vector<std::string>{"zh_CN", "en"};
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    Services& services = game.services();
    bool good = true;
    for (const std::string& language : languages) {
        if (!services.locale->choose(language)) {
            std::fprintf(stderr, "cannot switch to %s\n", language.c_str());
            good = false;
            continue;
        }
        const ComicCatalog catalog(services.platform.content, services.flight_data.get(),
                                   services.locale.get());
        Shoot shoot{services, catalog, language, fs::path(argv[1]) / language};
        fs::create_directories(shoot.folder);
        for (const auto& set : SETS) set(shoot);
        good = good && shoot.good;
    }
    good = story_pages::write_archive_pictures(argv[1], languages) && good;
    SDL_Quit();
    return good ? 0 : 1;
}
