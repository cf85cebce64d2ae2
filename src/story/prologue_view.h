#pragma once
// The prologue's overlays over its flight: the dialogs of the kinds hud, carrier and return,
// each around the one action of its button, and the drag guide (kind drag), whose zone takes the
// guided drag. Not built yet: the frames around the HUD's readouts and the drawn guide; a dialog
// is a panel with its button, the drag guide is a zone over the whole HUD frame.

#include <functional>
#include <memory>
#include <string>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class Main;

class PrologueView final : public ui::Control {
  public:
    static constexpr std::string_view SAVE_ERROR = "存档保存失败，请重试";
    static constexpr std::string_view CONTINUE = "继续";

    PrologueView(Main& host, std::string kind);

    const std::string& kind() const { return kind_; }
    // Builds the overlay; its button runs the action (the drag guide has none).
    void build(std::function<void()> action);
    // The return dialog's line after its save failed.
    void show_save_error();
    // Whether a screen point lies in the drag guide's zone.
    bool accepts_drag_at(Vec2 screen_point) const;

  private:
    Main& host_;
    std::string kind_;
    std::weak_ptr<ui::Control> error_;
};

}  // namespace tolvane
