/*
 * Shows one medal, first as a flat picture tinted in its metal and then, when its model can be
 * used, as a 3D medal drawn in software that turns and carries an engraving. show_medal loads the
 * model, recolours its surfaces for the grade named by the stem's ending, frames it and engraves a
 * label or the local earned date. These steps must keep that order, since framing measures the
 * stretched model and engraving reads the recoloured surfaces. The viewport redraws into one
 * texture that the image control also holds, so a new frame needs no new wiring. process keeps the
 * medal turning unless the reduced form was asked for or a flip has stopped it on one face.
 */
#include "incentives/screens/medal_preview.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/gltf.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "services/game_locale.h"

namespace tolvane {

namespace {

constexpr float DEGREES = 3.14159265358979f / 180.0f;

// The three lights of the medal: a warm key from the upper left, a cool fill and a rim.
struct MedalLight {
    Vec3 rotation;
    Color color;
    float energy;
};
constexpr std::array<MedalLight, 3> MEDAL_LIGHTS = {{
    {{-39.0f, -42.0f, 0.0f}, Color::rgba8(0xFF, 0xF3, 0xE9), 1.38f},
    {{15.0f, 58.0f, 0.0f}, Color::rgba8(0xDF, 0xEC, 0xFF), 0.53f},
    {{-29.0f, 150.0f, 0.0f}, Color::rgba8(0xE4, 0xEE, 0xFF), 1.24f},
}};
constexpr Color AMBIENT = Color::rgba8(0xE6, 0xEA, 0xF4);
constexpr float AMBIENT_ENERGY = 0.56f;

// Scales the colour towards black by the fraction f and keeps alpha: f = 0.35 leaves 65% of each
// channel. lightened is its mirror, closing the fraction f of the gap to white.
Color darkened(Color c, float f) {
    return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a};
}
Color lightened(Color c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

// Clamps before scaling, so a channel pushed outside 0..1 cannot wrap around in the byte. It
// rounds rather than truncates: 0.5 gives 127.5 and becomes 128.
std::uint8_t byte_of(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Packs the rounded channels as RGBA, so two colours that differ by less than a byte step can
// share a key. Red is cast to unsigned first because a byte promotes to int, and 128 or more
// shifted by 24 would not fit a signed int.
std::uint32_t colour_key(Color c) {
    return (static_cast<std::uint32_t>(byte_of(c.r)) << 24) | (byte_of(c.g) << 16) | (byte_of(c.b) << 8) |
           byte_of(c.a);
}

// A material's name as the refinish table writes it: lower case, blanks as underscores.
std::string finish_key(std::string_view name) {
    std::string out(name);
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that a
    // plain char can hold for non-ASCII bytes.
    for (char& c : out) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Division rounded down instead of towards zero, for a positive or negative a. With a = -1 and b =
// 86400, C++ division gives 0 and the correction makes it -1, so a moment just before 1970 belongs
// to the day before.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The civil date of a day count from 1970-01-01.
void civil_from_days(std::int64_t z, std::int64_t& y, int& m, int& d) {
    // Moves day zero to 1 March of year 0, which puts the leap day at the end of each counted
    // year. For z = 0 this gives 719468, then era 4, year 369 of the era, day 306 of that year and
    // month index 10, which is 1 January 1970.
    z += 719468;
    // An era is 400 years, or 146097 days. The negative branch makes the division round down, so
    // doe stays within 0..146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // The counted year starts in March, so January and February already belong to the next civil
    // year and add one.
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

// ---------------------------------------------------------------- masks and finishes

GlyphMask GlyphMask::from_image(const Image& image) {
    // Coverage is red times alpha, so a transparent pixel counts as empty whatever colour it
    // stores. Adding 127 rounds the division: red 255 at alpha 128 gives 128.
    GlyphMask out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba8 p = image.pixel(x, y);
            out.set(x, y, static_cast<std::uint8_t>((p.r * p.a + 127) / 255));
        }
    }
    return out;
}

// Recolours a copy and leaves alpha alone, so the picture keeps its outline and soft edges.
Image ThumbnailFinish::apply(const Image& image) const {
    Image out = image;
    auto& px = out.rgba();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const float r = px[i] / 255.0f, g = px[i + 1] / 255.0f, b = px[i + 2] / 255.0f;
        const float light = 0.299f * r + 0.587f * g + 0.114f * b;
        // The alloy lit by the image's own shading: dark folds stay dark, highlights go pale.
        const float shade = 0.35f + 0.95f * light;
        // Blends 62% of the way from the pixel's own colour to the lit alloy. Shade above 1 adds
        // half its excess, which pushes highlights towards white. A black pixel has shade 0.35, so
        // an alloy channel of 1.0 gives 0.35 * 0.62 = 0.217, or byte 55.
        auto channel = [&](float own, float alloy) {
            const float metal = std::min(1.0f, alloy * shade + std::max(0.0f, shade - 1.0f) * 0.5f);
            return byte_of(own + (metal - own) * 0.62f);
        };
        px[i] = channel(r, alloy_.r);
        px[i + 1] = channel(g, alloy_.g);
        px[i + 2] = channel(b, alloy_.b);
    }
    return out;
}

// The first picture finished under a key is kept, and later calls with that key ignore the image
// they pass. The key must therefore identify the picture's content; show_medal uses the file path.
TextureRef ThumbnailFinish::finished(const std::string& key, const Image& image) {
    if (auto found = finished_.find(key); found != finished_.end()) return found->second;
    TextureRef made = make_texture(apply(image), key);
    finished_.emplace(key, made);
    return made;
}

// ---------------------------------------------------------------- the render target

MedalViewport::MedalViewport(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      picture_(make_texture(Image(width_, height_))) {
    mouse_filter = ui::MouseFilter::ignore;
}

// The pose must be set before the world transforms are taken, because the triangles and the
// engraving are both placed from them. Without a turn animation the scene is drawn as it stands.
void MedalViewport::render() {
    if (turn) scene.pose(*turn, static_cast<float>(position));
    const std::vector<Affine3> world = scene.world_transforms();
    // Looks are resolved per mesh and surface: an override from _finish_model wins, and otherwise
    // the model's own material is used. The scene's materials are never rewritten.
    const auto triangles = project_scene(scene, world, camera, lights, [this](int mesh, int surface) {
        if (auto found = overrides.find({mesh, surface}); found != overrides.end()) return found->second;
        return material_look(scene, mesh, surface);
    });
    // Two samples a pixel along each axis: the target's anti-aliasing.
    Image image = rasterize(triangles, width_, height_, 2);
    // The engraving is laid over the finished picture, so no part of the model can cover it; only
    // the facing test below hides it when the medal shows its back.
    if (engraving_node >= 0 && !engraving_image.empty()) {
        const Affine3& at = world[engraving_node];
        // The quad is seen from the front only.
        if (at.basis.apply({0, 0, 1}).dot(camera.toward_eye()) > 0.0f) {
            const float hx = engraving_size.x * 0.5f, hy = engraving_size.y * 0.5f;
            // Three corners of the quad (upper left, upper right, lower left) are enough, as they
            // determine an affine mapping and the fourth follows.
            draw_affine_overlay(image, engraving_image, camera.to_picture(at.apply({-hx, hy, 0})),
                                camera.to_picture(at.apply({hx, hy, 0})),
                                camera.to_picture(at.apply({-hx, -hy, 0})));
        }
    }
    // Updates the existing texture instead of making another, so the image control that was given
    // picture() shows the new frame.
    picture_->update(std::move(image));
    ++renders_;
}

void MedalViewport::advance(double delta_seconds) {
    // The position wraps at the end of the turn: with length 4, a step from 3.9 to 4.1 continues
    // at 0.1. A zero length is held at 0, because fmod by zero gives no number.
    if (playing && turn) {
        const double length = turn->length();
        position = length > 0.0 ? std::fmod(position + delta_seconds * speed, length) : 0.0;
    }
    // A hidden preview still moves its position but skips the costly drawing, so it reappears
    // where the turn would have been by then.
    if (render_mode == RenderMode::always && playing) {
        const Control* preview = parent();
        if (preview && preview->is_visible_in_tree()) render();
    }
}

// ---------------------------------------------------------------- the preview

MedalPreview::MedalPreview(const ContentFiles& files, const Host& host, const GameLocale* locale,
                           std::shared_ptr<Font> font)
    : files_(files), host_(host), locale_(locale), font_(std::move(font)) {
    mouse_filter = ui::MouseFilter::ignore;
}

std::string MedalPreview::asset_stem(std::string_view category, std::int64_t tier) {
    const bool always_gold = category == "final" || category == "monthly";
    const std::size_t grade =
        always_gold ? 2 : static_cast<std::size_t>(std::clamp<std::int64_t>(tier, 0, 2));
    return std::string(ART_DIR) + "M_" + std::string(category) + "_" + std::string(GRADES[grade]);
}

// Reads the grade back from the ending that asset_stem writes, so GRADES and METALS must keep the
// same order. A stem with no known ending gets the last metal.
Color MedalPreview::metal_of(std::string_view stem) {
    for (std::size_t i = 0; i < GRADES.size(); ++i) {
        const std::string ending = "_" + std::string(GRADES[i]);
        if (stem.ends_with(ending)) return METALS[i];
    }
    return METALS[2];
}

std::shared_ptr<ThumbnailFinish> MedalPreview::thumbnail_finish(std::string_view stem) {
    // Shared by every preview and the medal page for the whole run of the app.
    static std::map<std::uint32_t, std::shared_ptr<ThumbnailFinish>> thumbnail_materials;
    const Color metal = metal_of(stem);
    // Keyed by metal and not by stem, so medals of one grade share a finish together with its
    // cache of pictures. The subscript inserts an empty pointer for a new metal, which the next
    // line fills.
    auto& finish = thumbnail_materials[colour_key(metal)];
    if (!finish) finish = std::make_shared<ThumbnailFinish>(metal);
    return finish;
}

std::array<std::string, 2> MedalPreview::local_date_lines(const Host& host, std::int64_t unix_time) {
    // Adds the zone offset first and then splits the sum into day and time with plain arithmetic.
    // Unix time 0 at an offset of -60 minutes is -3600, which is day -1 and second 82800, so the
    // lines read 1969.12.31 and 23:00.
    const std::int64_t local = unix_time + static_cast<std::int64_t>(host.time_zone_offset_minutes()) * 60;
    const std::int64_t day = floor_div(local, 86400);
    // Since the day was rounded down, this lies in 0..86399 even before 1970, and the hour and
    // minute cannot be negative.
    const std::int64_t second = local - day * 86400;
    std::int64_t year = 0;
    int month = 0, mday = 0;
    civil_from_days(day, year, month, mday);
    char date[48], time[16];
    std::snprintf(date, sizeof date, "%04lld.%02d.%02d", static_cast<long long>(year), month, mday);
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60));
    return {date, time};
}

// Chooses a look by the normalised material name: exact names first, then prefixes. An empty
// result means that the surface keeps its own material.
std::optional<SurfaceLook> MedalPreview::_metal_finish(const SceneMaterial& material, Color m) {
    const std::string name = finish_key(material.name);
    const Color b = material.albedo;
    // Moves the material's own colour towards the target by t, so differences between parts remain
    // visible: at 0.88 only 12% of the original colour is left.
    auto row = [&](Color target, float t, float roughness) {
        return SurfaceLook{b.lerp(target, t), roughness, true};
    };
    auto one_of = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (one_of({"inset_navy", "armor_panel_inset"})) return row(darkened(m, 0.35f), 0.88f, 0.33f);
    if (one_of({"chassis_titanium", "r2_armorgunmetal", "r2_darktitanium", "armor_panel_graphite",
                "rear_armor_blue_gray"}))
        return row(darkened(m, 0.35f), 0.71f, 0.33f);
    if (one_of({"armor_panel_ceramic", "armor_face_fastener", "r2_armorceramic", "r2_warmtitanium"}))
        return row(lightened(m, 0.13f), 0.64f, 0.26f);
    if (one_of({"gunmetal", "r2_navydeep", "r2_landingdeck", "midnight"}))
        return row(darkened(m, 0.6f), 0.62f, 0.33f);
    if (name.starts_with("metal_")) return row(darkened(m, 0.14f), 0.76f, 0.33f);
    if (name.starts_with("trim_")) return row(lightened(m, 0.23f), 0.82f, 0.27f);
    if (name.starts_with("engraving_satin_")) {
        // Not the metal finish: a copy of the material itself, recoloured.
        return SurfaceLook{b.lerp(lightened(m, 0.18f), 0.76f), 0.38f, material.metallic >= 0.5f};
    }
    return std::nullopt;
}

// Copies glyph cells from the atlas into a plate-sized mask, one row for the date and one for the
// time, each centred by its own length.
GlyphMask MedalPreview::_date_mask(const GlyphMask& atlas, const std::array<std::string, 2>& lines) {
    GlyphMask mask(MASK_WIDTH, MASK_HEIGHT);
    for (int r = 0; r < 2; ++r) {
        const std::string& line = lines[r];
        const int top = LINE_TOP + LINE_STEP * r;
        const int left = (MASK_WIDTH - static_cast<int>(line.size()) * GLYPH_WIDTH) / 2;
        for (std::size_t column = 0; column < line.size(); ++column) {
            const std::size_t glyph = GLYPHS.find(line[column]);
            // A character that the atlas lacks leaves its cell blank but still takes up its width,
            // so the rest of the line does not shift.
            if (glyph == std::string_view::npos) continue;
            // The index in GLYPHS gives the cell: the remainder is its column and the quotient its
            // row. GLYPH_X and GLYPH_Y then skip the margin inside the cell, so the order of
            // GLYPHS must match the atlas.
            const int cx = static_cast<int>(glyph % CELLS_PER_ROW) * CELL + GLYPH_X;
            const int cy = static_cast<int>(glyph / CELLS_PER_ROW) * CELL + GLYPH_Y;
            const int x0 = left + GLYPH_WIDTH * static_cast<int>(column);
            for (int y = 0; y < GLYPH_HEIGHT; ++y) {
                for (int x = 0; x < GLYPH_WIDTH; ++x) {
                    const int dx = x0 + x, dy = top + y;
                    // A line longer than the plate (a far-future year of an edited save) is cut
                    // at the mask's edges.
                    if (dx < 0 || dy < 0 || dx >= MASK_WIDTH || dy >= MASK_HEIGHT) continue;
                    mask.set(dx, dy, atlas.at(cx + x, cy + y));
                }
            }
        }
    }
    return mask;
}

// Turns the mask into an overlay that fakes depth, with a darker plate colour inside the strokes
// and a paler one just under them.
Image MedalPreview::_engraving_image(const GlyphMask& mask, Color plate) {
    Image out(mask.width, mask.height);
    const Color cut = darkened(plate, 0.58f);
    const Color lip = lightened(plate, 0.42f);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const float inside = mask.at(x, y) / 255.0f;
            // The lower lip of each cut catches the light.
            const float above = mask.at(x, y - 2) / 255.0f;
            // The cut takes precedence over the lip, so the pale edge appears only where a pixel
            // is outside a stroke and the one two rows up is inside. Mask coverage goes into alpha
            // to keep the edges soft: 128 becomes 120 after the 0.94 factor.
            if (inside > 0.0f) {
                out.set_pixel(x, y,
                              {byte_of(cut.r), byte_of(cut.g), byte_of(cut.b), byte_of(inside * 0.94f)});
            } else if (above > 0.0f) {
                out.set_pixel(x, y, {byte_of(lip.r), byte_of(lip.g), byte_of(lip.b), byte_of(above * 0.55f)});
            }
        }
    }
    return out;
}

// Fits a camera to the model's bounds. An early return leaves view_size at 0, and show_medal gives
// up the 3D view when the camera is not usable.
SceneCamera MedalPreview::_frame_model(const Scene3D& scene, int width, int height) {
    SceneCamera camera;
    camera.width = width;
    camera.height = height;
    camera.view_size = 0.0f;
    const std::optional<Bounds3> bounds = mesh_bounds(scene, scene.world_transforms());
    // Without any extent (no mesh, or every vertex at one point) there is nothing to frame.
    if (!bounds || bounds->size() == Vec3{}) return camera;
    // The radius, around the vertical axis through the origin, of a circle that holds the whole
    // box, so the medal stays in frame at every angle about that axis. With x in -1..2 and z in
    // -0.5..0.5 it is hypot(2, 0.5), about 2.06.
    const float span = std::hypot(std::max(std::fabs(bounds->min.x), std::fabs(bounds->max.x)),
                                  std::max(std::fabs(bounds->min.z), std::fabs(bounds->max.z)));
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    // The size is measured along the picture's height, so the turning width of 2 * span is divided
    // by the aspect before the two are compared. Height 2, span 1.8 and aspect 1.5 give max(2,
    // 2.4) * 1.13, about 2.71, which leaves a 13% margin.
    const float size = std::max(bounds->size().y, 2.0f * span / aspect) * 1.13f;
    // Written as a negated comparison so that a size that is not a number is refused too. An
    // infinite size can come from a zero width, which makes the aspect 0.
    if (!(size > 0.0f) || !std::isfinite(size)) return camera;
    // More than three times the span, so the eye stays outside the model at any angle. It sits a
    // little to the right and above, looking slightly down at the centre.
    const float distance = span * 3.0f + 3.0f;
    const float centre = bounds->centre().y;
    camera.view_size = size;
    camera.eye = {0.07f * distance, centre + 0.11f * distance, distance};
    camera.target = {0.0f, centre, 0.0f};
    return camera;
}

void MedalPreview::_finish_model(MedalViewport& viewport, Color metal) const {
    Scene3D& scene = viewport.scene;
    if (const int assembly = scene.find_node("MedalAssembly"); assembly >= 0) {
        // Must happen before _frame_model, which measures the scaled nodes; stretching later could
        // push the medal out of the picture.
        scene.nodes[assembly].scale.y *= ASSEMBLY_STRETCH;
    }
    // One finish per source material, shared by every surface that uses it.
    std::map<int, std::optional<SurfaceLook>> finishes;
    // Visits only nodes reachable from the roots. A mesh used by several nodes is handled again
    // with the same result, since the key holds just the mesh and the surface.
    for (int root : scene.roots) {
        for (int node : scene.subtree(root)) {
            const int mesh = scene.nodes[node].mesh;
            if (mesh < 0) continue;
            const auto& surfaces = scene.meshes[mesh].surfaces;
            for (std::size_t s = 0; s < surfaces.size(); ++s) {
                const int material = surfaces[s].material;
                if (material < 0) continue;
                auto found = finishes.find(material);
                if (found == finishes.end())
                    found = finishes.emplace(material, _metal_finish(scene.materials[material], metal)).first;
                // An empty result is stored as well, so a material that matches no rule is tested
                // once and its surfaces get no override.
                if (!found->second) continue;
                const std::pair<int, int> key{mesh, static_cast<int>(s)};
                viewport.overrides[key] = *found->second;
                // Records which overrides are true metal finishes. _engrave relies on this set to
                // decide whether the plate's override may supply the engraving's colour.
                if (!finish_key(scene.materials[material].name).starts_with("engraving_satin_"))
                    viewport.metal_overrides.insert(key);
            }
        }
    }
}

void MedalPreview::_engrave(MedalViewport& viewport, std::int64_t earned_at, std::string_view text) const {
    Scene3D& scene = viewport.scene;
    const int anchor = scene.find_node("EngravingAnchor");
    // A model without the anchor is shown without any engraving.
    if (anchor < 0) return;
    SceneNode quad;
    // Laid flat in the anchor's horizontal plane, just above it.
    quad.rotation = Quat::about({1, 0, 0}, -90.0f * DEGREES);
    quad.translation = {0.0f, ENGRAVING_LIFT, 0.0f};
    // Zero or a negative time means that there is no earned date to cut, so the given text is
    // shown in its place.
    if (earned_at <= 0) {
        quad.name = "EngravingLabel";
        viewport.engraving = MedalViewport::Engraving::label;
        viewport.label_text = locale_ ? locale_->text(text) : std::string(text);
        // Without a usable font the overlay image stays empty, and render then skips the engraving
        // while the medal itself still shows.
        if (font_ && font_->valid()) {
            if (TextureRef run = font_->render(viewport.label_text, LABEL_SIZE)) {
                Image tinted = run->image();
                auto& px = tinted.rgba();
                // Only the colour bytes are replaced; the alpha that carries the letter shapes
                // stays.
                for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
                    px[i] = byte_of(LABEL_COLOR.r);
                    px[i + 1] = byte_of(LABEL_COLOR.g);
                    px[i + 2] = byte_of(LABEL_COLOR.b);
                }
                // Taken before the move below, because the image's dimensions cannot be relied on
                // once it has been moved from.
                viewport.engraving_size = {tinted.width() * LABEL_UNITS_PER_PIXEL,
                                           tinted.height() * LABEL_UNITS_PER_PIXEL};
                viewport.engraving_image = std::move(tinted);
            }
        }
    } else {
        quad.name = "EngravedDate";
        viewport.engraving = MedalViewport::Engraving::date;
        viewport.plate_color = DEFAULT_PLATE;
        if (const int plate = scene.find_node("EngravingPlate"); plate >= 0) {
            const int mesh = scene.nodes[plate].mesh;
            if (mesh >= 0 && !scene.meshes[mesh].surfaces.empty()) {
                const std::pair<int, int> first{mesh, 0};
                const int material = scene.meshes[mesh].surfaces[0].material;
                // The surface's active material: a metal finish is no plain material and gives
                // no colour; a recoloured copy gives its own.
                if (viewport.metal_overrides.count(first) == 0) {
                    if (auto found = viewport.overrides.find(first); found != viewport.overrides.end())
                        viewport.plate_color = found->second.tone;
                    else if (material >= 0)
                        viewport.plate_color = scene.materials[material].albedo;
                }
            }
        }
        const std::optional<Image> atlas = files_.load_image(std::string(ART_DIR) + std::string(DATE_ATLAS));
        // A missing atlas does not fail the preview; an empty glyph mask stands in for it.
        const GlyphMask glyphs = atlas ? GlyphMask::from_image(*atlas) : GlyphMask();
        viewport.date_mask = _date_mask(glyphs, local_date_lines(host_, earned_at));
        viewport.engraving_image = _engraving_image(viewport.date_mask, viewport.plate_color);
        viewport.engraving_size = {PLATE_WIDTH, PLATE_HEIGHT};
    }
    // Adding a node may reallocate the vector, so the anchor is reached by index afterwards and
    // not through a reference. As a child of the anchor, the quad follows it through the turn.
    scene.nodes.push_back(std::move(quad));
    viewport.engraving_node = static_cast<int>(scene.nodes.size()) - 1;
    scene.nodes[anchor].children.push_back(viewport.engraving_node);
}

// Looked up by name on each call, so no stale pointer can survive _clear. It is null while only
// the flat picture is up, and the name must match the one set in show_medal.
MedalViewport* MedalPreview::viewport() const {
    return find_as<MedalViewport>("MedalViewport", false);
}

ui::TextureRect* MedalPreview::image_view() const {
    return find_as<ui::TextureRect>("MedalPreviewTexture", false);
}

void MedalPreview::_clear() {
    // The loop removes every child of that name, so image_view and viewport cannot find a leftover
    // from an earlier medal. The flip state is reset too, so the next medal starts from its front.
    for (const char* name : {"MedalPreviewTexture", "MedalViewport"}) {
        while (Control* old = find(name, false)) remove_child(*old);
    }
    showing_back_ = false;
    flipped_ = false;
    set_process(false);
}

// Returns true only when the 3D medal is attached. On false the image control stays in place with
// the flat picture, or with no texture if that file could not be loaded.
bool MedalPreview::show_medal(std::string_view stem, std::int64_t earned_at, std::string_view engraving_text,
                              bool reduced) {
    _clear();
    mouse_filter = ui::MouseFilter::ignore;
    auto view = std::make_shared<ui::TextureRect>();
    view->set_name("MedalPreviewTexture");
    view->mouse_filter = ui::MouseFilter::ignore;
    view->set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
    view->set_ignore_texture_size(true);
    const std::string flat_path = std::string(stem) + ".png";
    if (const std::optional<Image> flat = files_.load_image(flat_path)) {
        view->set_texture(thumbnail_finish(stem)->finished(flat_path, *flat));
    }
    add_child(view);
    view->fill_parent();

    // Each failure below returns before anything of the 3D view is attached: the scene and the
    // target made so far go with this call.
    const std::string model_path = std::string(stem) + ".glb";
    if (!files_.exists(model_path)) return false;
    const auto bytes = files_.read_bytes(model_path);
    if (!bytes) return false;
    std::optional<Scene3D> scene = read_glb(*bytes);
    if (!scene || scene->roots.empty()) return false;
    if (scene->animations.empty() || !scene->find_animation(TURN)) return false;

    // A dialog may ask before its layout has run: the control's minimum size stands in then.
    const Vec2 size{std::max(this->width(), custom_minimum_size().x),
                    std::max(this->height(), custom_minimum_size().y)};
    const int width = static_cast<int>(std::floor(size.x * TARGET_SCALE));
    const int height = static_cast<int>(std::floor(size.y * TARGET_SCALE));
    auto target = std::make_shared<MedalViewport>(width, height);
    target->set_name("MedalViewport");
    target->scene = std::move(*scene);
    // Looked up again in the target's own scene after the move, so that turn refers to the scene
    // that render poses.
    target->turn = target->scene.find_animation(TURN);
    _finish_model(*target, metal_of(stem));
    target->camera = _frame_model(target->scene, width, height);
    if (!target->camera.usable()) return false;
    target->lights.ambient = AMBIENT;
    target->lights.ambient_energy = AMBIENT_ENERGY;
    for (const MedalLight& light : MEDAL_LIGHTS)
        target->lights.lights.push_back(light_from_rotation(light.rotation, light.color, light.energy));
    _engrave(*target, earned_at, engraving_text);

    // The target has to be a child before _show_face is called, as that method finds it through
    // viewport(). From here on the image control shows the target's picture instead of the flat
    // one.
    add_child(target);
    view->set_texture(target->picture());
    const double length = target->turn->length();
    // One turn takes TURN_SECONDS whatever length the model gives it.
    target->speed = length / TURN_SECONDS;
    if (reduced) {
        _show_face(false);
    } else {
        target->position = 0.0;
        target->playing = true;
        target->render_mode = MedalViewport::RenderMode::always;
        // Draws the first frame at once, so the image control does not wait for the next process
        // call to have something to show.
        target->render();
        set_process(true);
    }
    return true;
}

// Freezes the medal on one side and draws it once. The back is the middle of the turn: with a
// length of 4 it is position 2, and the front is 0. Without a 3D view nothing changes, not even
// showing_back_.
void MedalPreview::_show_face(bool back) {
    MedalViewport* target = viewport();
    if (!target) return;
    showing_back_ = back;
    target->playing = false;
    target->position = back && target->turn ? target->turn->length() * 0.5 : 0.0;
    target->render_mode = MedalViewport::RenderMode::once;
    target->render();
    set_process(false);
}

// Stops the turning until another medal is shown, since only _clear resets flipped_. The first
// flip shows the back, and the returned caption names the side that the next flip would bring.
std::string MedalPreview::flip() {
    flipped_ = true;
    _show_face(!showing_back_);
    const std::string_view caption = showing_back_ ? SHOW_FRONT : SHOW_BACK;
    return locale_ ? locale_->text(caption) : std::string(caption);
}

void MedalPreview::process(double delta_seconds) {
    if (MedalViewport* target = viewport(); target && !flipped_) target->advance(delta_seconds);
}

}  // namespace tolvane
