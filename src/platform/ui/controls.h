#pragma once
// The basic controls: a panel with a drawn style, a plain coloured rectangle, an image view, a
// text label and a button.

#include <memory>
#include <string>
#include <vector>

#include "platform/texture.h"
#include "platform/ui/control.h"
#include "platform/ui/style.h"
#include "platform/ui/text_layout.h"

namespace tolvane {
class Font;
}

namespace tolvane::ui {

enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom };

class Panel : public Control {
  public:
    Panel() = default;
    explicit Panel(PanelStyle style) : style_(style) {}
    const PanelStyle& style() const { return style_; }
    void set_style(const PanelStyle& style);
    void draw(Canvas& canvas) override;

  private:
    PanelStyle style_ = PanelStyle::flat(Color::rgba8(0x17, 0x28, 0x3A));
};

class ColorRect : public Control {
  public:
    explicit ColorRect(Color color = Color::white()) : color_(color) {}
    Color color() const { return color_; }
    void set_color(Color color);
    void draw(Canvas& canvas) override;

  private:
    Color color_;
};

// An image in a rectangle: stretched to fill it, or kept at its aspect ratio and centred.
class TextureRect : public Control {
  public:
    enum class Stretch { scale, keep_aspect_centered, keep_aspect_covered, keep_centered };

    TextureRect();
    const TextureRegion& texture() const { return texture_; }
    void set_texture(TextureRef texture);
    void set_region(TextureRegion region);
    Stretch stretch() const { return stretch_; }
    void set_stretch(Stretch stretch);
    // When on, the image's own size does not count as the control's minimum size.
    bool ignore_texture_size() const { return ignore_texture_size_; }
    void set_ignore_texture_size(bool ignore);
    bool flip_h = false;

    // Where the image lands inside the control.
    Rect2 image_rect() const;
    Vec2 minimum_size() const override;
    void draw(Canvas& canvas) override;

  private:
    TextureRegion texture_;
    Stretch stretch_ = Stretch::keep_aspect_centered;
    bool ignore_texture_size_ = false;
};

// Text in a box: aligned both ways, with an optional outline and shadow; on one line (cut with
// an ellipsis when asked) or wrapped at word and CJK boundaries up to a number of visible lines.
class Label : public Control {
  public:
    explicit Label(std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const std::shared_ptr<Font>& font() const { return font_; }
    void set_font(std::shared_ptr<Font> font);
    int font_size() const { return font_size_; }
    void set_font_size(int size);
    Color font_color() const { return font_color_; }
    void set_font_color(Color color);
    HAlign h_align() const { return h_align_; }
    void set_h_align(HAlign align);
    VAlign v_align() const { return v_align_; }
    void set_v_align(VAlign align);
    TextWrap wrap() const { return wrap_; }
    void set_wrap(TextWrap wrap);
    // 0 shows every line.
    int max_lines_visible() const { return max_lines_; }
    void set_max_lines_visible(int lines);
    bool ellipsis() const { return ellipsis_; }
    // A line wider than the box ends in an ellipsis (and the label no longer asks for its width).
    void set_ellipsis(bool on);
    void set_outline(int size, Color color);
    void set_shadow(Color color, Vec2 offset = {1.0f, 1.0f});
    float line_spacing = 0.0f;
    // The language the text is in, as the screens tag it. Line breaking goes by the script of
    // each character (CJK between characters, others at spaces), which serves every language.
    std::string language;

    // The lines as laid out for the current width, and how many the text needs in all.
    const TextLayout& layout() const;
    int line_count() const { return layout().total_lines; }
    float line_height() const;
    float text_width() const;  // of the text on one line

    Vec2 minimum_size() const override;
    void draw(Canvas& canvas) override;

  private:
    void changed();
    TextMeasure measure() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 16;
    Color font_color_ = Color::white();
    HAlign h_align_ = HAlign::left;
    VAlign v_align_ = VAlign::top;
    TextWrap wrap_ = TextWrap::none;
    int max_lines_ = 0;
    bool ellipsis_ = false;
    int outline_size_ = 0;
    Color outline_color_ = Color::black();
    Color shadow_color_ = Color::transparent();
    Vec2 shadow_offset_{1.0f, 1.0f};
    mutable TextLayout layout_;
    mutable float layout_width_ = -1.0f;
    mutable bool layout_dirty_ = true;
    mutable Vec2 one_line_minimum_;
    mutable bool minimum_dirty_ = true;
};

// One run of a rich label: text in its own colour.
struct TextRun {
    std::string text;
    Color color;
};

// A label whose text is a sequence of coloured runs. It wraps and measures like a label of the
// runs' joined text (font, size, wrapping, line limit and vertical alignment as a label's; lines
// start at the left), and draws each piece of a line in the colour of the run it came from.
class RichLabel : public Label {
  public:
    RichLabel() = default;
    const std::vector<TextRun>& runs() const { return runs_; }
    void set_runs(std::vector<TextRun> runs);
    // Adds a run at the end (an empty text adds nothing).
    void add_run(std::string text, Color color);
    void clear_runs();

    // Each visible line cut into coloured pieces, as drawn.
    std::vector<std::vector<TextRun>> line_runs() const;
    void draw(Canvas& canvas) override;

  private:
    std::vector<TextRun> runs_;
};

enum class ButtonState { normal, hover, pressed, disabled, focus };

// A pressable control with a face per state, a text, an optional toggle state, and a pressed
// event. It presses on release inside it, or with Enter / Space while focused.
class Button : public Control {
  public:
    explicit Button(std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const std::shared_ptr<Font>& font() const { return font_; }
    void set_font(std::shared_ptr<Font> font);
    int font_size() const { return font_size_; }
    void set_font_size(int size);
    HAlign h_align = HAlign::center;
    // Text wider than the button ends in an ellipsis.
    bool ellipsis() const { return ellipsis_; }
    void set_ellipsis(bool on);

    // Faces: `focus` draws over the others while focused.
    PanelStyle& style(ButtonState state) { return styles_[static_cast<int>(state)]; }
    void set_style(ButtonState state, const PanelStyle& style);
    Color& font_color(ButtonState state) { return font_colors_[static_cast<int>(state)]; }
    void set_font_color(ButtonState state, Color color);
    void set_all_font_colors(Color color);

    bool disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    bool toggle_mode = false;
    bool button_pressed() const { return button_pressed_; }
    // Sets the toggle state; `notify` emits `toggled`.
    void set_button_pressed(bool pressed, bool notify = true);
    // A pointer is held down on the button (the pressed face shows while it is over it).
    bool is_pressing() const { return pressing_; }
    // The face drawn now: disabled, pressed, hover or normal (never focus).
    ButtonState draw_state() const;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

    Vec2 minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(UiEvent& event) override;
    void pointer_cancelled(int pointer) override;

  protected:
    void exiting_tree() override;

  private:
    void activate();

    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 16;
    bool ellipsis_ = false;
    PanelStyle styles_[5];
    Color font_colors_[5];
    bool disabled_ = false;
    bool button_pressed_ = false;
    bool pressing_ = false;
    bool pointer_inside_ = false;
    int pointer_ = 0;
};

}  // namespace tolvane::ui
