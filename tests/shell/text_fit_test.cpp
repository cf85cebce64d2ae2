// The text-fit gate: every page, overlay and card of the game, on a profile that shows each
// state (and the prologue's overlays on a save in the prologue), in every language at 360 x 640 and 360 x
// 800, with no label cut without its ellipsis, no text outside its control or over another, and no control
// outside the safe frame. The pictures of the same check come from tool_text_fit.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../tools/text_fit_scenes.h"
#include "services/game_locale.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

struct Screen {
    std::string_view language;
    float height;
};

class TextFit : public ::testing::TestWithParam<Screen> {
  protected:
    // Starts a game on the save in the language and height of the case and checks the scenes it
    // gives; the count of scenes run.
    int check(const Json& save, const std::function<std::vector<text_fit::Scene>(Main&)>& scenes) {
        const std::string language(GetParam().language);
        const float height = GetParam().height;
        ShellBench bench;
        bench.window.visible = Rect2(0.0f, 0.0f, 360.0f, height);
        bench.save(save);
        Main& main = bench.start_game();
        EXPECT_TRUE(bench.services->locale->choose(language));
        int count = 0;
        for (const text_fit::Scene& scene : scenes(main)) {
            ++count;
            // Long frames: only where the animations end matters here.
            for (const ui::FitFault& fault : text_fit::run(main, scene, 0.25)) {
                ADD_FAILURE() << language << " " << height << " " << scene.name << ": "
                              << ui::fit_fault_name(fault.kind) << " " << fault.control << " \"" << fault.text
                              << "\"" << (fault.other.empty() ? "" : " onto " + fault.other);
            }
        }
        return count;
    }
};

TEST_P(TextFit, EveryScreenFitsItsTexts) {
    EXPECT_GT(check(text_fit::profile(), text_fit::scenes), 60)
        << "the scenes cover every page, overlay and card";
}

// The prologue's overlays, on a game in the prologue.
TEST_P(TextFit, ThePrologueFitsItsTexts) {
    EXPECT_EQ(check(text_fit::prologue_profile(), [](Main&) { return text_fit::prologue_scenes(); }), 4);
}

std::vector<Screen> screens() {
    std::vector<Screen> all;
    for (const auto& language : GameLocale::LANGUAGES)
        for (const float height : text_fit::HEIGHTS) all.push_back({language.code, height});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(screens()), [](const auto& info) {
    return std::string(info.param.language) + "_" + std::to_string(static_cast<int>(info.param.height));
});

}  // namespace
}  // namespace tolvane
