/*
 * Paints four small lamps whose brightness is a pure function of the clock and the lamp's index.
 * process advances the clock and requests a redraw when the rounded levels change; draw then
 * computes the exact levels again from the same clock.
 */
#include "shell/armor_lights.h"

#include <cmath>
#include <numbers>

#include "platform/canvas.h"

namespace tolvane {

ArmorLights::ArmorLights() {
    set_name("ArmorStatusLights");
    mouse_filter = ui::MouseFilter::ignore;
}

void ArmorLights::configure(bool show_lamps, bool reduced) {
    enabled = show_lamps;
    set_visible(show_lamps);
    quiet = reduced;
    set_process(show_lamps && !reduced);
    queue_redraw();
}

double ArmorLights::strength(int index, double clock) const {
    if (quiet) return REST;
    const double cycle = index % 2 == 0 ? EVEN_CYCLE : ODD_CYCLE;
    // The offset staggers the lamps. Lamp 0 peaks at 0.36 s with 0.12 + 0.75 = 0.87, while lamp 1
    // starts at phase 2.17 and first flashes after 9.13 s.
    double phase = std::fmod(clock + OFFSET * index, cycle);
    if (phase < 0.0) phase += cycle;
    if (phase >= FLASH_SECONDS) return REST;
    const double wave = std::sin(std::numbers::pi * phase / FLASH_SECONDS);
    return REST + FLASH * wave * wave;
}

Vec2 ArmorLights::lamp_point(int index, Vec2 size) {
    switch (index) {
        case 0:
            return {16.0f, 122.0f};
        case 1:
            return {16.0f, 0.42f * size.y};
        case 2:
            return {size.x - 17.0f, 0.64f * size.y + 34.0f};
        default:
            return {size.x - 17.0f, size.y - 66.0f};
    }
}

void ArmorLights::process(double delta_seconds) {
    // Hidden lamps stop their clock and resume where they left off.
    if (!is_visible_in_tree()) return;
    elapsed += delta_seconds;
    accumulator += delta_seconds;
    if (accumulator < STEP) return;
    // Dropping the remainder, not carrying it over, keeps steps at least STEP apart.
    accumulator = 0.0;
    // The four levels packed in base 32, lamp 0 the most significant: a redraw only on change.
    std::int64_t levels = 0;
    // The peak 0.87 rounds to level 21 and rest to 3, so a level fits its base 32 digit.
    for (int i = 0; i < 4; ++i)
        levels = levels * 32 + static_cast<std::int64_t>(std::lround(strength(i, elapsed) * 24.0));
    if (levels != stamp) {
        stamp = levels;
        queue_redraw();
    }
}

void ArmorLights::draw(Canvas& canvas) {
    if (!enabled) return;
    static const Color COLORS[] = {Color::from_hex("#76BFCB"), Color::from_hex("#CBA566")};
    const Color housing = Color::from_hex("#08121E");
    for (int i = 0; i < 4; ++i) {
        const Vec2 at = lamp_point(i, size());
        const Color lamp = COLORS[i % 2];
        const float level = static_cast<float>(strength(i, elapsed));
        canvas.draw_rect(Rect2(at.x - 2.0f, at.y - 4.0f, 4.0f, 8.0f), housing);
        canvas.draw_rect(Rect2(at.x - 0.8f, at.y - 2.8f, 1.6f, 5.6f), lamp.with_alpha(level));
        // A faint halo joins in the brighter part of a flash, reaching alpha 0.057 at the peak.
        if (level > 0.3f)
            canvas.draw_rect(Rect2(at.x - 2.5f, at.y - 4.5f, 5.0f, 9.0f),
                             lamp.with_alpha((level - 0.3f) * 0.1f));
    }
}

}  // namespace tolvane
