#include "platform/ui/fit_check.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/font.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"

namespace tolvane::ui {

namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float SLACK = 1.5f;

struct Text {
    Control* owner = nullptr;
    std::string text;
    Rect2 area;  // on screen
    Rect2 ink;   // the letters' em boxes, without the leading above and below
    Control* page = nullptr;
    Control* list = nullptr;  // the scrolling list it is in
};

bool overlap(const Rect2& a, const Rect2& b, float margin) {
    const float w = std::min(a.end().x, b.end().x) - std::max(a.position.x, b.position.x);
    const float h = std::min(a.end().y, b.end().y) - std::max(a.position.y, b.position.y);
    return w > margin && h > margin;
}

bool inside(const Rect2& inner, const Rect2& outer, float margin) {
    return inner.position.x >= outer.position.x - margin && inner.position.y >= outer.position.y - margin &&
           inner.end().x <= outer.end().x + margin && inner.end().y <= outer.end().y + margin;
}

std::optional<Rect2> intersection(const Rect2& a, const Rect2& b) {
    const Vec2 low{std::max(a.position.x, b.position.x), std::max(a.position.y, b.position.y)};
    const Vec2 high{std::min(a.end().x, b.end().x), std::min(a.end().y, b.end().y)};
    if (high.x <= low.x || high.y <= low.y) return std::nullopt;
    return Rect2(low, high - low);
}

bool is_text(Control& control) {
    return dynamic_cast<Label*>(&control) != nullptr || dynamic_cast<Button*>(&control) != nullptr;
}

Rect2 on_screen(const Control& control, const Rect2& local) {
    const Transform2D t = control.screen_transform();
    const Vec2 a = t.apply(local.position);
    const Vec2 b = t.apply(local.end());
    return Rect2({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)});
}

std::string path_of(const Control& control, const Control& root) {
    std::string path;
    for (const Control* at = &control; at && at != &root; at = at->parent()) {
        const std::string name = at->name().empty() ? "?" : at->name();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

float aligned(float free_space, int align) {
    return align == 0 ? 0.0f : align == 1 ? std::floor(free_space * 0.5f) : free_space;
}

class Walk {
  public:
    Walk(Control& root, const Rect2& safe, ScrollEnd end) : root_(root), safe_(safe), end_(end) {}

    void visit(Control& control, float alpha, std::optional<Rect2> clip, bool scrolled) {
        if (!control.visible()) return;
        alpha *= control.modulate().a;
        if (alpha < 0.05f) return;
        const Rect2 box = control.screen_rect();
        bool seen = true;
        if (clip) {
            // Out of its clipping parent (a list scrolled past it) it is not seen at all; a row
            // half out of a list is the list's scrolling, not a fault (its rows are looked at).
            if (scrolled && !inside(box, *clip, SLACK)) seen = false;
            if (!intersection(box, *clip) && (scrolled || !is_text(control))) return;
        }
        clip_scrolls_ = scrolled;
        if (seen && control.self_modulate().a * alpha >= 0.05f) look_at(control, box, clip);
        std::optional<Rect2> inner = clip;
        bool inner_scrolled = scrolled;
        if (control.clip_children) {
            inner = clip ? intersection(*clip, box) : std::optional<Rect2>(box);
            if (!inner) return;
            inner_scrolled = scrolled || dynamic_cast<ScrollContainer*>(&control) != nullptr;
        }
        for (const auto& child : control.children()) visit(*child, alpha, inner, inner_scrolled);
    }

    std::vector<FitFault> finish() {
        // A text running onto a button it is no caption of, or onto another text.
        for (const Text& text : texts_) {
            for (Control* button : buttons_) {
                if (button == text.owner || button->is_ancestor_of(*text.owner) ||
                    text.owner->is_ancestor_of(*button) || page_of(*button) != text.page)
                    continue;
                const Rect2 box = button->screen_rect();
                if (!meets(text.list, text.ink, list_of(*button), box)) continue;
                if (!overlap(text.ink, box, SLACK)) continue;
                if (inside(text.owner->screen_rect(), box, SLACK) && inside(text.ink, box, SLACK)) continue;
                add(FitFaultKind::overlaps, *text.owner, text.text, text.area, button);
            }
        }
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            for (std::size_t j = i + 1; j < texts_.size(); ++j) {
                const Text& a = texts_[i];
                const Text& b = texts_[j];
                if (a.page != b.page || a.owner->is_ancestor_of(*b.owner) ||
                    b.owner->is_ancestor_of(*a.owner))
                    continue;
                if (!meets(a.list, a.ink, b.list, b.ink)) continue;
                if (overlap(a.ink, b.ink, SLACK))
                    add(FitFaultKind::overlaps, *a.owner, a.text, a.area, b.owner);
            }
        }
        return std::move(faults_);
    }

  private:
    // The page a control belongs to: its ancestor just below the root. A page over another (an
    // overlay over a page, the HUD under a card panel) covers what is beneath, so texts are
    // compared only within their page.
    Control* page_of(Control& control) const {
        Control* at = &control;
        while (at->parent() && at->parent() != &root_) at = at->parent();
        return at;
    }

    static Control* list_of(Control& control) {
        for (Control* at = control.parent(); at; at = at->parent())
            if (dynamic_cast<ScrollContainer*>(at)) return at;
        return nullptr;
    }

    // Whether two controls can stand over each other for good. Rows of a list pass under what
    // stands over the list while it scrolls: that is a fault only where the list cannot scroll
    // them out, under something over the list's upper half at its top end, or over its lower
    // half at its bottom end.
    bool meets(Control* list_a, const Rect2& a, Control* list_b, const Rect2& b) const {
        if (list_a == list_b) return true;
        if (list_a && list_b) return false;
        if (end_ == ScrollEnd::between) return false;
        const Rect2 fixed = list_a ? b : a;
        const float middle = (list_a ? list_a : list_b)->screen_rect().center().y;
        return end_ == ScrollEnd::top ? fixed.center().y <= middle : fixed.center().y > middle;
    }

    void add(FitFaultKind kind, Control& control, const std::string& text, const Rect2& area,
             Control* other = nullptr) {
        FitFault fault{kind, path_of(control, root_), text, area, other ? path_of(*other, root_) : ""};
        // A text onto a button and onto the button's caption is one fault.
        for (const FitFault& told : faults_)
            if (told.kind == fault.kind && told.control == fault.control && told.other == fault.other) return;
        faults_.push_back(std::move(fault));
    }

    void look_at(Control& control, const Rect2& box, const std::optional<Rect2>& clip) {
        if (clip && !clip_scrolls_ && !inside(box, *clip, SLACK) &&
            (dynamic_cast<Label*>(&control) || dynamic_cast<Button*>(&control))) {
            // Cut off by a parent that clips and does not scroll.
            add(FitFaultKind::cut, control, text_of(control), box);
            return;
        }
        if (auto* label = dynamic_cast<Label*>(&control)) {
            look_at_label(*label, clip);
        } else if (auto* button = dynamic_cast<Button*>(&control)) {
            buttons_.push_back(button);
            look_at_button(*button, box);
        }
    }

    void look_at_label(Label& label, const std::optional<Rect2>& clip) {
        const std::shared_ptr<Font>& font = label.font();
        if (!font || label.text().empty() || label.width() <= 0.0f) return;
        const TextLayout& layout = label.layout();
        if (layout.cut && !label.ellipsis()) add(FitFaultKind::cut, label, label.text(), label.screen_rect());
        const float line = label.line_height();
        const auto count = static_cast<float>(layout.lines.size());
        const float block = count * line + (count - 1.0f) * label.line_spacing;
        float widest = 0.0f;
        for (const std::string& text : layout.lines)
            widest = std::max(widest, font->width(text, label.font_size()));
        if (widest <= 0.0f) return;
        const float x = aligned(label.width() - widest, static_cast<int>(label.h_align()));
        const float y = aligned(label.height() - block, static_cast<int>(label.v_align()));
        const Rect2 local({x, y}, {widest, block});
        const Rect2 area = on_screen(label, local);
        // One line may stand a little above and below a box cut to its letters; more lines may not.
        const float tall = count > 1.0f ? SLACK : line * 0.5f;
        if (widest > label.width() + SLACK || block > label.height() + tall)
            add(FitFaultKind::spills, label, label.text(), area);
        else if (clip && !inside(area, *clip, SLACK))
            add(FitFaultKind::cut, label, label.text(), area);
        place(label, label.text(), area, label.font_size(), line);
    }

    void look_at_button(Button& button, const Rect2& box) {
        if (!inside(box, safe_, SLACK)) add(FitFaultKind::outside, button, button.text(), box);
        const std::shared_ptr<Font>& font = button.font();
        if (!font || button.text().empty()) return;
        const Rect2 content = button.style(ButtonState::normal).content_rect(Rect2({0, 0}, button.size()));
        const float w = font->width(button.text(), button.font_size());
        const float h = font->line_height(button.font_size());
        if (!button.ellipsis() && w > content.size.x + SLACK)
            add(FitFaultKind::spills, button, button.text(),
                on_screen(button, Rect2({content.position.x +
                                             aligned(content.size.x - w, static_cast<int>(button.h_align)),
                                         content.position.y},
                                        {w, h})));
        const float shown = std::min(w, content.size.x);
        const Rect2 local(
            {content.position.x + aligned(content.size.x - shown, static_cast<int>(button.h_align)),
             content.position.y + std::floor((content.size.y - h) * 0.5f)},
            {shown, h});
        place(button, button.text(), on_screen(button, local), button.font_size(), h);
    }

    void place(Control& owner, const std::string& text, const Rect2& area, int px, float pitch) {
        // A button beyond the frame is told once, by its box.
        if (!dynamic_cast<Button*>(&owner) && !inside(area, safe_, SLACK))
            add(FitFaultKind::outside, owner, text, area);
        const float leading = std::max(0.0f, (pitch - static_cast<float>(px)) * 0.5f);
        Rect2 ink = area;
        ink.position.y += leading;
        ink.size.y = std::max(0.0f, area.size.y - 2.0f * leading);
        texts_.push_back({&owner, text, area, ink, page_of(owner), list_of(owner)});
    }

    static std::string text_of(Control& control) {
        if (auto* label = dynamic_cast<Label*>(&control)) return label->text();
        if (auto* button = dynamic_cast<Button*>(&control)) return button->text();
        return {};
    }

    Control& root_;
    Rect2 safe_;
    ScrollEnd end_;
    std::vector<Text> texts_;
    std::vector<Control*> buttons_;
    std::vector<FitFault> faults_;
    bool clip_scrolls_ = false;
};

}  // namespace

std::string_view fit_fault_name(FitFaultKind kind) {
    switch (kind) {
        case FitFaultKind::cut:
            return "cut";
        case FitFaultKind::spills:
            return "spills";
        case FitFaultKind::overlaps:
            return "overlaps";
        case FitFaultKind::outside:
            return "outside";
    }
    return "?";
}

void visible_scrollers(Control& control, std::vector<ScrollContainer*>& found) {
    if (!control.visible()) return;
    if (auto* scroller = dynamic_cast<ScrollContainer*>(&control)) found.push_back(scroller);
    for (const auto& child : control.children()) visible_scrollers(*child, found);
}

std::vector<ScrollContainer*> visible_scrollers(Control& root) {
    std::vector<ScrollContainer*> found;
    visible_scrollers(root, found);
    return found;
}

std::vector<FitFault> check_text_fit(Control& root, const Rect2& safe_frame, ScrollEnd lists_at) {
    Walk walk(root, safe_frame, lists_at);
    walk.visit(root, 1.0f, std::nullopt, false);
    return walk.finish();
}

}  // namespace tolvane::ui
