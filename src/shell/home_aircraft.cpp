#include "shell/home_aircraft.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"
#include "services/services.h"

namespace tolvane {

namespace {
// The hull image is a quarter larger than the hull, for its halo.
constexpr float IMAGE_SCALE = 1.25f;
// A long stall does not jump the drift.
constexpr double LONGEST_STEP = 0.1;
}  // namespace

HomeAircraft::HomeAircraft() {
    mouse_filter = ui::MouseFilter::ignore;
    set_process(true);
}

std::string HomeAircraft::model_path(std::string_view asset_id) {
    return std::string(MODEL_FOLDER) + std::string(asset_id) + ".mesh";
}

bool HomeAircraft::load(Services& services) {
    const std::string path = model_path(asset_id);
    // Not built yet: the exported models (packaged meshes, read by `read_mesh`) and their
    // off-screen render; every model reads as missing until then.
    has_model_ = false;
    if (!has_model_) {
        services.platform.log.warning(std::string(MODEL_MISSING) + path);
        services.diagnostics->write_event("visual_fallback", Json{{"id", asset_id}, {"path", path}});
    }
    auto& image = add<ui::TextureRect>();
    image.set_name("HullShowcase");
    image.mouse_filter = ui::MouseFilter::ignore;
    image.set_ignore_texture_size(true);
    image.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
    const TextureRegion neutral = services.hull_poses->neutral_texture(asset_id);
    if (neutral.valid()) image.set_region(neutral);
    const Vec2 shown = HULL_SIZE * IMAGE_SCALE;
    image.set_rect(Rect2((HULL_SIZE - shown) * 0.5f, shown));
    return has_model_;
}

void HomeAircraft::set_suspended(bool on) {
    suspended = on;
}

void HomeAircraft::process(double delta_seconds) {
    if (quiet || suspended || !is_visible_in_tree()) return;
    elapsed += std::min(delta_seconds, LONGEST_STEP);
    // Not built yet: the drift, banking, boost and plumes of the rendered model.
}

}  // namespace tolvane
