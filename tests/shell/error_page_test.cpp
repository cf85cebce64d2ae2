// A main object on content without its game data shows the error page and nothing else.

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// Content with the game font and no data folder at all.
std::filesystem::path content_without_data(const std::filesystem::path& root) {
    // The font is linked so that the page's text can be drawn, which leaves the missing data
    // folder as the reason for the error.
    const std::filesystem::path content = root / "content";
    std::filesystem::create_directories(content / "assets" / "fonts");
    std::filesystem::create_symlink(std::filesystem::path(TOLVANE_CONTENT_DIR) / "assets/fonts/GameFont.ttc",
                                    content / "assets/fonts/GameFont.ttc");
    return content;
}

// Counts the control itself as well as its whole subtree.
int count_controls(const ui::Control& control, const std::function<bool(const ui::Control&)>& matches) {
    int total = matches(control) ? 1 : 0;
    for (const auto& child : control.children()) total += count_controls(*child, matches);
    return total;
}

TEST(ErrorPage, EmptyGameDataShowsTheErrorPageWithNoControl) {
    // Passing 0 starts no SDL subsystem, so the test needs no window or sound device.
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    // The process id keeps test processes running side by side out of each other's folder.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("tolvane_error_content_" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same id would make create_symlink throw.
    std::filesystem::remove_all(scratch);
    ShellBench bench(content_without_data(scratch));
    Main& main = bench.start();
    bench.frames(2);

    EXPECT_EQ(main.page(), "error");
    // Holding the frame keeps it alive, so the comparison after _back() cannot match a new page at
    // a reused address.
    auto frame = main.current.lock();
    ASSERT_TRUE(frame);
    const int buttons = count_controls(
        *frame, [](const ui::Control& c) { return dynamic_cast<const ui::Button*>(&c) != nullptr; });
    EXPECT_EQ(buttons, 0);
    std::vector<std::string> texts;
    // A std::function, because the lambda has to call itself by name. Parents come before
    // children, which fixes the order of the texts.
    std::function<void(const ui::Control&)> collect = [&](const ui::Control& c) {
        if (const auto* label = dynamic_cast<const ui::Label*>(&c)) texts.push_back(label->text());
        for (const auto& child : c.children()) collect(*child);
    };
    collect(*frame);
    EXPECT_EQ(texts, (std::vector<std::string>{"战役数据载入失败", "请重新安装完整版本"}));
    EXPECT_TRUE(main.menu_bg->visible());
    EXPECT_FALSE(main.menu_art->texture().texture);

    // Back must neither change nor rebuild the page, nor play its sound.
    main._back();
    EXPECT_EQ(main.page(), "error");
    EXPECT_EQ(main.current.lock(), frame) << "back does nothing here";
    EXPECT_EQ(bench.cue_count("UI_BACK"), 0);

    // The page as it is drawn, to look at.
    OffscreenCanvas offscreen(360, 640);
    ASSERT_TRUE(offscreen.valid());
    offscreen.begin(Main::INK);
    main.draw(offscreen.canvas());
    const Image picture = offscreen.finish();
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "tolvane_error_page.png";
    ASSERT_TRUE(save_png(picture, png));
    // The red title is there: some pixel near the middle takes its colour.
    int red = 0;
    // The scan covers 240 by 50 pixels, and the loose colour bounds also accept softened glyph
    // edges.
    for (int y = 280; y < 330; ++y)
        for (int x = 60; x < 300; ++x) {
            const auto pixel = picture.pixel(x, y);
            if (pixel.r > 200 && pixel.g < 170 && pixel.b < 170) ++red;
        }
    EXPECT_GT(red, 50);
    // With an error code, a failed clean-up does not throw and fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace
}  // namespace tolvane
