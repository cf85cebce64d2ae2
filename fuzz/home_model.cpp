// The packaged 3D models: the home page's hull meshes and the medals' binary glTF scenes.
// Whatever a file holds, its reader reads it or refuses it without a crash, and a model it
// reads is posed, framed, lit, projected, drawn into a recording canvas and rasterised as the
// home page and the medal viewer do it, without a crash.
//
// An input that begins like a binary glTF file is read as one, any other as a hull mesh.

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_support.h"
#include "incentives/screens/medal_preview.h"
#include "platform/canvas.h"
#include "platform/gltf.h"
#include "platform/render3d.h"
#include "platform/scene3d.h"

namespace {

using namespace tolvane;

constexpr int PICTURE = 40;

void show_mesh(const Mesh& mesh) {
    for (const float roll : {0.0f, 0.6f, -1.2f}) {
        OrthoCamera camera;
        camera.rotation = Mat3::pitch_then_roll(0.35f, roll);
        camera.scale = static_cast<float>(PICTURE) / 80.0f;
        camera.center = {PICTURE * 0.5f, PICTURE * 0.5f};
        const auto triangles =
            project(mesh, camera, Lighting{}, roll < 0.0f ? FaceCulling::none : FaceCulling::back);
        RecordingCanvas canvas;
        draw_triangles(canvas, triangles);
        (void)rasterize(triangles, PICTURE, PICTURE, 2);
    }
}

void show_scene(Scene3D& scene) {
    LightRig lights;
    lights.lights.push_back(light_from_rotation({-40.0f, 30.0f, 0.0f}, Color::white(), 1.2f));
    for (const float seconds : {0.0f, 0.7f, 1e9f}) {
        if (!scene.animations.empty()) scene.pose(scene.animations.front(), seconds);
        (void)scene.find_node("MedalAssembly");
        const SceneCamera camera = MedalPreview::_frame_model(scene, PICTURE, PICTURE);
        if (!camera.usable()) continue;
        const auto triangles = project_scene(scene, scene.world_transforms(), camera, lights);
        RecordingCanvas canvas;
        draw_triangles(canvas, triangles);
        (void)rasterize(triangles, PICTURE, PICTURE, 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    if (input.starts_with("glTF")) {
        if (std::optional<Scene3D> scene = read_glb(std::span<const std::uint8_t>(bytes, size))) {
            for (const int node : scene->scene_nodes()) (void)scene->subtree(node);
            show_scene(*scene);
        }
    } else if (const std::optional<Mesh> mesh = read_mesh(input)) {
        show_mesh(*mesh);
    }
    return 0;
}
