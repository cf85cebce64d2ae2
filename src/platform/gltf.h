#pragma once
// Binary glTF 2.0 (".glb": one JSON chunk and one binary chunk) as the game's own art tools write
// it, read into a `Scene3D`. The subset: one scene of named nodes (translation, rotation, scale,
// children, a mesh); meshes of triangle primitives with float positions, unsigned indices and a
// material; materials with a name, a base colour, a roughness and a metalness; animations of
// linear translation, rotation and scale channels. Anything outside it (textures, skins, morph
// targets, other primitive modes or component types) makes the file unreadable rather than
// half-read.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/scene3d.h"

namespace tolvane {

// The file of a scene; the same scene always gives the same bytes.
std::vector<std::uint8_t> write_glb(const Scene3D& scene);

// The scene of a file; none when the bytes are not a whole file of the subset (a wrong header
// or length, a cut chunk, JSON that is not an object, an index that names nothing, a buffer
// range outside the binary chunk, a node with two parents or in a loop, a number that is not
// finite). A file whose scene lists no node reads as a scene without roots.
std::optional<Scene3D> read_glb(std::span<const std::uint8_t> bytes);

}  // namespace tolvane
