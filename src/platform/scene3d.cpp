/*
 * Poses a tree of nodes and turns it into lit, sorted screen triangles. The usual path runs from
 * pose(), which writes sampled keys into the nodes, through world_transforms(), which chains local
 * transforms from the roots down, to mesh_bounds() or project_scene(), which read those transforms
 * by node index. Transforms computed before a pose do not follow it, so they must be taken again.
 * Colours come from a light rig working in world space, and an image can be laid over a finished
 * picture through an affine map.
 */
#include "platform/scene3d.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

constexpr float DEGREES = 3.14159265358979f / 180.0f;

// Same as basis times a diagonal matrix: a point is scaled along its own axes before it is
// rotated. Scaling rows instead would stretch it along the parent's axes.
Mat3 scaled_columns(const Mat3& basis, Vec3 scale) {
    Mat3 out = basis;
    for (int row = 0; row < 3; ++row) {
        out.m[row * 3 + 0] *= scale.x;
        out.m[row * 3 + 1] *= scale.y;
        out.m[row * 3 + 2] *= scale.z;
    }
    return out;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

Quat Quat::about(Vec3 axis, float radians) {
    // The formula needs a unit axis. A zero axis leaves x, y and z at 0, which amounts to no turn.
    const Vec3 a = axis.normalized();
    const float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

Quat Quat::from_euler_degrees(Vec3 degrees) {
    const Quat qx = about({1, 0, 0}, degrees.x * DEGREES);
    const Quat qy = about({0, 1, 0}, degrees.y * DEGREES);
    const Quat qz = about({0, 0, 1}, degrees.z * DEGREES);
    // The rightmost factor acts first: a point turns about Z, then X, then Y. Another order gives
    // a different attitude as soon as two angles are non-zero.
    return (qy * (qx * qz)).normalized();
}

Quat Quat::operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Quat Quat::normalized() const {
    const float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Written as a negated test so that a NaN length also ends here, not just zero.
    if (!(l > 0.0f)) return {};
    return {x / l, y / l, z / l, w / l};
}

Mat3 Quat::matrix() const {
    // The terms below hold for unit quaternions alone; another length would mix scaling into the
    // rotation.
    const Quat q = normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy),  //
             2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx),  //
             2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
}

Quat slerp(const Quat& from, const Quat& to, float t) {
    Quat b = to;
    float cosine = from.x * b.x + from.y * b.y + from.z * b.z + from.w * b.w;
    // A quaternion and its negative describe the same rotation. Flipping one when the dot product
    // is negative makes the blend take the shorter way round.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t, wb = t;
    // Close to 1 the sine in the divisor nears zero, so rotations less than about 3.6 degrees
    // apart use the plain linear weights. Otherwise, two rotations 90 degrees apart have cosine
    // 0.707, and t = 0.5 weighs both by 0.541.
    if (cosine < 0.9995f) {
        const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        const float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quat{from.x * wa + b.x * wb, from.y * wa + b.y * wb, from.z * wa + b.z * wb,
                from.w * wa + b.w * wb}
        .normalized();
}

Affine3 SceneNode::local() const {
    return {scaled_columns(rotation.matrix(), scale), translation};
}

float SceneAnimation::length() const {
    float out = 0.0f;
    for (const SceneTrack& track : tracks) {
        // Takes the last key as the latest, so key times must ascend. Tracks without keys add
        // nothing, and an animation without keys has length 0.
        if (!track.times.empty()) out = std::max(out, track.times.back());
    }
    return out;
}

// Searches just the nodes reachable from the roots, depth first, so among equal names the first in
// that order wins; -1 means none.
int Scene3D::find_node(std::string_view name) const {
    for (int root : roots) {
        for (int node : subtree(root)) {
            if (nodes[node].name == name) return node;
        }
    }
    return -1;
}

const SceneAnimation* Scene3D::find_animation(std::string_view name) const {
    for (const SceneAnimation& animation : animations) {
        // The pointer refers into the scene's own list and is valid as long as that element stays
        // in place.
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

std::vector<int> Scene3D::subtree(int node) const {
    std::vector<int> out;
    // An index outside the node list gives an empty result. The child lists themselves must name
    // existing nodes and hold no cycle, or the stack would never empty.
    if (node < 0 || node >= static_cast<int>(nodes.size())) return out;
    std::vector<int> stack{node};
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        out.push_back(at);
        const auto& children = nodes[at].children;
        // Pushed in reverse so that the first child is popped first. If node 0 has children 1 and
        // 2, and 1 has child 3, the result is 0, 1, 3, 2: a parent always precedes its children,
        // which world_transforms() depends on.
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
    }
    return out;
}

std::vector<int> Scene3D::scene_nodes() const {
    std::vector<int> out;
    for (int root : roots) {
        const std::vector<int> below = subtree(root);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::vector<Affine3> Scene3D::world_transforms() const {
    // Indexed like `nodes`. Nodes that no root reaches keep the default transform.
    std::vector<Affine3> world(nodes.size());
    for (int root : roots) {
        world[root] = nodes[root].local();
        for (int node : subtree(root)) {
            // The parent's entry is final by now, as subtree() lists it earlier. With an
            // unrotated, unscaled root moved by (10, 0, 0) and a child moved by (0, 5, 0), the
            // child's origin lands at (10, 5, 0).
            for (int child : nodes[node].children) world[child] = world[node] * nodes[child].local();
        }
    }
    return world;
}

// Overwrites just the properties that have a track; the others keep what an earlier pose or the
// loaded scene left there.
void Scene3D::pose(const SceneAnimation& animation, float seconds) {
    for (const SceneTrack& track : animation.tracks) {
        if (track.node < 0 || track.node >= static_cast<int>(nodes.size()) || track.times.empty()) continue;
        const auto& times = track.times;
        // Ends as the index of the first key later than `seconds`. At 0 the time lies before the
        // first key and that key's value holds; at times.size() the last key's value holds.
        std::size_t next = 0;
        while (next < times.size() && times[next] <= seconds) ++next;
        std::array<float, 4> a = track.values[next == 0 ? 0 : next - 1];
        std::array<float, 4> b = a;
        float t = 0.0f;
        if (next > 0 && next < times.size()) {
            b = track.values[next];
            const float span = times[next] - times[next - 1];
            // With keys at 0, 1 and 3 and seconds = 2, next is 2 and t = (2 - 1) / (3 - 1) = 0.5.
            t = span > 0.0f ? (seconds - times[next - 1]) / span : 0.0f;
        }
        SceneNode& node = nodes[track.node];
        if (track.path == TrackPath::rotation) {
            // Rotations go through slerp() because blending components linearly would not turn at
            // an even rate.
            node.rotation = slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, t);
        } else {
            const Vec3 va{a[0], a[1], a[2]}, vb{b[0], b[1], b[2]};
            const Vec3 v = va + (vb - va) * t;
            (track.path == TrackPath::translation ? node.translation : node.scale) = v;
        }
    }
}

Bounds3 Bounds3::merged(const Bounds3& o) const {
    return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
            {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
}

std::optional<Bounds3> mesh_bounds(const Scene3D& scene, const std::vector<Affine3>& world) {
    std::optional<Bounds3> out;
    for (int n : scene.scene_nodes()) {
        const int mesh = scene.nodes[n].mesh;
        if (mesh < 0 || mesh >= static_cast<int>(scene.meshes.size())) continue;
        std::optional<Bounds3> box;
        for (const SceneSurface& surface : scene.meshes[mesh].surfaces) {
            for (Vec3 p : surface.positions) {
                // Transforming each vertex rather than the corners of a local box keeps the bounds
                // tight under rotation.
                const Vec3 w = world[n].apply(p);
                box = box ? box->merged({w, w}) : Bounds3{w, w};
            }
        }
        // A mesh without vertices has no box and must not pull the bounds toward the origin.
        if (!box) continue;
        // A running box for which has_volume() is false is replaced by the next one instead of
        // merged, so the order of the nodes can affect the result.
        out = out && out->has_volume() ? out->merged(*box) : *box;
    }
    return out;
}

Color LightRig::shade(Color albedo, float roughness, bool metal, Vec3 normal, Vec3 to_eye) const {
    // The lower bound keeps the division below finite: 0.05 gives an exponent of 800, 0.5 gives 8
    // and 1 gives 2.
    const float rough = std::clamp(roughness, 0.05f, 1.0f);
    // A satin sheen: the highlight widens and dims as the surface gets rougher.
    const float shininess = 2.0f / (rough * rough);
    // At roughness 0.5 the strength is 0.55 for metal and 0.175 otherwise; at 1 it falls to 0 and
    // no highlight is left.
    const float sheen = (1.0f - rough) * (metal ? 1.1f : 0.35f);
    const float diffuse_share = metal ? 0.3f : 1.0f;
    float r = albedo.r * ambient.r * ambient_energy, g = albedo.g * ambient.g * ambient_energy,
          b = albedo.b * ambient.b * ambient_energy;
    for (const DirectionalLight& light : lights) {
        const float lambert = std::max(0.0f, normal.dot(light.toward_light));
        const Vec3 half = (light.toward_light + to_eye).normalized();
        // A face turned away from the light gets no highlight, even where the halfway vector would
        // still yield one.
        const float highlight =
            lambert > 0.0f ? std::pow(std::max(0.0f, normal.dot(half)), shininess) * sheen : 0.0f;
        const float e = light.energy;
        // Metal tints its highlight with its own colour; other surfaces reflect the light's.
        const Color spec = metal ? albedo.lerp(Color::white(), 0.25f) : Color::white();
        r += light.color.r * e * (albedo.r * lambert * diffuse_share + spec.r * highlight);
        g += light.color.g * e * (albedo.g * lambert * diffuse_share + spec.g * highlight);
        b += light.color.b * e * (albedo.b * lambert * diffuse_share + spec.b * highlight);
    }
    // Lights add up without a limit in the loop and are clamped just once here, so their order
    // hardly matters and strong light saturates to full channels.
    return {clamp01(r), clamp01(g), clamp01(b), albedo.a};
}

DirectionalLight light_from_rotation(Vec3 degrees, Color color, float energy) {
    // An unrotated light lies toward +Z, so it shines along -Z. With -90 degrees about X the
    // direction becomes (0, 1, 0): light coming from +Y.
    const Vec3 toward = Quat::from_euler_degrees(degrees).matrix().apply({0, 0, 1});
    return {toward.normalized(), color, energy};
}

namespace {

struct CameraAxes {
    Vec3 forward, right, up;
};

CameraAxes axes_of(const SceneCamera& camera) {
    const Vec3 forward = (camera.target - camera.eye).normalized();
    Vec3 right = forward.cross(camera.up).normalized();
    // The cross product vanishes when the view runs parallel to `up`, so a fixed right axis steps
    // in. Looking along -Y with `up` at +Y, the picture's up direction then becomes -Z.
    if (right == Vec3{}) right = {1, 0, 0};
    // Up is rebuilt from the other two axes, so the camera's `up` need not be perpendicular to the
    // view.
    return {forward, right, right.cross(forward)};
}

}  // namespace

Vec2 SceneCamera::to_picture(Vec3 point) const {
    const CameraAxes axes = axes_of(*this);
    const Vec3 d = point - eye;
    // `view_size` is the height of the view in world units. With height 200 and view size 4 a unit
    // covers 50 pixels, so a point one unit above the target's line lands at y = 50. A view size
    // of 0 maps everything to the centre.
    const float per_unit = view_size > 0.0f ? static_cast<float>(height) / view_size : 0.0f;
    return {width * 0.5f + d.dot(axes.right) * per_unit, height * 0.5f - d.dot(axes.up) * per_unit};
}

float SceneCamera::depth(Vec3 point) const {
    // Negated so that larger is nearer, as ScreenTriangle expects: a point 3 units ahead gives -3
    // and one 5 ahead gives -5.
    return -(point - eye).dot(axes_of(*this).forward);
}

Vec3 SceneCamera::toward_eye() const {
    return -axes_of(*this).forward;
}

// Both indices must be valid, as neither is checked; the material index is, and one outside the
// list yields the default look.
SurfaceLook material_look(const Scene3D& scene, int mesh, int surface) {
    const int material = scene.meshes[mesh].surfaces[surface].material;
    if (material < 0 || material >= static_cast<int>(scene.materials.size())) return {};
    const SceneMaterial& m = scene.materials[material];
    return {m.albedo, m.roughness, m.metallic >= 0.5f};
}

// `world` must hold one transform per node of this scene, as world_transforms() returns it.
std::vector<ScreenTriangle> project_scene(const Scene3D& scene, const std::vector<Affine3>& world,
                                          const SceneCamera& camera, const LightRig& lights,
                                          const SurfaceLooks& looks) {
    std::vector<ScreenTriangle> out;
    if (!camera.usable()) return out;
    const CameraAxes axes = axes_of(camera);
    // One direction serves all faces, since the view rays of an orthographic camera are parallel.
    const Vec3 to_eye = -axes.forward;
    const float per_unit = static_cast<float>(camera.height) / camera.view_size;
    auto picture = [&](Vec3 p) {
        const Vec3 d = p - camera.eye;
        return Vec2{camera.width * 0.5f + d.dot(axes.right) * per_unit,
                    camera.height * 0.5f - d.dot(axes.up) * per_unit};
    };
    std::vector<Vec3> placed;
    for (int n : scene.scene_nodes()) {
        const int mesh = scene.nodes[n].mesh;
        if (mesh < 0 || mesh >= static_cast<int>(scene.meshes.size())) continue;
        const auto& surfaces = scene.meshes[mesh].surfaces;
        for (std::size_t s = 0; s < surfaces.size(); ++s) {
            const SceneSurface& surface = surfaces[s];
            // When given, the callback replaces the scene's materials entirely; it is asked once
            // per surface, not per triangle.
            const SurfaceLook look =
                looks ? looks(mesh, static_cast<int>(s)) : material_look(scene, mesh, static_cast<int>(s));
            placed.resize(surface.positions.size());
            for (std::size_t v = 0; v < placed.size(); ++v) placed[v] = world[n].apply(surface.positions[v]);
            // Indices come in threes; one or two left over at the end are ignored.
            for (std::size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
                const Vec3 a = placed[surface.indices[i]], b = placed[surface.indices[i + 1]],
                           c = placed[surface.indices[i + 2]];
                // Taken from the placed corners, so uneven node scaling needs no separate
                // correction of the normals.
                const Vec3 normal = (b - a).cross(c - a).normalized();
                if (normal == Vec3{} || normal.dot(to_eye) <= 0.0f) continue;
                ScreenTriangle tri;
                tri.points = {picture(a), picture(b), picture(c)};
                tri.depth = {-(a - camera.eye).dot(axes.forward), -(b - camera.eye).dot(axes.forward),
                             -(c - camera.eye).dot(axes.forward)};
                tri.color = lights.shade(look.tone, look.roughness, look.metal, normal, to_eye);
                out.push_back(tri);
            }
        }
    }
    // Triangles of all meshes are sorted together, since parts of different nodes can overlap in
    // the picture.
    std::stable_sort(out.begin(), out.end(), [](const ScreenTriangle& l, const ScreenTriangle& r) {
        return l.mean_depth() < r.mean_depth();
    });
    return out;
}

// The three points are where the overlay's top left, top right and bottom left corners land, in
// picture pixels; the fourth corner follows as a parallelogram.
void draw_affine_overlay(Image& picture, const Image& overlay, Vec2 p0, Vec2 p1, Vec2 p2) {
    if (picture.empty() || overlay.empty()) return;
    const float w = static_cast<float>(overlay.width()), h = static_cast<float>(overlay.height());
    // Picture = p0 + ex * u + ey * v, u and v in overlay pixels.
    const Vec2 ex{(p1.x - p0.x) / w, (p1.y - p0.y) / w};
    const Vec2 ey{(p2.x - p0.x) / h, (p2.y - p0.y) / h};
    const float det = ex.x * ey.y - ey.x * ex.y;
    // A collapsed parallelogram has no inverse map. The negated test also stops on NaN.
    if (!(std::fabs(det) > 1e-9f)) return;
    const Vec2 p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
    const float left = std::min({p0.x, p1.x, p2.x, p3.x}), right = std::max({p0.x, p1.x, p2.x, p3.x});
    const float top = std::min({p0.y, p1.y, p2.y, p3.y}), bottom = std::max({p0.y, p1.y, p2.y, p3.y});
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(picture.width() - 1, static_cast<int>(std::ceil(right)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(picture.height() - 1, static_cast<int>(std::ceil(bottom)));
    auto sample = [&](float u, float v, int channel) {
        // Texel centres lie at half coordinates: u = 1.0 is midway between texels 0 and 1, so ix
        // is 0 and tx is 0.5.
        const float fx = u - 0.5f, fy = v - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = fx - ix, ty = fy - iy;
        // Clamped to the overlay's edge texels: the quad's own edge does the cutting.
        auto at = [&](int x, int y) -> float {
            const Rgba8 p =
                overlay.pixel(std::clamp(x, 0, overlay.width() - 1), std::clamp(y, 0, overlay.height() - 1));
            const std::uint8_t values[4] = {p.r, p.g, p.b, p.a};
            return values[channel] / 255.0f;
        };
        const float top_row = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float low_row = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        return top_row + (low_row - top_row) * ty;
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - p0.x, dy = y + 0.5f - p0.y;
            // Inverts the map by Cramer's rule at the pixel's centre. A 10 x 10 overlay with
            // corners (20, 20), (40, 20) and (20, 40) has ex = (2, 0) and ey = (0, 2), so pixel
            // (25, 20) reads the overlay at u = 2.75, v = 0.25.
            const float u = (dx * ey.y - ey.x * dy) / det;
            const float v = (ex.x * dy - dx * ex.y) / det;
            if (u < 0.0f || v < 0.0f || u > w || v > h) continue;
            const float alpha = sample(u, v, 3);
            if (alpha <= 0.0f) continue;
            const float cr = sample(u, v, 0), cg = sample(u, v, 1), cb = sample(u, v, 2);
            const Rgba8 under = picture.pixel(x, y);
            const float ua = under.a / 255.0f;
            // Source-over with colours not premultiplied, hence the division in `mix`. Alpha 0.5
            // over alpha 0.5 gives 0.75, with the overlay's colour weighing 2/3 and the one below
            // 1/3.
            const float out_a = alpha + ua * (1.0f - alpha);
            auto mix = [&](float over, std::uint8_t below) {
                const float value =
                    out_a > 0.0f ? (over * alpha + below / 255.0f * ua * (1.0f - alpha)) / out_a : 0.0f;
                return static_cast<std::uint8_t>(std::lround(clamp01(value) * 255.0f));
            };
            picture.set_pixel(x, y,
                              {mix(cr, under.r), mix(cg, under.g), mix(cb, under.b),
                               static_cast<std::uint8_t>(std::lround(clamp01(out_a) * 255.0f))});
        }
    }
}

}  // namespace tolvane
