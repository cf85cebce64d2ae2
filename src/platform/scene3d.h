#pragma once
// A small 3D scene for the off-screen views of the menus (the medal preview): a tree of named
// nodes with translation, rotation and scale; meshes made of surfaces, each a triangle list with
// one named material (an albedo colour and a roughness); and named animations whose tracks move,
// turn or scale nodes over time. Scenes come from packaged binary glTF files (platform/gltf.h).
//
// The scene is drawn by the CPU 3D layer: every surface is put in world space, lit face by face
// by an ambient light and coloured directional lights (metal surfaces take a satin highlight
// whose spread follows their roughness), projected by an orthographic camera that can stand
// anywhere, and rasterised with a depth buffer (platform/render3d.h).
//
// Axes follow glTF: X to the right, Y up, Z toward the viewer of the front.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "platform/math2d.h"
#include "platform/render3d.h"

namespace tolvane {

// A unit quaternion (x, y, z, w) turning scene space.
struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    static Quat about(Vec3 axis, float radians);
    // The turn of Euler angles in degrees applied as Y after X after Z (about Z first).
    static Quat from_euler_degrees(Vec3 degrees);
    Quat operator*(const Quat& inner) const;
    Quat normalized() const;
    Mat3 matrix() const;
    bool operator==(const Quat&) const = default;
};

// The spherical interpolation from `from` to `to` at t, along the shorter arc.
Quat slerp(const Quat& from, const Quat& to, float t);

// A basis (turn and scale together) and an origin.
struct Affine3 {
    Mat3 basis;
    Vec3 origin;

    Vec3 apply(Vec3 point) const { return basis.apply(point) + origin; }
    // (*this) after `inner`.
    Affine3 operator*(const Affine3& inner) const { return {basis * inner.basis, apply(inner.origin)}; }
};

struct SceneMaterial {
    std::string name;
    Color albedo = Color::white();
    float roughness = 1.0f;
    float metallic = 0.0f;
};

// One triangle list of a mesh with one material (-1: none).
struct SceneSurface {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;  // three a triangle, counter-clockwise from outside
    int material = -1;
};

struct SceneMesh {
    std::string name;
    std::vector<SceneSurface> surfaces;
};

struct SceneNode {
    std::string name;
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    int mesh = -1;
    std::vector<int> children;

    Affine3 local() const;
};

enum class TrackPath { translation, rotation, scale };

// Key frames of one property of one node, linear between keys (rotations by slerp), held
// before the first and after the last.
struct SceneTrack {
    int node = 0;
    TrackPath path = TrackPath::rotation;
    std::vector<float> times;                  // seconds, rising
    std::vector<std::array<float, 4>> values;  // x y z (w for rotations)
};

struct SceneAnimation {
    std::string name;
    std::vector<SceneTrack> tracks;

    // The time of the last key of any track.
    float length() const;
};

struct Scene3D {
    std::vector<SceneNode> nodes;
    std::vector<SceneMesh> meshes;
    std::vector<SceneMaterial> materials;
    std::vector<SceneAnimation> animations;
    std::vector<int> roots;  // the nodes of the scene without a parent

    // The first node of that name in tree order from the roots (depth first), else -1.
    int find_node(std::string_view name) const;
    const SceneAnimation* find_animation(std::string_view name) const;
    // The world transform of every node, by node index.
    std::vector<Affine3> world_transforms() const;
    // The nodes below `node` (itself first), depth first.
    std::vector<int> subtree(int node) const;
    // Every node of the scene: those below the roots, in tree order. Other nodes of the list
    // are no part of it.
    std::vector<int> scene_nodes() const;
    // Sets the nodes an animation moves to their pose at `seconds` (clamped into its length).
    void pose(const SceneAnimation& animation, float seconds);
};

// An axis-aligned box in world space.
struct Bounds3 {
    Vec3 min, max;

    Vec3 size() const { return max - min; }
    Vec3 centre() const { return (min + max) * 0.5f; }
    bool has_volume() const { return size().x > 0.0f && size().y > 0.0f && size().z > 0.0f; }
    Bounds3 merged(const Bounds3& other) const;
};

// The union of the world boxes of every mesh node of the scene; until the union has a volume each box
// replaces it (a flat first box does not pin a corner at a plane). None without any vertex.
std::optional<Bounds3> mesh_bounds(const Scene3D& scene, const std::vector<Affine3>& world);

struct DirectionalLight {
    Vec3 toward_light;  // unit vector from the surface toward the light
    Color color = Color::white();
    float energy = 1.0f;
};

// An ambient light and directional lights, evaluated once per face.
struct LightRig {
    Color ambient = Color::white();
    float ambient_energy = 0.3f;
    std::vector<DirectionalLight> lights;

    // The lit colour of a surface of `albedo` with the unit normal, seen from `to_eye`. A metal
    // surface is satin: little diffuse light, a tinted highlight that widens and dims as the
    // roughness grows.
    Color shade(Color albedo, float roughness, bool metal, Vec3 normal, Vec3 to_eye) const;
};

// A light turned by Euler angles in degrees (as `Quat::from_euler_degrees`) shines along its -Z.
DirectionalLight light_from_rotation(Vec3 degrees, Color color, float energy);

// An orthographic camera at `eye` looking at `target`, `view_size` units high on the picture.
struct SceneCamera {
    Vec3 eye{0.0f, 0.0f, 10.0f};
    Vec3 target;
    Vec3 up{0.0f, 1.0f, 0.0f};
    float view_size = 2.0f;
    int width = 1;
    int height = 1;

    // The picture point of a world point (y down) and its depth (larger is nearer).
    Vec2 to_picture(Vec3 point) const;
    float depth(Vec3 point) const;
    // The unit vector from the scene toward the camera.
    Vec3 toward_eye() const;
    bool usable() const { return view_size > 0.0f && width > 0 && height > 0; }
};

// How one surface is drawn: its colour, roughness and whether it is metal.
struct SurfaceLook {
    Color tone = Color::white();
    float roughness = 1.0f;
    bool metal = false;
};

// The look of (mesh index, surface index); by default the surface's own material.
using SurfaceLooks = std::function<SurfaceLook(int mesh, int surface)>;
SurfaceLook material_look(const Scene3D& scene, int mesh, int surface);

// Every face of every mesh node of the scene facing the camera, lit and projected, sorted far to near.
std::vector<ScreenTriangle> project_scene(const Scene3D& scene, const std::vector<Affine3>& world,
                                          const SceneCamera& camera, const LightRig& lights,
                                          const SurfaceLooks& looks = {});

// Draws `overlay` onto `picture` through the affine map that takes the overlay's top-left,
// top-right and bottom-left corners to the three picture points (bilinear samples, alpha over).
void draw_affine_overlay(Image& picture, const Image& overlay, Vec2 top_left, Vec2 top_right,
                         Vec2 bottom_left);

}  // namespace tolvane
