/*
 * Draws and measures the basic controls and turns pointer and key events into button signals.
 * Setters store a value and then queue a redraw or report a changed minimum size; the measuring
 * and painting wait until minimum_size() and draw() run. Label text passes through one cached
 * layout, rebuilt on demand by layout(), which sizing, drawing and the coloured pieces of
 * RichLabel share. In a button, gui_input() keeps the press state, draw_state() picks a face from
 * it, and both the pointer and the key path end in activate(). Without a font, text controls draw
 * no text and count none in their minimum size.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/font.h"

namespace tolvane::ui {

namespace {
// Offset of an item inside its free space; 0, 1 and 2 follow the order of HAlign and VAlign, so
// reordering those enums breaks every caller. Centring floors to a whole pixel: 7 free gives 3.
// Negative space is allowed: content 5 too wide gets -3 when centred and hangs over both sides.
float aligned(float free_space, int align) {
    return align == 0 ? 0.0f : align == 1 ? std::floor(free_space * 0.5f) : free_space;
}
}  // namespace

// ---- Panel, ColorRect

void Panel::set_style(const PanelStyle& style) {
    style_ = style;
    queue_redraw();
}

void Panel::draw(Canvas& canvas) {
    style_.draw(canvas, Rect2({0, 0}, size()));
}

void ColorRect::set_color(Color color) {
    if (color == color_) return;
    color_ = color;
    queue_redraw();
}

void ColorRect::draw(Canvas& canvas) {
    // A fully transparent colour or an empty box costs no draw call.
    if (color_.a <= 0.0f || width() <= 0.0f || height() <= 0.0f) return;
    canvas.draw_rect(Rect2({0, 0}, size()), color_);
}

// ---- TextureRect

TextureRect::TextureRect() {
    mouse_filter = MouseFilter::pass;
}

// Goes through set_region() with the whole texture, so a sub-region set earlier is replaced.
void TextureRect::set_texture(TextureRef texture) {
    set_region(TextureRegion::whole(std::move(texture)));
}

void TextureRect::set_region(TextureRegion region) {
    texture_ = std::move(region);
    notify_minimum_size_changed();
    queue_redraw();
}

// The stretch mode plays no part in minimum_size(), so a redraw is enough here.
void TextureRect::set_stretch(Stretch stretch) {
    stretch_ = stretch;
    queue_redraw();
}

void TextureRect::set_ignore_texture_size(bool ignore) {
    ignore_texture_size_ = ignore;
    notify_minimum_size_changed();
}

Vec2 TextureRect::minimum_size() const {
    if (ignore_texture_size_ || !texture_.valid()) return {};
    return texture_.size();
}

// Result is in the control's own coordinates and may reach outside it: keep_centered with an image
// larger than the box, and keep_aspect_covered, give negative positions. draw() does the cutting.
Rect2 TextureRect::image_rect() const {
    if (!texture_.valid()) return {};
    const Vec2 image = texture_.size();
    const Vec2 box = size();
    switch (stretch_) {
        case Stretch::scale:
            return Rect2({0, 0}, box);
        case Stretch::keep_centered:
            return Rect2((box - image) * 0.5f, image);
        case Stretch::keep_aspect_centered:
        case Stretch::keep_aspect_covered: {
            // The smaller ratio fits the whole image in, the larger one leaves no gap. For a 50x50
            // image in a 200x100 box the ratios are 4 and 2: centered draws 100x100 at (50, 0),
            // covered draws 200x200 at (0, -50).
            const float sx = box.x / image.x, sy = box.y / image.y;
            const float s = stretch_ == Stretch::keep_aspect_centered ? std::min(sx, sy) : std::max(sx, sy);
            const Vec2 drawn = image * s;
            return Rect2((box - drawn) * 0.5f, drawn);
        }
    }
    return {};
}

void TextureRect::draw(Canvas& canvas) {
    if (!texture_.valid() || width() <= 0.0f || height() <= 0.0f) return;
    Rect2 source(static_cast<float>(texture_.region.x), static_cast<float>(texture_.region.y),
                 static_cast<float>(texture_.region.w), static_cast<float>(texture_.region.h));
    Rect2 target = image_rect();
    // Only these two modes can place the image beyond the box; the other two always stay within
    // it.
    if (stretch_ == Stretch::keep_aspect_covered || stretch_ == Stretch::keep_centered) {
        // Only the part inside the control shows: cut the source to match.
        const Rect2 box({0, 0}, size());
        const Vec2 low{std::max(box.position.x, target.position.x),
                       std::max(box.position.y, target.position.y)};
        const Vec2 high{std::min(box.end().x, target.end().x), std::min(box.end().y, target.end().y)};
        if (high.x <= low.x || high.y <= low.y) return;
        // Source pixels per drawn pixel, used to carry the cut back to the texture. With a 50x50
        // source drawn 200x200 at (0, -50) in a 200x100 box, the scale is 0.25, so the source
        // starts 12.5 down and is 50x25.
        const Vec2 scale{source.size.x / target.size.x, source.size.y / target.size.y};
        source = Rect2(source.position +
                           Vec2((low.x - target.position.x) * scale.x, (low.y - target.position.y) * scale.y),
                       {(high.x - low.x) * scale.x, (high.y - low.y) * scale.y});
        target = Rect2(low, high - low);
    }
    if (flip_h) {
        // The transform maps x to width - x, so the target is handed over already mirrored and the
        // two cancel out: only the picture flips, not its place. At width 100, a target from 10 to
        // 40 is passed as 60 to 90 and lands on 10 to 40 again.
        canvas.push_transform(Transform2D{-1, 0, 0, 1, width(), 0});
        canvas.draw_texture_region(texture_.texture,
                                   Rect2({width() - target.end().x, target.position.y}, target.size), source);
        canvas.pop_transform();
        return;
    }
    canvas.draw_texture_region(texture_.texture, target, source);
}

// ---- Label

Label::Label(std::string text) : text_(std::move(text)) {
    mouse_filter = MouseFilter::ignore;
}

// For changes that affect line breaks or measured size. Setters store the new value before calling
// this, so whatever measures the label in response to the notification reads the new value.
void Label::changed() {
    layout_dirty_ = true;
    minimum_dirty_ = true;
    notify_minimum_size_changed();
    queue_redraw();
}

void Label::set_text(std::string text) {
    // Setting the same text again keeps both caches and asks for no new layout.
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Label::set_font(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    changed();
}

void Label::set_font_size(int size) {
    size = std::max(1, size);
    if (size == font_size_) return;
    font_size_ = size;
    changed();
}

// Colour, alignment, outline and shadow are read only while drawing, so their setters skip
// changed() and the cached lines stay valid. An outline or shadow therefore adds nothing to the
// minimum size.
void Label::set_font_color(Color color) {
    font_color_ = color;
    queue_redraw();
}

void Label::set_h_align(HAlign align) {
    h_align_ = align;
    queue_redraw();
}

void Label::set_v_align(VAlign align) {
    v_align_ = align;
    queue_redraw();
}

void Label::set_wrap(TextWrap wrap) {
    wrap_ = wrap;
    changed();
}

void Label::set_max_lines_visible(int lines) {
    max_lines_ = std::max(0, lines);
    changed();
}

void Label::set_ellipsis(bool on) {
    ellipsis_ = on;
    changed();
}

void Label::set_outline(int size, Color color) {
    outline_size_ = std::max(0, size);
    outline_color_ = color;
    queue_redraw();
}

void Label::set_shadow(Color color, Vec2 offset) {
    shadow_color_ = color;
    shadow_offset_ = offset;
    queue_redraw();
}

// The callback holds a bare font pointer and a copy of the size, so it must not outlive font_ or
// be kept across a font change. It is built afresh for each use. With no font every run measures
// 0.
TextMeasure Label::measure() const {
    Font* font = font_.get();
    const int size = font_size_;
    return [font, size](std::string_view run) { return font ? font->width(run, size) : 0.0f; };
}

// Rebuilds the lines when something marked them dirty or the width they depend on has changed. The
// reference points at the cache, so a later rebuild replaces what it shows.
const TextLayout& Label::layout() const {
    const bool needs_width = wrap_ == TextWrap::smart || ellipsis_;
    // Without wrapping or an ellipsis the width has no effect on the lines, so it is held at 0 and
    // resizing the label does not cause a new layout.
    const float width_now = needs_width ? width() : 0.0f;
    if (layout_dirty_ || width_now != layout_width_) {
        TextLayoutOptions options;
        options.max_width = width_now;
        options.wrap = wrap_;
        options.max_lines = max_lines_;
        options.ellipsis = ellipsis_;
        layout_ = layout_text(text_, options, measure());
        layout_width_ = width_now;
        layout_dirty_ = false;
    }
    return layout_;
}

float Label::line_height() const {
    return font_ ? font_->line_height(font_size_) : 0.0f;
}

float Label::text_width() const {
    return font_ ? font_->width(text_, font_size_) : 0.0f;
}

Vec2 Label::minimum_size() const {
    if (!font_ || text_.empty()) return {};
    const float line = line_height();
    if (wrap_ == TextWrap::smart) {
        // A wrapped label takes the width it is given; its height follows the lines shown.
        const auto& lines = layout().lines;
        // Counts at least one line, so the spacing term cannot go negative. Three lines of height
        // 20 with spacing 4 need 3 * 20 + 2 * 4 = 68.
        const float count = static_cast<float>(std::max<std::size_t>(1, lines.size()));
        return {0.0f, count * line + (count - 1.0f) * line_spacing};
    }
    // Apart from smart wrapping the minimum does not depend on the current width, so it is
    // measured once and kept until changed() marks it dirty.
    if (minimum_dirty_) {
        float widest = 0.0f;
        const auto lines = wrap_text(text_, 0.0f, measure());
        // With an ellipsis the width stays 0, which lets a parent make the label narrower than its
        // text.
        if (!ellipsis_) {
            for (const auto& l : lines) widest = std::max(widest, font_->width(l, font_size_));
        }
        const float count = static_cast<float>(lines.size());
        // Rounded up so that a box of exactly the minimum width is not a fraction too narrow for
        // the widest line.
        one_line_minimum_ = {std::ceil(widest), count * line + (count - 1.0f) * line_spacing};
        minimum_dirty_ = false;
    }
    return one_line_minimum_;
}

void Label::draw(Canvas& canvas) {
    if (!font_ || text_.empty()) return;
    const auto& lines = layout().lines;
    const float line = line_height();
    const float block =
        static_cast<float>(lines.size()) * line + static_cast<float>(lines.size() - 1) * line_spacing;
    // The lines are aligned vertically as one block, while each line is aligned horizontally by
    // its own width below. A 68 high block centred in a box of 100 starts at 16.
    float y = aligned(height() - block, static_cast<int>(v_align_));
    for (const auto& text : lines) {
        // An empty line draws nothing but still moves y down, which keeps blank lines in the text
        // visible.
        if (!text.empty()) {
            const float w = font_->width(text, font_size_);
            const Vec2 at{aligned(width() - w, static_cast<int>(h_align_)), y};
            // Painting order matters: shadow first, then outline, then the letters, each covering
            // the one before.
            if (shadow_color_.a > 0.0f)
                canvas.draw_text(*font_, text, at + shadow_offset_, font_size_, shadow_color_);
            if (outline_size_ > 0 && outline_color_.a > 0.0f) {
                // The outline is the text drawn around a ring of offsets in the outline colour.
                const int steps = std::max(8, outline_size_ * 6);
                // Each step is a full draw of the line, so the cost grows with the outline: size 1
                // uses the floor of 8 draws, size 3 uses 18.
                for (int i = 0; i < steps; ++i) {
                    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
                    const Vec2 offset{std::cos(angle) * static_cast<float>(outline_size_),
                                      std::sin(angle) * static_cast<float>(outline_size_)};
                    canvas.draw_text(*font_, text, at + offset, font_size_, outline_color_);
                }
            }
            canvas.draw_text(*font_, text, at, font_size_, font_color_);
        }
        y += line + line_spacing;
    }
}

// ---- RichLabel

void RichLabel::set_runs(std::vector<TextRun> runs) {
    // Keeps runs_ and the label's text in step: the text must equal the runs joined in order,
    // because line_runs() uses offsets in that text to find a run. Empty runs are dropped.
    runs_.clear();
    for (auto& run : runs)
        if (!run.text.empty()) runs_.push_back(std::move(run));
    std::string joined;
    for (const auto& run : runs_) joined += run.text;
    set_text(std::move(joined));
}

void RichLabel::add_run(std::string text, Color color) {
    if (text.empty()) return;
    runs_.push_back({std::move(text), color});
    // The parameter hides the getter, hence this->text(), and it has been moved from, so the added
    // text is read back from the stored run.
    set_text(this->text() + runs_.back().text);
}

void RichLabel::clear_runs() {
    runs_.clear();
    set_text({});
}

// Maps the laid-out lines back to the runs by finding each line in the joined text and cutting it
// wherever a run ends.
std::vector<std::vector<TextRun>> RichLabel::line_runs() const {
    // Where each run starts in the joined text.
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (const auto& run : runs_) {
        starts.push_back(at);
        at += run.text.size();
    }
    // Index of the last run starting at or before the offset. Runs of 6, 3 and 5 bytes start at 0,
    // 6 and 9, so offset 7 gives run 1; an offset past the end gives the last run.
    const auto run_at = [&](std::size_t offset) {
        std::size_t index = 0;
        while (index + 1 < starts.size() && starts[index + 1] <= offset) ++index;
        return index;
    };
    std::vector<std::vector<TextRun>> out;
    const std::string& joined = text();
    std::size_t cursor = 0;
    for (const std::string& line : layout().lines) {
        std::vector<TextRun> pieces;
        // A line is a stretch of the joined text (the breaks drop only spaces and line feeds);
        // a line cut with an ellipsis keeps the colour of where it began.
        const std::size_t found = line.empty() ? std::string::npos : joined.find(line, cursor);
        // The search began at cursor, the end of the last line found, so lines with identical text
        // match successive places and not the first one twice.
        if (found == std::string::npos) {
            if (!line.empty() && !runs_.empty()) pieces.push_back({line, runs_[run_at(cursor)].color});
        } else {
            std::size_t offset = found;
            const std::size_t end = found + line.size();
            // With runs "Hello " and "big world", the line "Hello big" covers 0 to 9: the first
            // pass stops at the run's end, 6, and the second at the line's end, 9, giving "Hello "
            // and "big".
            while (offset < end) {
                const std::size_t index = run_at(offset);
                const std::size_t run_end = std::min(end, starts[index] + runs_[index].text.size());
                pieces.push_back({joined.substr(offset, run_end - offset), runs_[index].color});
                offset = run_end;
            }
            cursor = end;
        }
        // Pushed even when empty, so the result has one entry per layout line and blank lines keep
        // their height in draw().
        out.push_back(std::move(pieces));
    }
    return out;
}

void RichLabel::draw(Canvas& canvas) {
    if (!font() || text().empty()) return;
    const auto lines = line_runs();
    const float line = line_height();
    const float block =
        static_cast<float>(lines.size()) * line + static_cast<float>(lines.size() - 1) * line_spacing;
    float y = aligned(height() - block, static_cast<int>(v_align()));
    for (const auto& pieces : lines) {
        float x = 0.0f;
        for (const auto& piece : pieces) {
            canvas.draw_text(*font(), piece.text, {x, y}, font_size(), piece.color);
            // Pieces are placed end to end by their measured widths, so the next one starts where
            // this one stops.
            x += font()->width(piece.text, font_size());
        }
        y += line + line_spacing;
    }
}

// ---- Button

Button::Button(std::string text) : text_(std::move(text)) {
    set_focus_mode(FocusMode::all);
    cursor = CursorShape::pointing_hand;
    const Color card = Color::rgba8(0x17, 0x28, 0x3A), edge = Color::rgba8(0x50, 0x6B, 0x7E);
    style(ButtonState::normal) = PanelStyle::flat(card, edge, 1.0f, 6.0f);
    style(ButtonState::hover) =
        PanelStyle::flat(Color::rgba8(0x25, 0x43, 0x58), Color::rgba8(0x82, 0xCF, 0xE5), 1.0f, 6.0f);
    style(ButtonState::pressed) = PanelStyle::flat(Color::rgba8(0x29, 0x48, 0x5B), edge, 1.0f, 6.0f);
    style(ButtonState::disabled) =
        PanelStyle::flat(Color::rgba8(0x1A, 0x2A, 0x39), Color::rgba8(0x3D, 0x53, 0x65), 1.0f, 6.0f);
    // The focus face is painted last, over the caption, so its fill is transparent and only the
    // border shows.
    style(ButtonState::focus) =
        PanelStyle::flat(Color::transparent(), Color::rgba8(0xF0, 0xB8, 0x4B), 2.0f, 6.0f);
    for (auto& color : font_colors_) color = Color::rgba8(0xEC, 0xF1, 0xF5);
    font_color(ButtonState::disabled) = Color::rgba8(0x8A, 0x9B, 0xA8);
}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    notify_minimum_size_changed();
    queue_redraw();
}

void Button::set_font(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    notify_minimum_size_changed();
    queue_redraw();
}

void Button::set_font_size(int size) {
    font_size_ = std::max(1, size);
    notify_minimum_size_changed();
    queue_redraw();
}

void Button::set_ellipsis(bool on) {
    ellipsis_ = on;
    notify_minimum_size_changed();
    queue_redraw();
}

void Button::set_style(ButtonState state, const PanelStyle& face) {
    style(state) = face;
    queue_redraw();
}

// font_color() hands out a reference, and writing through it queues no redraw; this setter does
// both.
void Button::set_font_color(ButtonState state, Color color) {
    font_color(state) = color;
    queue_redraw();
}

void Button::set_all_font_colors(Color color) {
    for (auto& c : font_colors_) c = color;
    queue_redraw();
}

void Button::set_disabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    // Drops a press in progress, so letting go later triggers nothing, even if the button has been
    // enabled again by then.
    if (disabled) pressing_ = false;
    queue_redraw();
}

// An unchanged state emits nothing, and the new state is stored before toggled goes out, so
// handlers read the new value. Pass notify as false to set the state silently.
void Button::set_button_pressed(bool on, bool notify) {
    if (on == button_pressed_) return;
    button_pressed_ = on;
    queue_redraw();
    if (notify) toggled.emit(on);
}

// Order decides: disabled wins over everything, and a toggled-on button keeps the pressed face
// even under the pointer. A held press dragged off the button falls through to hover or normal.
ButtonState Button::draw_state() const {
    if (disabled_) return ButtonState::disabled;
    if ((pressing_ && pointer_inside_) || (toggle_mode && button_pressed_)) return ButtonState::pressed;
    if (is_hovered()) return ButtonState::hover;
    return ButtonState::normal;
}

Vec2 Button::minimum_size() const {
    // Margins come from the normal face whatever the current state, so the button does not change
    // size when hovered or pressed.
    const PanelStyle& face = styles_[static_cast<int>(ButtonState::normal)];
    Vec2 margins{face.content_margin[0] + face.content_margin[2],
                 face.content_margin[1] + face.content_margin[3]};
    if (!font_ || text_.empty()) return margins;
    // An ellipsis button asks for no text width, only its margins and one line of height.
    const float w = ellipsis_ ? 0.0f : std::ceil(font_->width(text_, font_size_));
    return margins + Vec2(w, font_->line_height(font_size_));
}

void Button::draw(Canvas& canvas) {
    const ButtonState state = draw_state();
    const Rect2 box({0, 0}, size());
    styles_[static_cast<int>(state)].draw(canvas, box);
    if (font_ && !text_.empty()) {
        const Rect2 content = styles_[static_cast<int>(state)].content_rect(box);
        std::string shown = text_;
        if (ellipsis_) {
            Font* font = font_.get();
            const int px = font_size_;
            shown = ellipsize(text_, content.size.x,
                              [font, px](std::string_view run) { return font->width(run, px); });
        }
        const float w = font_->width(shown, font_size_);
        const float h = font_->line_height(font_size_);
        const Vec2 at{content.position.x + aligned(content.size.x - w, static_cast<int>(h_align)),
                      content.position.y + std::floor((content.size.y - h) * 0.5f)};
        Color color = font_colors_[static_cast<int>(state)];
        // The focus text colour replaces only the normal one; hovered, pressed and disabled
        // buttons keep their own.
        if (state == ButtonState::normal && has_focus())
            color = font_colors_[static_cast<int>(ButtonState::focus)];
        canvas.draw_text(*font_, shown, at, font_size_, color);
    }
    if (has_focus() && !disabled_) styles_[static_cast<int>(ButtonState::focus)].draw(canvas, box);
}

// A press belongs to the pointer that started it: drags and releases from others are ignored until
// it ends. Drags only update whether the pointer is inside, so sliding off and back on before
// release still counts as a click.
void Button::gui_input(UiEvent& event) {
    if (disabled_) return;
    if (event.is_press()) {
        if (pressing_) return;  // a second finger on a held button changes nothing
        pressing_ = true;
        pointer_inside_ = true;
        pointer_ = event.pointer();
        queue_redraw();
        button_down.emit();
        return;
    }
    // Key repeats are skipped, so holding the key activates once, and keys do nothing while a
    // pointer holds the button.
    if (!pressing_ && event.input.kind == InputKind::key_down && !event.input.repeat &&
        (event.input.scancode == scancode::enter || event.input.scancode == scancode::space)) {
        event.mark_handled();
        activate();
        return;
    }
    if (!pressing_ || event.pointer() != pointer_) return;
    if (event.is_drag()) {
        const bool inside = has_point(event.local);
        if (inside != pointer_inside_) {
            pointer_inside_ = inside;
            queue_redraw();
        }
    } else if (event.is_release()) {
        // Cleared before the signals, so handlers see is_pressing() as false. button_up fires
        // wherever the pointer is let go; activation needs the release to be inside.
        pressing_ = false;
        queue_redraw();
        button_up.emit();
        if (has_point(event.local)) activate();
    }
}

// Ends the press without button_up or pressed, so code that pairs button_down with button_up must
// allow for a press that ends this way.
void Button::pointer_cancelled(int pointer) {
    if (!pressing_ || pointer != pointer_) return;
    pressing_ = false;
    queue_redraw();
}

void Button::exiting_tree() {
    pressing_ = false;
}

// In toggle mode the state flips first, so toggled is emitted before pressed and a pressed handler
// already reads the new state.
void Button::activate() {
    if (toggle_mode) set_button_pressed(!button_pressed_);
    pressed.emit();
}

}  // namespace tolvane::ui
