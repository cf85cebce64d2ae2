/*
 * Writes a sample scene with write_glb, reads it with read_glb, and checks both that nothing is
 * lost and that read_glb returns an empty optional for damaged input. Every test builds its bytes
 * from sample_scene, and the damage cases name nodes, accessors and buffer views by index, so a
 * change to that scene or to the writer's output order can change what a case hits. Damage goes
 * either straight into the bytes, or into the JSON or binary part between unpack and pack; pack
 * rebuilds the headers, so the edited value is what the reader has to refuse. The last test
 * overwrites random bytes and accepts either a refusal or a scene whose indices are in range.
 */
#include "platform/gltf.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/json.h"

namespace tolvane {
namespace {

// A small scene of every kind of thing the reader takes: a root with two children, one of them
// a mesh of two surfaces, two materials and a turning animation.
Scene3D sample_scene() {
    Scene3D scene;
    // The two materials differ in every field, so a reader that mixed them up would show. The
    // second also has a space in its name and an alpha below one.
    scene.materials = {{"metal_face", Color(0.5f, 0.4f, 0.3f, 1.0f), 0.35f, 1.0f},
                       {"Trim Edge", Color(0.9f, 0.8f, 0.1f, 0.5f), 0.2f, 0.0f}};
    SceneMesh mesh;
    mesh.name = "Body";
    // A surface is positions, triangle indices and a material index. This one is a single
    // triangle; the next has four corners and six indices, with corners 0 and 2 shared, so its
    // vertex and index counts differ.
    mesh.surfaces.push_back({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 0});
    mesh.surfaces.push_back({{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 1, 2, 0, 2, 3}, 1});
    scene.meshes.push_back(mesh);
    // Nodes refer to each other by position in this list: 0 is the parent of 1 and 2. Each child
    // must have one parent, as the reader refuses a node with two.
    scene.nodes.resize(3);
    scene.nodes[0].name = "Root";
    scene.nodes[0].children = {1, 2};
    scene.nodes[1].name = "Body";
    scene.nodes[1].mesh = 0;
    scene.nodes[1].translation = {0.5f, -1.0f, 2.0f};
    // 1.22 has no exact binary form and the scale is compared with EXPECT_EQ after reading, so
    // this checks that the number's text in the JSON loses nothing.
    scene.nodes[1].scale = {1.0f, 1.22f, 1.0f};
    scene.nodes[2].name = "Anchor";
    // The axis is x, so the angle shows in x and w, the two parts the round-trip test compares.
    scene.nodes[2].rotation = Quat::about({1, 0, 0}, 0.5f);
    scene.roots = {0};
    SceneAnimation turn;
    turn.name = "turn_360";
    SceneTrack track;
    track.node = 0;
    track.path = TrackPath::rotation;
    // Keys at 0, 1.5 and 3, half a turn apart. The first and last hold the same orientation, a
    // full turn apart, so the middle key is what makes this a turn.
    for (int k = 0; k <= 2; ++k) {
        const Quat q = Quat::about({0, 1, 0}, 3.14159265f * k);
        track.times.push_back(1.5f * k);
        track.values.push_back({q.x, q.y, q.z, q.w});
    }
    turn.tracks.push_back(track);
    // A translation uses three of the four value slots and leaves the last at 0. It has two keys
    // against the rotation's three, and both tracks end at 3, the length the round-trip test
    // expects.
    SceneTrack slide{1, TrackPath::translation, {0.0f, 3.0f}, {{0, 0, 0, 0}, {1, 2, 3, 0}}};
    turn.tracks.push_back(slide);
    scene.animations.push_back(turn);
    return scene;
}

TEST(Gltf, ReadsBackWhatItWrote) {
    const Scene3D scene = sample_scene();
    const auto bytes = write_glb(scene);
    const auto read = read_glb(bytes);
    // The ASSERT checks stop the test before a missing value is dereferenced or a short list is
    // indexed; the EXPECT checks let the rest of the comparison go on.
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->nodes.size(), 3u);
    EXPECT_EQ(read->roots, std::vector<int>{0});
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(read->nodes[n].name, scene.nodes[n].name);
        EXPECT_EQ(read->nodes[n].children, scene.nodes[n].children);
        // Nodes 0 and 2 set no mesh, so this also checks that an absent mesh reads back as the
        // default of SceneNode.
        EXPECT_EQ(read->nodes[n].mesh, scene.nodes[n].mesh);
        EXPECT_EQ(read->nodes[n].translation, scene.nodes[n].translation);
        EXPECT_EQ(read->nodes[n].scale, scene.nodes[n].scale);
        EXPECT_NEAR(read->nodes[n].rotation.x, scene.nodes[n].rotation.x, 1e-6f);
        EXPECT_NEAR(read->nodes[n].rotation.w, scene.nodes[n].rotation.w, 1e-6f);
    }
    ASSERT_EQ(read->materials.size(), 2u);
    EXPECT_EQ(read->materials[1].name, "Trim Edge");
    EXPECT_EQ(read->materials[1].albedo, scene.materials[1].albedo);
    EXPECT_FLOAT_EQ(read->materials[0].roughness, 0.35f);
    EXPECT_FLOAT_EQ(read->materials[0].metallic, 1.0f);
    ASSERT_EQ(read->meshes.size(), 1u);
    EXPECT_EQ(read->meshes[0].name, "Body");
    ASSERT_EQ(read->meshes[0].surfaces.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(read->meshes[0].surfaces[s].positions, scene.meshes[0].surfaces[s].positions);
        EXPECT_EQ(read->meshes[0].surfaces[s].indices, scene.meshes[0].surfaces[s].indices);
        EXPECT_EQ(read->meshes[0].surfaces[s].material, scene.meshes[0].surfaces[s].material);
    }
    const SceneAnimation* turn = read->find_animation("turn_360");
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(turn->tracks.size(), 2u);
    EXPECT_EQ(turn->tracks[0].path, TrackPath::rotation);
    EXPECT_EQ(turn->tracks[0].times, scene.animations[0].tracks[0].times);
    // Compared exactly, unlike the node rotations above, which get a tolerance of 1e-6.
    EXPECT_EQ(turn->tracks[0].values, scene.animations[0].tracks[0].values);
    EXPECT_EQ(turn->tracks[1].path, TrackPath::translation);
    EXPECT_EQ(turn->tracks[1].node, 1);
    EXPECT_FLOAT_EQ(turn->length(), 3.0f);
}

// The two scenes are built separately, so output that depended on addresses or on state kept
// between calls would differ. The small move then shows that the comparison can fail: a writer
// that ignored its input would pass the first check.
TEST(Gltf, TheSameSceneGivesTheSameBytes) {
    EXPECT_EQ(write_glb(sample_scene()), write_glb(sample_scene()));
    Scene3D moved = sample_scene();
    moved.nodes[1].translation.x += 0.25f;
    EXPECT_NE(write_glb(moved), write_glb(sample_scene()));
}

TEST(Gltf, RefusesEveryCutOfAFile) {
    const auto bytes = write_glb(sample_scene());
    // The whole file has to read, or the refusals below would prove nothing about the cuts.
    ASSERT_TRUE(read_glb(bytes).has_value());
    // Starts with the empty file and stops short of the full size. The step of 7 shares no factor
    // with the 4-byte words of the format: cuts 0, 7, 14 and 21 fall at offsets 0, 3, 2 and 1
    // within a word.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(read_glb(part).has_value()) << "cut at " << cut;
    }
}

// The JSON chunk and the binary chunk of a file, to damage one and pack them again.
struct Parts {
    Json json;
    std::vector<std::uint8_t> bin;
};

// Expects a whole file as write_glb makes it, since it checks no length and dereferences the parse
// result directly. The layout is a 12-byte file header, the JSON chunk's length at 12, its type at
// 16 and its text from 20, then the binary chunk in the same form. With 100 bytes of JSON, the
// binary length is at 120, its type at 124 and its data from 128.
Parts unpack(const std::vector<std::uint8_t>& bytes) {
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Little-endian, lowest byte first. The cast comes before the shift because a byte
        // promoted to int and shifted by 24 could reach the sign bit.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        return v;
    };
    const std::uint32_t json_length = u32(12);
    const std::string text(reinterpret_cast<const char*>(bytes.data() + 20), json_length);
    const std::uint32_t bin_length = u32(20 + json_length);
    const auto bin_start = bytes.begin() + 28 + json_length;
    return {*parse_json(text), std::vector<std::uint8_t>(bin_start, bin_start + bin_length)};
}

// Builds the container around a text and a binary part. The text is padded with spaces, which JSON
// ignores, to a multiple of four, and this must come before the lengths are written because they
// count the padding. For the six characters of [1, 2] two spaces are added, and with an empty
// binary part the total is 28 + 8 + 0 = 36. The binary part goes in as given, without padding.
std::vector<std::uint8_t> pack(const std::string& text_in, const std::vector<std::uint8_t>& bin) {
    std::string text = text_in;
    while (text.size() % 4 != 0) text.push_back(' ');
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(0x46546C67);
    put(2);
    // 28 is the 12-byte file header plus two chunk headers of 8 bytes.
    put(static_cast<std::uint32_t>(28 + text.size() + bin.size()));
    put(static_cast<std::uint32_t>(text.size()));
    put(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put(static_cast<std::uint32_t>(bin.size()));
    put(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// The baseline for the damage tests: if unpack and pack themselves made a file unreadable, those
// cases would pass whatever their damage did.
TEST(Gltf, RepackingAnUndamagedFileStillReads) {
    const Parts parts = unpack(write_glb(sample_scene()));
    EXPECT_TRUE(read_glb(pack(dump_json(parts.json), parts.bin)).has_value());
}

TEST(Gltf, RefusesDamagedFiles) {
    struct Case {
        const char* what;
        // Edits the JSON in place. On a mutable nlohmann object, operator[] adds a missing key, so
        // a case can also set a field that the writer left out.
        std::function<void(Json&)> damage;
    };
    const std::vector<Case> cases = {
        {"a mesh index that names nothing", [](Json& j) { j["nodes"][1]["mesh"] = 7; }},
        {"a negative child", [](Json& j) { j["nodes"][0]["children"][0] = -1; }},
        {"a child with two parents", [](Json& j) { j["nodes"][2]["children"] = Json::array({1}); }},
        {"a node that is its own child", [](Json& j) { j["nodes"][2]["children"] = Json::array({2}); }},
        {"a loop away from the scene",
         [](Json& j) {
             // Nodes 1 and 2 become each other's child and the root lets go of both. Each then has
             // exactly one parent and no root reaches them, so neither a two-parent check nor a
             // walk from the roots would notice the loop.
             j["nodes"][1]["children"] = Json::array({2});
             j["nodes"][2]["children"] = Json::array({1});
             j["nodes"][0]["children"] = Json::array();
         }},
        {"a root that has a parent",
         [](Json& j) {
             // Node 1 is already a child of node 0, so it would be reached twice.
             j["scenes"][0]["nodes"] = Json::array({0, 1});
         }},
        {"a material index past the list", [](Json& j) { j["meshes"][0]["primitives"][0]["material"] = 9; }},
        {"an accessor past the binary chunk", [](Json& j) { j["bufferViews"][0]["byteOffset"] = 1 << 20; }},
        {"a count past its view", [](Json& j) { j["accessors"][0]["count"] = 4000; }},
        {"positions of the wrong width", [](Json& j) { j["accessors"][0]["type"] = "VEC2"; }},
        {"a component type outside the subset", [](Json& j) { j["accessors"][1]["componentType"] = 5122; }},
        {"lines instead of triangles", [](Json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }},
        {"an unknown animated path",
         [](Json& j) { j["animations"][0]["channels"][0]["target"]["path"] = "weights"; }},
        {"stepped interpolation",
         [](Json& j) { j["animations"][0]["samplers"][0]["interpolation"] = "STEP"; }},
        {"a translation of two numbers",
         [](Json& j) {
             j["nodes"][1]["translation"] = Json::array({1, 2});
         }},
        {"a colour given as text",
         [](Json& j) { j["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = "gold"; }},
        {"nodes that are no list", [](Json& j) { j["nodes"] = Json::object(); }},
        {"a scene index past the list", [](Json& j) { j["scene"] = 3; }},
    };
    const Parts parts = unpack(write_glb(sample_scene()));
    for (const Case& c : cases) {
        // Each case damages its own copy, so the damages do not add up.
        Json damaged = parts.json;
        c.damage(damaged);
        EXPECT_FALSE(read_glb(pack(dump_json(damaged), parts.bin)).has_value()) << c.what;
    }
}

// Offsets, lengths and strides at the ends of the 64-bit range, where a sum or product in the
// range check could wrap around and let a read past the binary chunk through.
TEST(Gltf, RefusesRangesAtTheEndsOfTheIntegers) {
    // These are static because the lambdas capture nothing, and building a Json from them binds a
    // reference, which a plain local constant would not allow without a capture.
    static constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::int64_t high = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t low = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
    };
    const std::vector<Case> cases = {
        {"a view offset of 2^63 - 1", [](Json& j) { j["bufferViews"][0]["byteOffset"] = high; }},
        {"a view offset of 2^63",
         [](Json& j) { j["bufferViews"][0]["byteOffset"] = std::uint64_t{1} << 63; }},
        {"a view offset of 2^64 - 1", [](Json& j) { j["bufferViews"][0]["byteOffset"] = top; }},
        {"a negative view offset", [](Json& j) { j["bufferViews"][0]["byteOffset"] = -4; }},
        {"the lowest view offset", [](Json& j) { j["bufferViews"][0]["byteOffset"] = low; }},
        {"a view length of 2^63 - 1", [](Json& j) { j["bufferViews"][0]["byteLength"] = high; }},
        {"a view length of 2^64 - 1 past its offset",
         [](Json& j) {
             // In 64 unsigned bits 16 + (2^64 - 1) wraps to 15, so an end computed as a plain sum
             // would seem to lie inside the chunk. The accessor's offset, 2^63 - 9, is within the
             // claimed length, so comparing it with that length alone would not refuse it.
             j["bufferViews"][0]["byteOffset"] = 16;
             j["bufferViews"][0]["byteLength"] = top;
             j["accessors"][0]["byteOffset"] = high - 8;
         }},
        {"a negative view length", [](Json& j) { j["bufferViews"][0]["byteLength"] = -1; }},
        {"an offset and a length that wrap to a small end",
         [](Json& j) {
             // The sum is 2^64 - 2, which reads as -2 in a signed 64-bit integer and so would pass
             // a check against an upper limit.
             j["bufferViews"][0]["byteOffset"] = high;
             j["bufferViews"][0]["byteLength"] = high;
         }},
        {"an accessor offset of 2^63 - 1", [](Json& j) { j["accessors"][0]["byteOffset"] = high; }},
        {"an accessor offset that wraps the view's",
         [](Json& j) {
             // 8 + (2^63 - 5) is 2^63 + 3, just past the signed range, though neither offset is
             // out of range by itself.
             j["bufferViews"][0]["byteOffset"] = 8;
             j["accessors"][0]["byteOffset"] = high - 4;
         }},
        {"an accessor offset of 2^64 - 1", [](Json& j) { j["accessors"][0]["byteOffset"] = top; }},
        {"a negative accessor offset", [](Json& j) { j["accessors"][0]["byteOffset"] = -12; }},
        {"an accessor offset past its view's length",
         [](Json& j) { j["accessors"][0]["byteOffset"] = j["bufferViews"][0]["byteLength"].get<int>() + 4; }},
        {"a stride of 2^63 - 1", [](Json& j) { j["bufferViews"][0]["byteStride"] = high; }},
        {"a stride that wraps to a small step",
         [](Json& j) { j["bufferViews"][0]["byteStride"] = (std::int64_t{1} << 62) + 4; }},
        {"a stride of 2^64 - 1", [](Json& j) { j["bufferViews"][0]["byteStride"] = top; }},
        {"a negative stride", [](Json& j) { j["bufferViews"][0]["byteStride"] = -12; }},
        {"a count of 2^63 - 1", [](Json& j) { j["accessors"][0]["count"] = high; }},
        {"a count of 2^64 - 1", [](Json& j) { j["accessors"][0]["count"] = top; }},
    };
    const Parts parts = unpack(write_glb(sample_scene()));
    // A stride matters from the second element on. The first accessor has three positions, so a
    // stride of 2^62 + 4 puts the last one at 2 * (2^62 + 4) = 2^63 + 8, beyond the signed range.
    ASSERT_GE(parts.json["accessors"][0]["count"].get<int>(), 2) << "the strides need two elements";
    for (const Case& c : cases) {
        Json damaged = parts.json;
        c.damage(damaged);
        EXPECT_FALSE(read_glb(pack(dump_json(damaged), parts.bin)).has_value()) << c.what;
    }
}

TEST(Gltf, RefusesBrokenHeadersAndChunks) {
    const auto good = write_glb(sample_scene());
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // The offsets are those unpack uses: version at 4, total length at 8, JSON length at 12, its
    // type at 16 and its text from 20. Byte 14 is the third byte of a little-endian length, so
    // 0x7F there means over 8 million bytes.
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }},
        {"a wrong magic", [](auto& b) { b[0] = 'x'; }},
        {"version 1", [](auto& b) { b[4] = 1; }},
        {"a total length one short", [](auto& b) { b[8] -= 1; }},
        {"a JSON chunk longer than the file", [](auto& b) { b[14] = 0x7F; }},
        {"the first chunk not JSON", [](auto& b) { b[16] = 'X'; }},
        {"JSON text that does not parse", [](auto& b) { b[20] = '['; }},
        {"a second chunk that is not binary",
         [](auto& b) {
             // Reads the two low bytes of the length, which is enough while the sample's JSON
             // stays under 65536 bytes. The 4 then steps over the binary chunk's length to its
             // type.
             const std::uint32_t json_length = b[12] | (b[13] << 8);
             b[20 + json_length + 4] = 'Q';
         }},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(read_glb(bytes).has_value()) << c.what;
    }
    EXPECT_FALSE(read_glb(pack("[1, 2]", {})).has_value()) << "JSON that is not an object";
    // JSON has no way to write a NaN, so it goes into the binary chunk as raw bytes. Headers and
    // JSON stay valid, which leaves the value itself to be refused.
    const float nan = std::nanf("");
    Parts parts = unpack(good);
    // The first accessor holds the first surface's positions: poison its first number.
    const std::size_t at = parts.json["bufferViews"][0]["byteOffset"].get<std::size_t>();
    // The bytes are copied because the vector promises no float at this place. This counts on the
    // accessor starting at the first byte of its view.
    std::memcpy(parts.bin.data() + at, &nan, 4);
    EXPECT_FALSE(read_glb(pack(dump_json(parts.json), parts.bin)).has_value())
        << "a position that is not finite";
}

// An empty root list is valid input and not damage. The file still holds a node called Body, but
// find_node gives -1 for a node that no root reaches.
TEST(Gltf, ASceneThatListsNoNodeHasNoRoot) {
    Parts parts = unpack(write_glb(sample_scene()));
    parts.json["scenes"][0]["nodes"] = Json::array();
    const auto read = read_glb(pack(dump_json(parts.json), parts.bin));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->roots.empty());
    EXPECT_EQ(read->find_node("Body"), -1);
}

// Whatever the reader hands back can be walked without a check of its own.
void expect_consistent(const Scene3D& scene) {
    const int nodes = static_cast<int>(scene.nodes.size());
    for (int root : scene.roots) ASSERT_TRUE(root >= 0 && root < nodes);
    for (const SceneNode& node : scene.nodes) {
        for (int child : node.children) ASSERT_TRUE(child >= 0 && child < nodes);
        // Checked from above alone, so a negative index passes, here and for materials below. The
        // size is cast to int because -1 compared with an unsigned size would turn into a huge
        // number.
        ASSERT_LT(node.mesh, static_cast<int>(scene.meshes.size()));
    }
    for (const SceneMesh& mesh : scene.meshes) {
        for (const SceneSurface& surface : mesh.surfaces) {
            ASSERT_LT(surface.material, static_cast<int>(scene.materials.size()));
            for (std::uint32_t i : surface.indices) ASSERT_LT(i, surface.positions.size());
        }
    }
    for (const SceneAnimation& animation : scene.animations) {
        for (const SceneTrack& track : animation.tracks) {
            ASSERT_TRUE(track.node >= 0 && track.node < nodes);
            ASSERT_EQ(track.times.size(), track.values.size());
        }
    }
}

TEST(Gltf, DamagedBytesAnywhereGiveNothingOrAWholeScene) {
    const auto good = write_glb(sample_scene());
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        // The standard fixes the output of mt19937 for a given seed, so a failing seed can be run
        // again with the same damage.
        std::mt19937 random(seed);
        int read = 0;
        for (int round = 0; round < 500; ++round) {
            auto bytes = good;
            // One to four bytes are overwritten. A draw can repeat a position or the byte already
            // there, so a round may change fewer bytes than it drew, or none.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            const auto scene = read_glb(bytes);
            if (!scene) continue;
            ++read;
            expect_consistent(*scene);
            // Posing works on a copy, and each animation is applied on top of the one before. The
            // bounds are thrown away: what counts is that the walk over nodes, keys and indices
            // runs through on whatever was read.
            Scene3D posed = *scene;
            for (const SceneAnimation& animation : scene->animations) posed.pose(animation, 0.7f);
            (void)mesh_bounds(posed, posed.world_transforms());
        }
        // Most single bytes land in numbers and names: some damaged files still read.
        EXPECT_GT(read, 0) << seed;
    }
}

}  // namespace
}  // namespace tolvane
