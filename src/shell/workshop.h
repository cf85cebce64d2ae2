#pragma once
// The workshop page ("整备"), where the player spends coins, energy gems and fragments between
// flights. Its upper part, the overview, shows the carried loadout with its combat power and six
// readings; below it one of four tabs lists every weapon, drone, gear item or rescue pack with the
// buttons that carry, install, buy, claim and upgrade them. The tab bar is pinned to the frame's
// bottom. Every button calls one profile operation and hands its result to `complete`, which
// plays the cue and rebuilds the whole page; what survives the rebuild lives on the main object.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/math2d.h"
#include "platform/ui/controls.h"
#include "shell/loadout_summary.h"

namespace tolvane {

class Main;

namespace Workshop {

// The tab keys in the order of the tab bar, and their captions.
inline constexpr std::array<std::string_view, 4> TABS = {"weapon", "drone", "gear", "rescue"};
inline constexpr std::array<std::string_view, 4> TITLES = {"武器", "僚机", "装备", "救援包"};
// The caption of a tab key; empty for a key that is no tab.
std::string_view title(std::string_view tab);
bool is_tab(std::string_view tab);

// Page geometry in design units, on a page frame of height `frame_height` (640 or more).
inline constexpr float SCROLL_TOP = 131.0f;
inline constexpr float SCROLL_TOP_WITH_NOTICE = 142.0f;
inline constexpr float SCROLL_BOTTOM_MARGIN = 88.0f;
inline constexpr float COMPACT_HEIGHT = 54.0f;
inline constexpr float LIST_GAP = 8.0f;
inline constexpr float CONTENT_WIDTH = 309.0f;
float hero_height(float frame_height);
float list_min_height(float frame_height);

// The pull-down that returns from the open list to the overview.
inline constexpr double PULL_DISTANCE = 48.0;
inline constexpr double PULL_REACH = 12.0;
// Animation lengths (seconds).
inline constexpr double COUNT_UP_SECONDS = 0.68;
inline constexpr double POWER_SECONDS = 0.42;
inline constexpr double SCROLL_SECONDS = 0.28;

// Builds the page on the frame `base`.
void render(Main& host, ui::Control& base, std::string_view notice, bool changed, bool start_open = false,
            bool animate_entry = false);
// The loadout and statistics panels inside the hero of height `height`.
void overview(Main& host, ui::Control& base, const LoadoutSummary& stats, std::int64_t delta, bool changed,
              float height, bool animate_entry);
// After a profile operation: the cue (UI_DENIED when it failed) and the rebuild at the same tab and
// offset with the message, or the failure notice.
void complete(Main& host, bool saved, std::string_view message, std::string_view cue = "UI_EQUIP");
// value x 100 rounded to one decimal, a trailing ".0" cut, "%" appended.
std::string percent(double value);

// The four tab builders.
void weapons(Main& host, ui::Control& list, const LoadoutSummary& stats);
void drone_items(Main& host, ui::Control& list);
void gear_items(Main& host, ui::Control& list);
void rescue(Main& host, ui::Control& list);
// A caption row of height 31.
ui::Control& heading(Main& host, ui::Control& list, std::string_view text);
// A kit button whose text is clipped to its fixed size.
ui::Button& compact_button(Main& host, ui::Control& parent, std::string_view title, const Rect2& dims,
                           std::function<void()> action, bool primary = false, int px = 11);
// The reference attack per second of a weapon at a level, as a combat label.
std::string weapon_output(Main& host, std::string_view id, const LoadoutSummary& stats, std::int64_t level);
// The per-level attack overlay of a weapon with its one-line summary.
void weapon_attack_levels(Main& host, std::string_view id, const LoadoutSummary& stats,
                          std::string_view summary);
// The one-line summary of a weapon under the title of its per-level overlay (empty when none).
std::string_view weapon_summary(Main& host, std::string_view id);
// Claims a drone through the reward chest.
void open_drone_reward(Main& host, std::string_view id);
// The effect text of a rescue pack at a level.
std::string rescue_description(Main& host, std::string_view kind, std::int64_t level);

}  // namespace Workshop
}  // namespace tolvane
