// Pictures of the 3D medal as the medal dialog shows it, in one language and window height: the
// preview at the dialog's 284 x 254, a gold weapon medal a moment into its turn with its title
// and the caption of the face button under it (medal_dialog_3d), and the same medal stopped on
// its back with the date engraved on its plate (medal_dialog_back).
//   tool_medal_preview_shots OUT_DIR LANGUAGE [HEIGHT]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "incentives/merits.h"
#include "incentives/screens/medal_preview.h"
#include "picture_tool.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/services.h"

using namespace tolvane;

namespace {

// Builds a small interface tree around one medal preview, steps it by hand and saves it twice as
// PNG. main() hands the folder, language and height to pictures(), which sets up the services on a
// scratch user folder and a fake clock, then lays out a card with title, preview and button.
// shoot() draws the tree as the last frame() left it and advances nothing itself, so the frames
// have to run before each call.
constexpr Color INK = Color::rgba8(0x07, 0x0F, 0x18);
constexpr Color CARD = Color::rgba8(0x13, 0x22, 0x33);
constexpr Color EDGE = Color::rgba8(0x3A, 0x5A, 0x78);
constexpr Color TEXT = Color::rgba8(0xE8, 0xF0, 0xF8);
// 2025-11-28 06:40 UTC, shown in UTC+8.
constexpr std::int64_t EARNED_AT = 1764312000;

// The height is cut to whole pixels: 640.5 gives a picture 640 high. False means that there was no
// canvas or that the file could not be written.
bool shoot(ui::UiTree& tree, float height, const std::filesystem::path& path) {
    OffscreenCanvas offscreen(360, static_cast<int>(height));
    if (!offscreen.valid()) return false;
    offscreen.begin(INK);
    tree.draw(offscreen.canvas());
    if (!save_png(offscreen.finish(), path.string())) {
        std::fprintf(stderr, "could not write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s\n", path.string().c_str());
    return true;
}

ui::Label& label(ui::Control& parent, const std::shared_ptr<Font>& font, const std::string& text, Rect2 rect,
                 int px) {
    auto& made = parent.add<ui::Label>(text);
    made.set_font(font);
    made.set_font_size(px);
    made.set_font_color(TEXT);
    made.set_h_align(ui::HAlign::center);
    made.set_rect(rect);
    return made;
}

bool pictures(const std::filesystem::path& out, const std::string& language, float height) {
    // Declared ahead of everything that uses its path, so it is destroyed after them.
    ScratchFolder scratch("medal_preview_shots");
    Log log;
    log.set_stderr_enabled(false);
    Host host;
    // Language and time zone are in place before Services is built on this host.
    host.info().locale = language;
    host.set_time_zone_offset_minutes(480);
    FakeClock clock;
    RandomHub random{7};
    ContentFiles content(TOLVANE_CONTENT_DIR);
    UserData user_data(scratch.path());
    Services services(PlatformContext{log, host, clock, random, content, user_data});
    const GameLocale& locale = *services.locale;
    const std::shared_ptr<Font> font = services.flight_data->ui_font();

    // The result is dereferenced at once, so Merits::TRACKS has to hold this key.
    const Merits::Track& track = *std::find_if(Merits::TRACKS.begin(), Merits::TRACKS.end(),
                                               [](const Merits::Track& t) { return t.key == "weapon_W01"; });
    ui::UiTree tree({360.0f, height});
    auto& root = tree.root();
    // Centres the 400-high card: a height of 640 gives 120 above and 120 below. Under 400 the top
    // turns negative and the card is cut at both ends.
    const float top = height * 0.5f - 200.0f;
    auto& card = root.add<ui::Panel>(ui::PanelStyle::flat(CARD, EDGE, 1.0f, 14.0f));
    card.set_rect({{24.0f, top}, {312.0f, 400.0f}});
    label(card, font, locale.text(track.name), {{0.0f, 16.0f}, {312.0f, 28.0f}}, 20);
    // Made as a shared pointer rather than through add<>(), as the handle is needed again for
    // show_medal() and flip().
    auto preview = std::make_shared<MedalPreview>(content, host, &locale, font);
    preview->set_rect({{14.0f, 56.0f}, {284.0f, 254.0f}});
    card.add_child(preview);
    // Tiers count from 0, so 2 is the third one, gold.
    const std::string stem = MedalPreview::asset_stem(track.key, 2);
    if (!preview->show_medal(stem, EARNED_AT, "", false)) {
        std::fprintf(stderr, "the medal %s did not show in 3D\n", stem.c_str());
        return false;
    }
    auto& face = card.add<ui::Button>(locale.text(MedalPreview::SHOW_BACK));
    face.set_font(font);
    face.set_font_size(16);
    face.set_style(ui::ButtonState::normal,
                   ui::PanelStyle::flat(Color::rgba8(0x24, 0x3C, 0x55), EDGE, 1.0f, 10.0f));
    face.set_all_font_colors(TEXT);
    face.set_rect({{76.0f, 330.0f}, {160.0f, 40.0f}});
    // A moment into the turn, so its depth shows.
    for (int i = 0; i < 30; ++i) tree.frame(1.0 / 60.0);
    // Thirty steps of 1/60 s have brought the tree half a second on.
    bool ok = shoot(tree, height, out / "medal_dialog_3d.png");
    // flip() turns the medal and returns the text the button shows from then on; the single frame
    // after it lets the tree take up the change before the picture.
    face.set_text(preview->flip());
    tree.frame(1.0 / 60.0);
    // &= does not short-circuit, so the back is still drawn when the first picture failed.
    ok &= shoot(tree, height, out / "medal_dialog_back.png");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR LANGUAGE [HEIGHT]", 2, 3); status != 0)
        return status;
    const std::filesystem::path out = argv[1];
    const float height = argc > 3 ? std::stof(argv[3]) : 640.0f;
    std::filesystem::create_directories(out);
    const bool ok = pictures(out, argv[2], height);
    // Comes after pictures() has returned, when its canvases, font and tree are already gone.
    SDL_Quit();
    return ok ? 0 : 1;
}
