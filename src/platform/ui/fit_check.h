#pragma once
// A check of how the texts of a laid-out tree fit: a label cut without an ellipsis (by its line
// limit or by a clipping parent), a text wider or taller than its control, a text that runs onto
// another control or another text, and a control outside the safe frame. Only what is visible is
// checked: hidden controls, transparent ones and those scrolled out of their clipping parent.

#include <string>
#include <vector>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane::ui {

enum class FitFaultKind { cut, spills, overlaps, outside };

struct FitFault {
    FitFaultKind kind = FitFaultKind::cut;
    std::string control;  // the path of names from the root, "Page/Card/Title"
    std::string text;     // the text concerned
    Rect2 area;           // on screen: where the text (or control) is drawn
    std::string other;    // overlaps: the path of the control run onto
};

std::string_view fit_fault_name(FitFaultKind kind);

class ScrollContainer;

// The scrolling lists shown below `root`.
std::vector<ScrollContainer*> visible_scrollers(Control& root);

// Where the lists of the tree stand: at their top, scrolled to their end, or somewhere between
// (where a row under what stands over its list may still be scrolled out, so it is not told).
enum class ScrollEnd { top, bottom, between };

// The faults of the visible tree below `root`; `safe_frame` is on screen.
std::vector<FitFault> check_text_fit(Control& root, const Rect2& safe_frame,
                                     ScrollEnd lists_at = ScrollEnd::top);

}  // namespace tolvane::ui
