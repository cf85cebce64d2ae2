#pragma once
// The hull showcase of the home page (`HomeAircraft`). Its model is the aircraft's packaged 3D
// model under assets/ui/home_hulls/; without one the showcase warns, reports the fallback to the
// diagnostics and shows the aircraft's neutral pose image. It stops while the app is in the
// background.

#include <string>
#include <string_view>

#include "platform/ui/control.h"

namespace tolvane {

class Services;

class HomeAircraft : public ui::Control {
  public:
    static constexpr Vec2 HULL_SIZE{132.0f, 132.0f};
    // The model folder and the warning of a missing model.
    static constexpr std::string_view MODEL_FOLDER = "assets/ui/home_hulls/";
    static constexpr std::string_view MODEL_MISSING = "Menu model unavailable; using neutral image: ";

    HomeAircraft();
    // Set before the showcase enters its page.
    std::string asset_id = "PL01";
    bool quiet = false;
    // The app is in the background.
    bool suspended = false;
    // Seconds shown so far.
    double elapsed = 0.0;

    // Loads the model or, when it is missing, the neutral image; builds the hull image
    // `HullShowcase`. True when the model was found.
    bool load(Services& services);
    // The packaged model's path for an aircraft.
    static std::string model_path(std::string_view asset_id);
    void set_suspended(bool on);

    void process(double delta_seconds) override;

  private:
    bool has_model_ = false;
};

}  // namespace tolvane
