#include "incentives/screens/medal_preview.h"

#include <cstdio>

#include "platform/ui/controls.h"
#include "services/ui_kit.h"

namespace tolvane {

namespace {

// The grade of a stem's metal: the first whose name ends it after an underscore, else gold.
std::size_t metal_of(std::string_view stem) {
    for (std::size_t grade = 0; grade < MedalPreview::GRADES.size(); ++grade) {
        const std::string suffix = "_" + std::string(MedalPreview::GRADES[grade]);
        if (stem.ends_with(suffix)) return grade;
    }
    return MedalPreview::GRADES.size() - 1;
}

// A civil date and time of a second count since 1970 (proleptic Gregorian).
std::array<int, 5> civil(std::int64_t seconds) {
    std::int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const std::int64_t of_day = seconds - day * 86400;
    const std::int64_t z = day + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d, static_cast<int>(of_day / 3600), static_cast<int>(of_day % 3600 / 60)};
}

}  // namespace

std::string MedalPreview::asset_stem(std::string_view category, int tier) {
    const bool gold =
        category == "final" || category == "monthly" || tier < 0 || tier >= static_cast<int>(GRADES.size());
    const std::string_view grade = gold ? GRADES.back() : GRADES[static_cast<std::size_t>(tier)];
    return std::string(ART_DIR) + "M_" + std::string(category) + "_" + std::string(grade);
}

std::shared_ptr<const MedalPreview::Finish> MedalPreview::thumbnail_finish(std::string_view stem) {
    static std::array<std::shared_ptr<const Finish>, 3> finishes;
    const std::size_t metal = metal_of(stem);
    auto& shared = finishes[metal];
    if (!shared) shared = std::make_shared<const Finish>(Finish{METALS[metal]});
    return shared;
}

// Not built yet: the thumbnail shader's look made on the CPU; the flat image shows as drawn.
TextureRef MedalPreview::Finish::finished(const TextureRef& image) const {
    return image;
}

// Not built yet: the machine's time-zone offset; the lines read in UTC until then.
std::array<std::string, 2> MedalPreview::local_date_lines(std::int64_t unix_time) {
    const auto [y, m, d, hour, minute] = civil(unix_time);
    char date[32];
    char time[16];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", y, m, d);
    std::snprintf(time, sizeof time, "%02d:%02d", hour, minute);
    return {date, time};
}

// Not built yet: the turning 3D medal; the flat image with its finish shows.
bool MedalPreview::show_medal(std::string_view stem, std::int64_t, std::string_view, bool) {
    mouse_filter = ui::MouseFilter::ignore;
    auto& view = add<ui::TextureRect>();
    view.set_name("MedalPreviewTexture");
    view.mouse_filter = ui::MouseFilter::ignore;
    view.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
    view.set_ignore_texture_size(true);
    view.set_texture(thumbnail_finish(stem)->finished(kit_.packaged_image(std::string(stem) + ".png")));
    view.fill_parent();
    return false;
}

// Not built yet: the turn to the other face.
std::string MedalPreview::flip() {
    return "查看背面";
}

}  // namespace tolvane
