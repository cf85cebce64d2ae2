/*
 * Both functions work on the live control tree: one relaxes pointer filters down a whole subtree,
 * the other compares a control's on-screen top with the inset kept as metadata on the scroll
 * container.
 */
#include "shell/touch_lists.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"

namespace tolvane::TouchLists {

void prepare(ui::Control* root) {
    if (!root) return;
    if (!dynamic_cast<ui::ScrollBar*>(root) && root->mouse_filter != ui::MouseFilter::ignore)
        root->mouse_filter = ui::MouseFilter::pass;
    for (const auto& child : root->children()) prepare(child.get());
}

void reveal_focus(ui::ScrollContainer* scroll, ui::Control* control) {
    if (!scroll || !control || !scroll->is_ancestor_of(*control)) return;
    const float inset = scroll->get_meta<float>(TOP_INSET, 0.0f);
    const float top = scroll->to_local(control->screen_transform().apply({0.0f, 0.0f})).y;
    // With an inset of 60 and a top at 20.5, floor(-39.5) moves the offset by -40, and it stops at
    // 0.
    if (top < inset)
        scroll->set_scroll_vertical(std::max(0.0f, scroll->scroll_vertical() + std::floor(top - inset)));
}

}  // namespace tolvane::TouchLists
