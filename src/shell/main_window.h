#pragma once
// What the main object asks of the window it shows in: the visible area in design units, how
// many window pixels one design unit takes, which keys are held, and whether touch motions may
// be merged per frame. The app's window answers it; tests answer with a window of their own.

#include "platform/app.h"
#include "platform/input.h"
#include "platform/math2d.h"

namespace tolvane {

class MainWindow {
  public:
    virtual ~MainWindow() = default;
    // The window's visible rectangle in design units (empty while the window has no area).
    virtual Rect2 visible_rect() const = 0;
    // Window pixels per design unit (the safe area comes in pixels).
    virtual float pixel_scale() const = 0;
    virtual const KeyState& keys() = 0;
    virtual void set_merge_touch_motion(bool merge) = 0;
};

// The app's own window.
class AppWindow final : public MainWindow {
  public:
    explicit AppWindow(App& app) : app_(app) {}
    Rect2 visible_rect() const override { return Rect2({0.0f, 0.0f}, app_.design_size()); }
    float pixel_scale() const override { return app_.pixel_scale(); }
    const KeyState& keys() override { return app_.keys(); }
    void set_merge_touch_motion(bool merge) override { app_.set_merge_touch_motion(merge); }

  private:
    App& app_;
};

}  // namespace tolvane
