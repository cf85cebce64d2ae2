/*
 * Flies the showcase aircraft by one small motion state: drift offset, roll, pitch, boost and
 * elapsed time. `load` must run first, as it fills the model, mounts, ports and hull image that
 * the other methods read. After that, `advance` changes the state each frame and hands over to
 * `sync_pose`, which places the image, refreshes the nozzle fill and renders the model, in that
 * order. `draw` then puts plumes and brackets at positions worked out from the same state, so they
 * stay with the hull.
 */
#include "shell/home_aircraft.h"

#include <algorithm>
#include <cmath>

#include "effects/aircraft_halo.h"
#include "effects/exhaust_effects.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"
#include "services/services.h"
#include "shell/aircraft_icon.h"

namespace tolvane {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// A long stall does not jump the drift.
constexpr double LONGEST_STEP = 0.1;
// The camera sees 1.25 times the larger side of the aircraft's view box.
constexpr float VIEW_MARGIN = 1.25f;
// The rest position's height in the showcase.
constexpr float REST_Y = 73.0f;

// Smoothstep: 0 up to `a`, 1 from `b` on, with a flat slope at both ends. `a` and `b` must differ,
// since their distance is the divisor. For example, smooth(0.0, 0.17, 0.085) has t = 0.5 and gives
// 0.5.
double smooth(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

HomeAircraft::HomeAircraft() : HomeAircraft(entropy_seed()) {}

HomeAircraft::HomeAircraft(std::uint64_t seed) : random_(seed) {
    mouse_filter = ui::MouseFilter::ignore;
    set_process(true);
}

// "PL01" gives "assets/ui/home_hulls/PL01.mesh".
std::string HomeAircraft::model_path(std::string_view asset_id) {
    return std::string(MODEL_FOLDER) + std::string(asset_id) + ".mesh";
}

// The result points into the static table, so it stays valid for as long as the program runs.
const NozzleMount* HomeAircraft::nozzle_mount(std::string_view aircraft) {
    for (const NozzleMount& mount : NOZZLE_MOUNTS)
        if (mount.aircraft == aircraft) return &mount;
    return nullptr;
}

bool HomeAircraft::load(Services& services) {
    const std::string path = model_path(asset_id);
    const Json& asset = services.flight_data->entry("assets", asset_id);
    const Json& box = json_at(asset, "view_box");
    float side = 64.0f;
    if (box.is_array() && box.size() == 4)
        side = static_cast<float>(std::max(json_real(box[2], 64.0), json_real(box[3], 64.0)));
    // The floor of 1 keeps the camera scale, which divides by this, finite. A 64-unit box gives 80
    // view units, so one model unit covers 165 / 80 = 2.06 render pixels.
    view_units_ = VIEW_MARGIN * std::max(1.0f, side);

    // Cleared first, so a failed read leaves no model from an earlier load.
    model_.reset();
    if (const auto text = services.platform.content.read_text(path)) model_ = read_mesh(*text);
    mounts_ = nozzle_mount(asset_id);
    if (!model_) {
        services.platform.log.warning(std::string(MODEL_MISSING) + path);
        services.diagnostics->write_event("visual_fallback", Json{{"id", asset_id}, {"path", path}});
    }
    ports_ = ExhaustEffects::ports(*services.flight_data, asset_id);

    HaloMaterial material = AircraftHalo::material_for(*services.flight_data, asset_id, false);
    frame_color = material.color;
    frame_color.a = 0.84f;

    auto& image = add<AircraftIcon>();
    image_ = &image;
    image.set_name("HullShowcase");
    image.node.material = material;
    image.mouse_filter = ui::MouseFilter::ignore;
    image.set_ignore_texture_size(true);
    image.set_stretch(ui::TextureRect::Stretch::scale);
    const Vec2 shown = HULL_SIZE * IMAGE_SCALE;
    // 132 * 1.25 = 165, the same number as `RENDER_PIXELS`: one render pixel to one design unit.
    image.set_size(shown);
    if (model_) {
        render_ = make_texture(Image(RENDER_PIXELS, RENDER_PIXELS), "home_showcase:" + asset_id);
        image.set_texture(render_);
        nozzle_fill.enabled = mounts_ != nullptr;
        nozzle_fill.flame = PLUME_HIGHLIGHT;
        // Has to be settled before `sync_pose` below, which renders only while this flag is set.
        rendering_ = !suspended;
    } else {
        render_.reset();
        rendering_ = false;
        const TextureRegion neutral = services.hull_poses->neutral_texture(asset_id);
        if (neutral.valid()) image.set_region(neutral);
    }
    // A quiet showcase gets no leg and no boost, so its offset stays at zero.
    if (!quiet) {
        _next_leg();
        boost_wait = random_.real(1.8, 3.4);
    }
    // Makes the first picture. A quiet showcase depends on it, because `advance` returns early
    // there and never renders.
    sync_pose();
    return has_model();
}

// `advance` returns before it touches the clock while suspended, so the motion later resumes from
// the pose where it stopped.
void HomeAircraft::set_suspended(bool on) {
    suspended = on;
    rendering_ = !on && has_model();
    // Back in the foreground a quiet showcase is rendered once more; a moving one every frame.
    if (rendering_ && quiet) _render();
}

void HomeAircraft::_next_leg() {
    leg_start = offset;
    leg_age = 0.0;
    leg_seconds = random_.real(2.8, 4.1);
    // Each leg heads for the other side of the rest position, so the aircraft keeps crossing the
    // middle. Only an offset of exactly zero, as at the start, is decided by a coin toss.
    const double direction = offset.x > 0.0f   ? -1.0
                             : offset.x < 0.0f ? 1.0
                                               : (random_.unit() < 0.5 ? -1.0 : 1.0);
    leg_target = Vec2(static_cast<float>(direction * random_.real(9.0, 18.0)),
                      static_cast<float>(random_.real(-3.0, 3.0)));
}

void HomeAircraft::advance(double delta_seconds) {
    if (quiet || suspended || !is_visible_in_tree()) return;
    const double step = std::clamp(delta_seconds, 0.0, LONGEST_STEP);
    elapsed += step;
    leg_age = std::min(leg_seconds, leg_age + step);
    const double t = leg_seconds > 0.0 ? leg_age / leg_seconds : 1.0;
    // A quintic ease from 0 to 1 whose speed and acceleration are zero at both ends, so one leg
    // runs into the next without a jerk.
    const double ease = t * t * t * (10.0 + t * (-15.0 + 6.0 * t));
    const Vec2 travel = leg_target - leg_start;
    offset = leg_start + travel * static_cast<float>(ease);
    // The derivative of the ease over time. It peaks at 1.875 / leg_seconds halfway through: a
    // 30-unit leg of 4 seconds reaches about 14 units a second, enough for the full bank below.
    const double speed = leg_seconds > 0.0 ? 30.0 * t * t * (1.0 - t) * (1.0 - t) / leg_seconds : 0.0;
    const Vec2 velocity = travel * static_cast<float>(speed);

    // A negative `boost_age` means waiting. The wait counts down to zero, the boost runs for
    // `BOOST_SECONDS`, and a new wait is then drawn.
    if (boost_age < 0.0) {
        boost_wait -= step;
        if (boost_wait <= 0.0) boost_age = 0.0;
    } else {
        boost_age += step;
        if (boost_age >= BOOST_SECONDS) {
            boost_age = -1.0;
            boost_wait = random_.real(5.5, 8.5);
        }
    }
    if (boost_age >= 0.0) {
        // The squared sine starts and ends at 0 with no sudden change and reaches 1 in the middle,
        // at 0.825 seconds.
        const double s = std::sin(kPi * boost_age / BOOST_SECONDS);
        boost = s * s;
    } else {
        boost = 0.0;
    }

    // The share of the remaining angle closed in this step. The exponential makes it independent
    // of the frame rate: for a fixed target, one step of 0.1 or two of 0.05 both close about 39 %.
    const double response = 1.0 - std::exp(-5.0 * step);
    const double roll_target = 18.0 * kDegree * std::clamp(velocity.x / 13.0, -1.0, 1.0);
    // A full boost asks for -6 degrees by itself; the clamp keeps drift and boost together within
    // 6 degrees either way.
    const double pitch_target = std::clamp(0.7 * velocity.y - 6.0 * boost, -6.0, 6.0) * kDegree;
    roll += (roll_target - roll) * response;
    pitch += (pitch_target - pitch) * response;

    sync_pose();
    // Comes after the pose is synced. The ease is 1 here, so the next leg starts from the point
    // just shown.
    if (leg_age >= leg_seconds) _next_leg();
}

Vec2 HomeAircraft::visual_center() const {
    const double bob = quiet ? 0.0 : 3.0 * std::sin(2.0 * kPi * elapsed / 4.8);
    return Vec2(size().x * 0.5f, REST_Y) + offset + Vec2(0.0f, static_cast<float>(bob - 7.0 * boost));
}

Mat3 HomeAircraft::rotation_basis() const {
    return Mat3::rotation_x(static_cast<float>(pitch)) * Mat3::rotation_y(static_cast<float>(roll));
}

void HomeAircraft::sync_pose() {
    if (image_) image_->set_position(visual_center() - image_->size() * 0.5f);
    // Must precede the render, which reads the nozzle centres and matrix for this pose.
    if (model_ && mounts_) _sync_nozzle_fill();
    if (rendering_) _render();
    queue_redraw();
}

// Uses the same camera setup as `render_model`. If the two differed, the flame fill and the plumes
// would slide off the rendered nozzles.
Vec2 HomeAircraft::project(Vec3 model_point) const {
    OrthoCamera camera;
    camera.rotation = rotation_basis();
    camera.scale = static_cast<float>(RENDER_PIXELS) / view_units_;
    camera.center = Vec2(RENDER_PIXELS * 0.5f, RENDER_PIXELS * 0.5f);
    return camera.to_screen(camera.turn(model_point)) * (1.0f / static_cast<float>(RENDER_PIXELS));
}

// Projects one-unit steps across and down from the left mount to see how the pose distorts an
// opening. The camera is orthographic, so the same steps hold for the right nozzle. `mounts_` must
// not be null.
void HomeAircraft::_sync_nozzle_fill() {
    const Vec2 left = project(mounts_->left);
    const Vec2 right = project(mounts_->right);
    Vec2 across = project(mounts_->left + Vec3(1.0f, 0.0f, 0.0f)) - left;
    const Vec2 down = project(mounts_->left + Vec3(0.0f, -1.0f, 0.0f)) - left;
    // A shorter step across makes the filled ellipse narrower: its half width becomes 2.0 * 0.86 =
    // 1.72 model units.
    if (asset_id != "PL01") across = across * 0.86f;
    nozzle_fill.centers = {left.x, left.y, right.x, right.y};
    // The inverse of the matrix whose columns are `across` and `down`.
    const float det = across.x * down.y - down.x * across.y;
    if (std::fabs(det) < 1e-12f) {
        nozzle_fill.uv_to_nozzle = {};
        return;
    }
    // For PL01 with an 80-unit view and no tilt, one unit across is 0.0125 of the render, so an
    // offset of 0.025 sideways becomes 2 nozzle units, the rim of the opening.
    nozzle_fill.uv_to_nozzle = {down.y / det, -down.x / det, -across.y / det, across.x / det};
}

Image HomeAircraft::render_model(bool nozzle_flames) const {
    if (!model_) return {};
    OrthoCamera camera;
    camera.rotation = rotation_basis();
    camera.scale = static_cast<float>(RENDER_PIXELS) / view_units_;
    camera.center = Vec2(RENDER_PIXELS * 0.5f, RENDER_PIXELS * 0.5f);
    // Four samples a pixel.
    Image image = rasterize(tolvane::project(*model_, camera, Lighting{}), RENDER_PIXELS, RENDER_PIXELS, 2);
    if (!nozzle_flames || !nozzle_fill.enabled) return image;
    // The flame fills each opening from its centre out, over the hull's own pixels only.
    const auto& m = nozzle_fill.uv_to_nozzle;
    // The search box reaches 3 model units, beyond the opening's radius of 2, so no tilt can push
    // the ellipse outside it.
    const float reach = 3.0f * camera.scale;
    for (int side = 0; side < 2; ++side) {
        const Vec2 centre(nozzle_fill.centers[side * 2], nozzle_fill.centers[side * 2 + 1]);
        const Vec2 at = centre * static_cast<float>(RENDER_PIXELS);
        // Clamped to the image, so a nozzle near the border never leads to a pixel outside it.
        const int x0 = std::max(0, static_cast<int>(at.x - reach)),
                  x1 = std::min(RENDER_PIXELS - 1, static_cast<int>(at.x + reach));
        const int y0 = std::max(0, static_cast<int>(at.y - reach)),
                  y1 = std::min(RENDER_PIXELS - 1, static_cast<int>(at.y + reach));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Rgba8 pixel = image.pixel(x, y);
                if (pixel.a == 0) continue;
                // The half pixel measures from the pixel's centre, in the same 0 .. 1 units as
                // `centers`.
                const Vec2 d = Vec2((x + 0.5f) / RENDER_PIXELS, (y + 0.5f) / RENDER_PIXELS) - centre;
                const Vec2 n(m[0] * d.x + m[1] * d.y, m[2] * d.x + m[3] * d.y);
                const float share = 1.0f - n.length() / NOZZLE_OPENING;
                if (share <= 0.0f) continue;
                // Full flame within 0.75 nozzle units of the centre, where the share is 0.625 or
                // more, fading to nothing at 2.
                const float w = std::min(1.0f, share * 1.6f);
                auto mix = [w](std::uint8_t c, float flame) {
                    return static_cast<std::uint8_t>(std::lround(c + (flame * 255.0f - c) * w));
                };
                pixel = {mix(pixel.r, nozzle_fill.flame.r), mix(pixel.g, nozzle_fill.flame.g),
                         mix(pixel.b, nozzle_fill.flame.b), pixel.a};
                image.set_pixel(x, y, pixel);
            }
        }
    }
    return image;
}

void HomeAircraft::_render() {
    if (!render_) return;
    render_->update(render_model(true));
    // The halo keeps a glow per picture; only the newest one of the render is of use.
    if (image_) {
        // Read after the update, so the glow that stays is the one for the new picture. Glows of
        // other textures are left alone.
        const std::uint64_t id = render_->id(), version = render_->version();
        std::erase_if(image_->node.glows, [id, version](const HaloNode::Glow& glow) {
            return glow.texture_id == id && glow.texture_version != version;
        });
        image_->queue_redraw();
    }
}

std::vector<Vec2> HomeAircraft::emitter_positions() const {
    const Vec2 centre = visual_center();
    std::vector<Vec2> out;
    if (mounts_ && model_) {
        const Vec2 shown = HULL_SIZE * IMAGE_SCALE;
        for (const Vec3& mount : {mounts_->left, mounts_->right}) {
            // Measured from the middle of the render, which sits at the visual centre: (0.45,
            // 0.82) becomes (-8.25, 52.8) design units.
            const Vec2 p = project(mount) - Vec2(0.5f, 0.5f);
            out.push_back(centre + Vec2(p.x * shown.x, p.y * shown.y));
        }
        return out;
    }
    const Mat3 turn = rotation_basis();
    for (const Vec2& port : ports_) {
        // Ports are fractions of the hull size with y downward. y is flipped for the rotation and
        // flipped back afterwards: untilted, (0.1, 0.4) ends 13.2 right of and 52.8 below the
        // centre.
        const Vec3 turned = turn.apply(Vec3(port.x * HULL_SIZE.x, -port.y * HULL_SIZE.y, 0.0f));
        out.push_back(centre + Vec2(turned.x, -turned.y));
    }
    return out;
}

// At rest the plume is about 8.3 wide and 23.8 long before the flicker; a full boost makes that
// 10.6 by 45.1. The flicker keeps the length factor between 0.83 and 1.05.
Vec2 HomeAircraft::flame_scale() const {
    const double pulse =
        quiet ? 1.0 : 0.94 + 0.07 * std::sin(29.0 * elapsed) + 0.04 * std::sin(53.0 * elapsed);
    const double width = HULL_SIZE.x * 0.063 * (1.0 + 0.28 * boost);
    const double length = HULL_SIZE.x * 0.18 * pulse * (1.0 + 0.9 * boost);
    return Vec2(static_cast<float>(width), static_cast<float>(length));
}

namespace {

// A ring seen at a slant: a circle squashed to a third of its height, stroked wide and warm,
// then thin and pale.
void draw_ring(Canvas& canvas, Vec2 centre, float radius, float opacity) {
    if (opacity <= 0.0f || radius <= 0.0f) return;
    std::array<Vec2, 21> points;
    // The 21st point falls on the first and closes the ring.
    for (int k = 0; k <= 20; ++k) {
        const double a = 2.0 * kPi * k / 20.0;
        points[k] = centre + Vec2(static_cast<float>(radius * std::cos(a)),
                                  static_cast<float>(0.34 * radius * std::sin(a)));
    }
    const Color wide(1.0f, 0.36f, 0.08f, 0.6f * opacity);
    const Color thin(1.0f, 0.88f, 0.53f, opacity);
    canvas.draw_polyline(points, std::span<const Color>(&wide, 1), 2.4f);
    canvas.draw_polyline(points, std::span<const Color>(&thin, 1), 1.0f);
}

}  // namespace

void HomeAircraft::_draw_plume(Canvas& canvas, Vec2 emitter, int index, Vec2 scale) const {
    const float width = scale.x;
    // Shortens the plume so that the longest layer, the glow, stops 5 units above the bottom edge.
    // With 32 units below the emitter the limit is 27 / 1.08 = 25; with 5 or less it is 0.
    const float length = std::min(scale.y, std::max(0.0f, size().y - emitter.y - 5.0f) / PLUME_GLOW_LENGTH);
    const ExhaustEffects::PlumeMesh& shape = ExhaustEffects::straight_mesh();
    std::vector<Vertex> vertices(shape.outline.size());
    for (const ShowcasePlumeLayer& layer : PLUME_LAYERS) {
        for (std::size_t i = 0; i < shape.outline.size(); ++i) {
            const Vec2 p = shape.outline[i];
            vertices[i] = {
                emitter + Vec2(p.x * width * layer.width, p.y * length * layer.length), layer.color, {}};
        }
        canvas.draw_triangles(vertices, shape.triangles);
    }
    draw_ring(canvas, emitter + Vec2(0.0f, 0.1f * length), 0.56f * width, 0.9f);
    // The index shifts the second nozzle's rings by 0.12 of a cycle, so the two plumes do not
    // pulse in step.
    const double travel = quiet ? 0.0 : 3.2 * elapsed + 0.12 * index;
    for (int k = 0; k < 2; ++k) {
        const double p = std::fmod(travel + 0.23 + 0.5 * k, 1.0);
        // Opacity is zero at both ends of the cycle, which hides the jump when a ring wraps from
        // the tail back to the nozzle.
        const double opacity = smooth(0.0, 0.17, p) * (1.0 - smooth(0.51, 1.0, p));
        // Over a cycle the ring moves from 0.19 to 0.69 of the length while its radius shrinks
        // from 0.63 to 0.29 of the width.
        draw_ring(canvas, emitter + Vec2(0.0f, static_cast<float>(length * (0.19 + 0.5 * p))),
                  static_cast<float>(width * (0.63 + (0.29 - 0.63) * p)), static_cast<float>(opacity));
    }
}

void HomeAircraft::draw(Canvas& canvas) {
    // The plumes and the brackets lie beneath the hull image (a child, drawn after this).
    const Vec2 scale = flame_scale();
    const std::vector<Vec2> emitters = emitter_positions();
    for (std::size_t i = 0; i < emitters.size(); ++i)
        _draw_plume(canvas, emitters[i], static_cast<int>(i), scale);
    const Vec2 centre = visual_center();
    // The sign picks the side and also turns the 7-unit arms inward, toward the hull.
    for (const float s : {-1.0f, 1.0f}) {
        const float x = centre.x + 79.0f * s;
        const Vec2 top(x, centre.y - 14.0f), bottom(x, centre.y + 14.0f);
        canvas.draw_line(top, bottom, frame_color, 1.0f);
        canvas.draw_line(top, top - Vec2(7.0f * s, 0.0f), frame_color, 1.0f);
        canvas.draw_line(bottom, bottom - Vec2(7.0f * s, 0.0f), frame_color, 1.0f);
    }
}

}  // namespace tolvane
