#pragma once
// Lists scrolled with a finger: every control inside a list passes its presses on to the scroll
// container, so a drag that starts on a row or a button scrolls the list while a short tap still
// presses; and a keyboard-focused control is scrolled out from under a pinned top area.

namespace tolvane {

namespace ui {
class Control;
class ScrollContainer;
}  // namespace ui

namespace TouchLists {

// The mark of a scroll container: the height at the top of its list that pinned content covers.
inline constexpr const char* TOP_INSET = "top_inset";

// Makes root and every control under it that takes the pointer (scroll bars aside) pass it on.
void prepare(ui::Control* root);
// Scrolls the list up so that a focused control inside it is not hidden under the top inset.
void reveal_focus(ui::ScrollContainer* scroll, ui::Control* control);

}  // namespace TouchLists
}  // namespace tolvane
