// Pictures of the story screens, drawn off-screen with the game's own controls, in Chinese and
// English:
//   tool_story_pages OUT_DIR
// OUT_DIR/<language>/<picture>.png. Each picture set is one function below that draws its
// pictures through `shoot`; add a set by adding a function to SETS.
//
// The comic player's set: the first chapter's opening comic 0.1 s in (fading in), at 0.5 s (the
// hint shown), 0.1 s after a tap (fading out) and its second page; a page on the right side, a
// page without art, and a boss comic of a later chapter. The pages come from a small story of
// this tool's own (with its English form), so the pictures do not wait for the story's texts.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "picture_tool.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/json.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/headless_game.h"
#include "story/comic_catalog.h"
#include "story/comic_panel.h"
#include "story/comic_view.h"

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
    bool english() const { return language == "en"; }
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

// ---- the tool's own small story, in Chinese with its English form

struct Said {
    const char* speaker[2];
    const char* channel[2];
    const char* text[2];
};

StoryFrame page(const Shoot& shoot, const char* title_zh, const char* title_en, const char* art,
                PageSide side, const char* narration_zh, const char* narration_en,
                const std::vector<Said>& lines) {
    const int l = shoot.english() ? 1 : 0;
    StoryFrame frame;
    frame.title = l ? title_en : title_zh;
    frame.art = art;
    frame.side = side;
    frame.narration = l ? narration_en : narration_zh;
    for (const Said& s : lines) frame.dialogue.push_back({s.speaker[l], s.channel[l], s.text[l]});
    return frame;
}

const char* const SU[2] = {"苏岚", "Su Lan"};
const char* const LIN[2] = {"林澈", "Lin Che"};
const char* const RAVEN[2] = {"白鸦", "White Raven"};
const char* const ZERO[2] = {"零号", "Zero"};
const char* const LU[2] = {"陆衡", "Lu Heng"};
const char* const BRIDGE[2] = {"舰桥频道", "Bridge channel"};
const char* const WING[2] = {"僚机频道", "Wing channel"};
const char* const NONE[2] = {"", ""};

StoryFrames opening(const Shoot& s) {
    return {
        page(s, "近地轨道", "Low Earth Orbit", "region_01.png", PageSide::left,
             "林澈的战机挂上弹射器，地球在脚下缓缓转动。",
             "Lin Che's fighter locks onto the catapult; Earth turns slowly below.",
             {{{SU[0], SU[1]},
               {BRIDGE[0], BRIDGE[1]},
               {"跑道已清空，林澈，可以起飞。", "Deck is clear, Lin. Cleared to launch."}}}),
        page(s, "出击", "Launch", "launch.png", PageSide::left, "", "",
             {{{LIN[0], LIN[1]}, {NONE[0], NONE[1]}, {"收到，出发！", "Copy. Going!"}},
              {{RAVEN[0], RAVEN[1]}, {WING[0], WING[1]}, {"跟紧我，别掉队。", "Stay on my wing."}}}),
    };
}

StoryFrames right_side(const Shoot& s) {
    return {page(
        s, "铁砧号", "The Anvil", "boss_b01.png", PageSide::right, "", "",
        {{{ZERO[0], ZERO[1]},
          {NONE[0], NONE[1]},
          {"侦测到敌方首领舰[铁砧号]，护盾很厚。", "Enemy command ship [Anvil] detected. Heavy shields."}},
         {{LIN[0], LIN[1]}, {NONE[0], NONE[1]}, {"那就从侧面撕开它。", "Then we cut in from the side."}}})};
}

StoryFrames without_art(const Shoot& s) {
    return {page(
        s, "战后", "After the battle", "", PageSide::left,
        "陆衡看着星图上熄灭的红点，苏岚把航线推向赤砂荒原。",
        "Lu Heng watches the red marks fade from the star map; Su Lan plots the course to the Red Sands.",
        {{{LU[0], LU[1]},
          {BRIDGE[0], BRIDGE[1]},
          {"全员干得好。补给后继续前进。", "Well done, all of you. Resupply, then we push on."}}})};
}

StoryFrames later_boss(const Shoot& s) {
    return {page(s, "荆棘号", "The Bramble", "boss_b11.png", PageSide::left, "", "",
                 {{{ZERO[0], ZERO[1]},
                   {NONE[0], NONE[1]},
                   {"[荆棘号]正在接近，外壳布满尖刺。", "[Bramble] closing in. Its hull is all spikes."}},
                  {{RAVEN[0], RAVEN[1]}, {WING[0], WING[1]}, {"又来一个硬家伙。", "Another tough one."}}})};
}

// ---- the comic player's pictures

// A player on its own screen, run frame by frame.
struct Player {
    ui::UiTree tree{SCREEN};
    std::shared_ptr<ComicView> view;

    Player(Shoot& shoot, StoryFrames frames, const std::string& label, const std::string& context) {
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
    const std::string first = shoot.catalog.chapter_name("S01");
    {
        Player player(shoot, opening(shoot), first, "opening");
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
    {
        Player player(shoot, right_side(shoot), first, "boss");
        player.run(0.6);
        shoot.save(player.tree, "comic_right_side");
    }
    {
        Player player(shoot, without_art(shoot), first, "victory");
        player.run(0.6);
        shoot.save(player.tree, "comic_without_art");
    }
    {
        Player player(shoot, later_boss(shoot), shoot.catalog.chapter_name("S38"), "boss");
        player.run(0.6);
        shoot.save(player.tree, "comic_later_boss");
    }
}

// The hint's sheet data as tools/story/hand.py gives it to the catalogue.
Json hand_data() {
    const fs::path tools = fs::path(TOLVANE_CONTENT_DIR).parent_path() / "tools";
    const std::string command = "python3 -c \"import json, sys; sys.path.insert(0, '" + tools.string() +
                                "'); from story.hand import HAND; print(json.dumps(HAND))\"";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        while (std::fgets(chunk, sizeof chunk, pipe)) text += chunk;
        pclose(pipe);
    }
    return parse_json(text).value_or(Json());
}

// The picture sets, each drawing into the language's folder.
const std::vector<std::function<void(Shoot&)>> SETS = {comic_player};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR")) return status;
    HeadlessGame::Options setup;
    setup.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(setup);
    if (!game.ready()) return 1;
    Services& services = game.services();
    // The packaged story catalogue when there is one; else a catalogue of the hint's data alone,
    // beside the tool's own pages.
    ScratchFolder own("story_pages");
    const bool packaged = services.platform.content.exists(ComicCatalog::CATALOG_FILE);
    if (!packaged) {
        fs::create_directories(own.path() / "data");
        Json catalog = Json::object();
        catalog["hand"] = hand_data();
        std::ofstream(own.path() / std::string(ComicCatalog::CATALOG_FILE)) << catalog.dump();
    }
    const ContentFiles own_content(own.path());
    const ContentFiles& story_content = packaged ? services.platform.content : own_content;
    bool good = true;
    for (const std::string language : {"zh_CN", "en"}) {
        if (!services.locale->choose(language)) {
            std::fprintf(stderr, "cannot switch to %s\n", language.c_str());
            good = false;
            continue;
        }
        const ComicCatalog catalog(story_content, services.flight_data.get(), services.locale.get());
        Shoot shoot{services, catalog, language, fs::path(argv[1]) / language};
        fs::create_directories(shoot.folder);
        for (const auto& set : SETS) set(shoot);
        good = good && shoot.good;
    }
    SDL_Quit();
    return good ? 0 : 1;
}
