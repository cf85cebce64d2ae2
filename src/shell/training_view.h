#pragma once
// The hangar's aircraft training page: the chosen aircraft and its figures, the strip of every
// aircraft, the training row with its price and buttons, the page's notice, and one row per stat
// with its tier, limit, growth and the button that adds a tier. Every action calls one operation
// of the profile and builds the whole page again.

#include <string_view>

namespace tolvane {

class Main;
namespace ui {
class Control;
}

namespace TrainingView {

// The page's highest training level.
inline constexpr int MAX_LEVEL = 30;
// Stat points that each level above the first brings.
inline constexpr int POINTS_PER_LEVEL = 3;

// Builds the page into `root` and scrolls its list to `scroll_offset` once laid out.
void render(Main& host, ui::Control& root, float scroll_offset);
// Concludes a training action: the notice (the success message, or the refusal of a failed
// write in red), its sound, and the page again at the list's current offset.
void refresh(Main& host, bool saved, std::string_view success_message);

}  // namespace TrainingView
}  // namespace tolvane
