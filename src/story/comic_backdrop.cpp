/*
 * Draws a space backdrop whose turning globe is rasterized on the CPU into a texture, with cloud
 * wisps laid over it as separate views. Entering the tree builds the views once; after that
 * process() advances the clock, works out the wisps' positions from it, renders the globe and
 * places the wisps over the new picture. The clock drives both spin and drift, while ascent
 * decides how far the globe stands above the bottom edge. Moving or resizing changes only
 * rectangles and needs no new render. Without a usable model, only the sky and stars appear.
 */
#include "story/comic_backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/files.h"
#include "platform/gltf.h"
#include "platform/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/runtime_diagnostics.h"
#include "shell/main.h"

namespace tolvane {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
// The globe's picture is this share of the backdrop's width wider than the earth it shows.
constexpr float DIAMETER_SHARE = 1.12f;
// The square picture is 1.08 earth diameters wide, which leaves a margin of 4% of the diameter on
// each side.
constexpr float PICTURE_SHARE = 1.08f;
constexpr float CAP_SHARE_OF_HEIGHT = 0.19f;
// Below one half, so even a fully risen globe keeps its centre under the bottom edge.
constexpr float CAP_SHARE_OF_DIAMETER = 0.49f;
constexpr float SINK = 22.0f;
// A faint cool sky light, so the night side keeps the shape of its continents.
constexpr Color AMBIENT = Color::rgba8(0x6E, 0x8C, 0xC8);
constexpr float AMBIENT_ENERGY = 0.16f;

}  // namespace

ComicBackdrop::ComicBackdrop(const ContentFiles* files, RuntimeDiagnostics* diagnostics, std::uint64_t seed)
    : files_(files), diagnostics_(diagnostics), seed_(seed) {
    set_name("ComicBackdrop");
    mouse_filter = ui::MouseFilter::ignore;
    clip_children = true;
}

ComicBackdrop::~ComicBackdrop() {
    // The tween's callbacks capture this, so it must not outlive the backdrop.
    if (motion_) motion_->kill();
}

Rect2 ComicBackdrop::globe_rect(Vec2 size, double ascent) {
    const float d = DIAMETER_SHARE * size.x;
    const float cap = std::min(CAP_SHARE_OF_HEIGHT * size.y, CAP_SHARE_OF_DIAMETER * d);
    const float drop = static_cast<float>(1.0 - ascent) * (cap + SINK);
    const float side = PICTURE_SHARE * d;
    const Vec2 centre{size.x * 0.5f, size.y + d * 0.5f - cap + drop};
    return {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
}

// Everything is computed from the absolute clock, not added up step by step, so the same clock
// gives the same place. Longitude runs from +z towards +x and latitude towards +y, in radians.
// Opacity swings between 0.62 and 1 times the wisp's own value.
void ComicBackdrop::drift(Cloud& cloud, double clock) {
    const double ripple = clock * cloud.wobble + cloud.pulse - cloud.lag;
    const double longitude = cloud.meridian + clock * cloud.heading + 0.12 * std::sin(ripple);
    const double latitude = cloud.latitude + 0.1 * std::sin(0.78 * ripple + 0.9);
    const double r = cloud.altitude + 0.014 * std::sin(ripple + 0.65);
    cloud.position = Vec3{static_cast<float>(std::sin(longitude) * std::cos(latitude) * r),
                          static_cast<float>(std::sin(latitude) * r),
                          static_cast<float>(std::cos(longitude) * std::cos(latitude) * r)};
    cloud.shown_opacity = cloud.opacity * (0.81 + 0.19 * std::sin(ripple + 0.4));
}

// ---------------------------------------------------------------- showing

void ComicBackdrop::entered_tree() {
    // Entering the tree again must not add a second set of children.
    if (!shown_) _show();
}

void ComicBackdrop::_show() {
    shown_ = true;
    auto& sky = add<ui::ColorRect>(SPACE_COLOR);
    sky.set_name("SpaceColor");
    sky.mouse_filter = ui::MouseFilter::ignore;
    sky.fill_parent();

    auto& stars = add<MenuStarfield>();
    stars.set_name("StoryStarfield");
    stars.field.quiet = quiet;
    stars.field.auto_advance = !quiet;
    stars.fill_parent();
    stars.set_process(!quiet);

    // This has to come before _make_clouds(), which needs the spin node and the fog textures.
    _load_model();
    if (scene_) {
        auto& globe = add<ui::TextureRect>();
        globe.set_name("RotatingEarth");
        globe.mouse_filter = ui::MouseFilter::ignore;
        globe.set_stretch(ui::TextureRect::Stretch::scale);
        globe.set_ignore_texture_size(true);
        picture_ = make_texture(Image(TARGET_SIZE, TARGET_SIZE), "RotatingEarth");
        globe.set_texture(picture_);
        globe_view_ = globe.weak();
        _make_clouds(seed_);
        for (std::size_t i = 0; i < clouds_.size(); ++i) {
            auto& wisp = add<ui::TextureRect>();
            wisp.set_name("CloudWisp" + std::to_string(i));
            wisp.mouse_filter = ui::MouseFilter::ignore;
            wisp.set_stretch(ui::TextureRect::Stretch::scale);
            wisp.set_ignore_texture_size(true);
            wisp.set_texture(fog_[clouds_[i].image]);
            wisp.flip_h = clouds_[i].mirrored;
            // Pushed in the order of clouds_, because _place_wisps() pairs the two lists by index.
            wisp_views_.push_back(wisp.weak());
        }
        for (Cloud& cloud : clouds_) drift(cloud, clock);
    }
    _place_objects();
    // With quiet set, processing stays off, so this first render is what gives the globe its
    // picture.
    if (scene_) render_globe();
    set_process(!quiet);
}

// Every early return leaves scene_ empty, which _show() takes as having no globe or clouds.
void ComicBackdrop::_load_model() {
    if (!files_) return;
    if (!files_->exists(MODEL_PATH)) {
        if (diagnostics_) diagnostics_->write_event("story_asset_missing", Json{{"path", MODEL_PATH}});
        return;
    }
    const auto bytes = files_->read_bytes(MODEL_PATH);
    std::optional<Scene3D> scene = bytes ? read_glb(*bytes) : std::nullopt;
    if (!scene || scene->roots.empty()) return;
    scene_ = std::move(scene);
    spin_ = scene_->find_node(SPIN_NODE);
    // Kept so that each render turns from the rest pose; turning the last result again would build
    // up rounding errors.
    if (spin_ >= 0) spin_rest_ = scene_->nodes[spin_].rotation;
    camera_.eye = CAMERA_AT;
    camera_.target = {};
    camera_.up = {0.0f, 1.0f, 0.0f};
    camera_.view_size = CAMERA_SIZE;
    camera_.width = TARGET_SIZE;
    camera_.height = TARGET_SIZE;
    lights_.ambient = AMBIENT;
    lights_.ambient_energy = AMBIENT_ENERGY;
    lights_.lights = {light_from_rotation(KEY_TURN, Color::white(), KEY_ENERGY),
                      light_from_rotation(FILL_TURN, Color::rgba8(0xB8, 0xD4, 0xFF), FILL_ENERGY)};
    for (const std::string_view path : FOG) {
        // Images that are absent or fail to load are skipped, so fog_ may be shorter than FOG.
        if (!files_->exists(path)) continue;
        if (std::optional<Image> image = files_->load_image(path))
            fog_.push_back(make_texture(std::move(*image)));
    }
}

void ComicBackdrop::_make_clouds(std::uint64_t seed) {
    clouds_.clear();
    if (spin_ < 0 || fog_.empty()) return;
    // A seed of 0 asks for a different sky each time. Any other seed repeats its sky only while
    // the draws below keep their number and order.
    SeededRandom random(seed != 0 ? seed : entropy_seed());
    const auto u = [&random](double low, double high) { return random.real(low, high); };
    for (int c = 0; c < CLUSTERS; ++c) {
        const double meridian = TAU * c / CLUSTERS + u(-0.28, 0.28);
        // With the wisp's own offset and the drift added, latitude stays between about 0.52 and
        // 1.38, short of the pole at 1.57.
        const double latitude = u(0.83, 1.04);
        const double heading = u(-0.05, 0.05);
        const double pulse = u(0.0, TAU);
        for (int i = 0; i < WISPS_PER_CLUSTER; ++i) {
            Cloud cloud;
            // Wraps over the images that did load: with two of them, cluster 2 and wisp 1 give 3 %
            // 2 = 1.
            cloud.image = (c + i) % static_cast<int>(fog_.size());
            cloud.width = static_cast<float>(u(0.23, 0.48));
            cloud.mirrored = random.unit() < 0.5;
            cloud.meridian = meridian + (i - 1) * 0.19 + u(-0.12, 0.12);
            cloud.latitude = latitude + u(-0.21, 0.24);
            cloud.altitude = u(1.045, 1.1);
            cloud.heading = heading + u(-0.012, 0.012);
            cloud.pulse = pulse;
            // Wisps of a cluster share one pulse, and the lag sets each a little behind the one
            // before it.
            cloud.lag = 0.61 * i;
            cloud.wobble = u(0.3, 0.53);
            cloud.opacity = u(0.36, 0.57);
            clouds_.push_back(cloud);
        }
    }
}

// ---------------------------------------------------------------- drawing and placing

void ComicBackdrop::render_globe() {
    if (!scene_) return;
    if (spin_ >= 0) {
        // Reducing the clock to one turn first keeps the angle small enough for float precision
        // however long the clock runs. A quarter of SPIN_SECONDS gives a quarter of TAU.
        const double turn = std::fmod(clock, SPIN_SECONDS) / SPIN_SECONDS * TAU;
        scene_->nodes[spin_].rotation =
            (spin_rest_ * Quat::about({0.0f, 1.0f, 0.0f}, static_cast<float>(turn))).normalized();
    }
    const std::vector<Affine3> world = scene_->world_transforms();
    picture_image_ = rasterize(project_scene(*scene_, world, camera_, lights_), TARGET_SIZE, TARGET_SIZE, 1);
    // Updates the texture the globe's view already holds, so the view needs no new one.
    if (picture_) picture_->update(picture_image_);
    ++renders_;
    // The wisps ride on the spin node, so they must follow the rotation just set.
    _place_wisps();
}

void ComicBackdrop::_place_objects() {
    const Rect2 globe = globe_rect(size(), ascent);
    if (auto view = globe_view_.lock()) view->set_rect(globe);
    _place_wisps();
}

void ComicBackdrop::_place_wisps() {
    if (!scene_ || spin_ < 0 || clouds_.empty()) return;
    const Rect2 globe = globe_rect(size(), ascent);
    const float per_pixel = globe.size.x / static_cast<float>(TARGET_SIZE);
    // Converts model units to backdrop units; TARGET_SIZE cancels out, leaving the globe's width
    // over CAMERA_SIZE.
    const float per_unit = static_cast<float>(TARGET_SIZE) / CAMERA_SIZE * per_pixel;
    const Affine3 spin_world = scene_->world_transforms()[spin_];
    const Vec3 eye = camera_.toward_eye();
    for (std::size_t i = 0; i < clouds_.size() && i < wisp_views_.size(); ++i) {
        auto* view = dynamic_cast<ui::TextureRect*>(wisp_views_[i].lock().get());
        if (!view) continue;
        const Cloud& cloud = clouds_[i];
        const Vec3 at = spin_world.apply(cloud.position);
        // Behind the globe: on the far side and inside its outline as the camera sees it.
        const float along = at.dot(eye);
        const Vec3 across = at - eye * along;
        // The globe is taken as a unit sphere. A wisp at radius 1.08 and 0.3 behind the centre is
        // about 1.04 off axis and still peeps past the edge; at 0.5 behind it is 0.96 off axis and
        // hidden.
        const bool hidden = along < 0.0f && across.length() < 1.0f;
        view->set_visible(!hidden);
        const Vec2 picture = camera_.to_picture(at);
        const Vec2 centre = globe.position + picture * per_pixel;
        const Vec2 image = fog_[cloud.image]->size();
        const float w = cloud.width * per_unit;
        // An image without width falls back to a square, which avoids dividing by zero.
        const float h = image.x > 0.0f ? w * image.y / image.x : w;
        view->set_rect({centre.x - w * 0.5f, centre.y - h * 0.5f, w, h});
        view->set_modulate(Color::white().with_alpha(static_cast<float>(cloud.shown_opacity)));
    }
}

void ComicBackdrop::size_changed() {
    _place_objects();
}

// ---------------------------------------------------------------- motion

void ComicBackdrop::advance(double delta_seconds) {
    // Moves only the state; nothing changes on screen until render_globe() runs.
    clock += delta_seconds;
    for (Cloud& cloud : clouds_) drift(cloud, clock);
}

void ComicBackdrop::process(double delta_seconds) {
    if (quiet || backgrounded_) return;
    advance(delta_seconds);
    // The clock runs on while the backdrop is hidden, so only the costly render is saved and the
    // globe reappears at its current angle.
    if (is_visible_in_tree()) render_globe();
}

void ComicBackdrop::set_backgrounded(bool away) {
    backgrounded_ = away;
    if (motion_) motion_->set_paused(away);
    if (auto stars = find_as<MenuStarfield>("StoryStarfield", false)) {
        if (away)
            stars->field.pause();
        else
            stars->field.resume();
    }
}

// Starts from the present ascent, so a call during a move carries on from there. The result is
// never null.
std::shared_ptr<ui::Tween> ComicBackdrop::move_globe(double target) {
    // Two live tweens would both write ascent.
    if (motion_) motion_->kill();
    ui::UiTree* owner = tree();
    if (!owner) {
        ascent = target;
        _place_objects();
        // Without a tree the globe jumps to the target, and the caller gets a tween that has
        // already been killed.
        motion_ = std::make_shared<ui::Tween>();
        motion_->kill();
        return motion_;
    }
    motion_ = owner->create_tween(this);
    motion_->property<double>([this] { return ascent; },
                              [this](double value) {
                                  ascent = value;
                                  _place_objects();
                                  queue_redraw();
                              },
                              target, quiet ? QUIET_GLOBE_SECONDS : GLOBE_SECONDS, ui::Trans::cubic,
                              ui::Ease::in_out);
    // A move begun in the background waits until set_backgrounded(false) releases it.
    motion_->set_paused(backgrounded_);
    return motion_;
}

}  // namespace tolvane
