/*
 * Turns a Scene3D into a binary glTF file held in memory and reads such a file back. Writing
 * gathers the vertex, index and key data in one binary chunk while building the JSON that
 * describes it, then frames both with their lengths. Reading checks the framing first, then parses
 * the JSON and resolves each accessor against a view of the binary chunk. Indices and ranges are
 * checked before use, and a failed check inside the scene throws a private type that read_glb
 * turns into an empty optional, so a caller gets a whole scene or none.
 */
#include "platform/gltf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/json.h"

namespace tolvane {

namespace {

// The words are stored low byte first, so 0x46546C67 lies in the file as 67 6C 54 46, which spells
// the tag.
constexpr std::uint32_t MAGIC = 0x46546C67;       // "glTF"
constexpr std::uint32_t CHUNK_JSON = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t CHUNK_BIN = 0x004E4942;   // "BIN\0"
// Component type codes as glTF numbers them. Reader::accessor maps them to element sizes of 4, 1,
// 2 and 4 bytes, and any other code is refused there.
constexpr int FLOAT = 5126;
constexpr int UNSIGNED_BYTE = 5121;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;

// Appends the low byte first, as the format demands, whatever the byte order of the host: 258
// becomes 02 01 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// There is no bounds check here, so the caller must already know that at + 4 does not pass the
// end. The cast before the shift keeps a high byte of 128 or more from being shifted into the sign
// of an int.
std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// The binary chunk being written and the accessors that describe it.
struct Writer {
    // Grows with each add call. An offset handed out earlier stays valid because bytes are only
    // ever appended.
    std::vector<std::uint8_t> bin;
    Json accessors = Json::array();
    Json views = Json::array();

    // Appends one block of data with a buffer view and an accessor of its own, and returns the
    // accessor's index for the JSON to refer to. The bytes are copied as they lie in memory, so
    // elements must be tightly packed and the host little-endian. A null min or max is left out of
    // the accessor.
    int add(const void* data, std::size_t bytes, int component, std::size_t count, const char* type,
            const Json& min = nullptr, const Json& max = nullptr) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        // Taken after the padding, so each block starts on a multiple of 4 as 4-byte components
        // need: with 6 bytes already written, two zeros go in and the block starts at 8.
        const std::size_t offset = bin.size();
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        // The view was pushed just above, so its index is the new size less one.
        Json accessor = {
            {"bufferView", views.size() - 1}, {"componentType", component}, {"count", count}, {"type", type}};
        if (!min.is_null()) accessor["min"] = min;
        if (!max.is_null()) accessor["max"] = max;
        accessors.push_back(accessor);
        return static_cast<int>(accessors.size()) - 1;
    }
};

Json vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

}  // namespace

// The JSON tree is filled in first and serialized last, because the accessors, views and buffer
// length are known only once all meshes and tracks have passed through the Writer.
std::vector<std::uint8_t> write_glb(const Scene3D& scene) {
    Writer w;
    Json root = Json::object();
    root["asset"] = {{"version", "2.0"}, {"generator", "tolvane"}};
    root["scene"] = 0;
    root["scenes"] = Json::array({Json{{"nodes", scene.roots}}});

    Json nodes = Json::array();
    for (const SceneNode& node : scene.nodes) {
        Json n = {{"name", node.name}};
        // Values equal to the glTF defaults are left out: no shift, no turn, scale 1. This relies
        // on Quat{} being the identity, which is what a missing rotation means to a reader.
        if (!(node.translation == Vec3{})) n["translation"] = vec(node.translation);
        if (!(node.rotation == Quat{}))
            n["rotation"] = {node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w};
        if (!(node.scale == Vec3{1, 1, 1})) n["scale"] = vec(node.scale);
        // A negative mesh marks a node without one; glTF says the same by leaving the key out.
        if (node.mesh >= 0) n["mesh"] = node.mesh;
        if (!node.children.empty()) n["children"] = node.children;
        nodes.push_back(n);
    }
    root["nodes"] = nodes;

    Json meshes = Json::array();
    for (const SceneMesh& mesh : scene.meshes) {
        Json primitives = Json::array();
        for (const SceneSurface& surface : mesh.surfaces) {
            Vec3 lo{}, hi{};
            for (std::size_t i = 0; i < surface.positions.size(); ++i) {
                const Vec3 p = surface.positions[i];
                // Starting from the first point keeps the origin out of the box: x values of 5 and
                // 7 give 5 to 7, not 0 to 7. A surface without positions keeps both corners at
                // zero.
                if (i == 0) lo = hi = p;
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            // The POSITION accessor carries min and max because glTF requires them there. Copying
            // the array whole needs Vec3 to be exactly three floats without padding.
            const int positions = w.add(surface.positions.data(), surface.positions.size() * sizeof(Vec3),
                                        FLOAT, surface.positions.size(), "VEC3", vec(lo), vec(hi));
            const int indices = w.add(surface.indices.data(), surface.indices.size() * sizeof(std::uint32_t),
                                      UNSIGNED_INT, surface.indices.size(), "SCALAR");
            Json primitive = {{"attributes", {{"POSITION", positions}}}, {"indices", indices}};
            // A negative material means none and is not written, since an index in the file may
            // not be negative.
            if (surface.material >= 0) primitive["material"] = surface.material;
            primitives.push_back(primitive);
        }
        meshes.push_back({{"name", mesh.name}, {"primitives", primitives}});
    }
    root["meshes"] = meshes;

    Json materials = Json::array();
    for (const SceneMaterial& m : scene.materials) {
        materials.push_back({{"name", m.name},
                             {"pbrMetallicRoughness",
                              {{"baseColorFactor", {m.albedo.r, m.albedo.g, m.albedo.b, m.albedo.a}},
                               {"metallicFactor", m.metallic},
                               {"roughnessFactor", m.roughness}}}});
    }
    root["materials"] = materials;

    Json animations = Json::array();
    for (const SceneAnimation& animation : scene.animations) {
        Json channels = Json::array(), samplers = Json::array();
        for (const SceneTrack& track : animation.tracks) {
            // A rotation key has four components, a translation or scale key three. The same flag
            // picks the count copied and the accessor type, which must agree.
            const bool turn = track.path == TrackPath::rotation;
            // Keys are held as four floats each, so they are repacked to the width the accessor
            // declares. Copied raw, a translation track would carry a stray fourth float and every
            // key after the first would be read shifted.
            std::vector<float> values;
            for (const auto& v : track.values)
                values.insert(values.end(), v.begin(), v.begin() + (turn ? 4 : 3));
            // First and last serve as min and max, which holds only for times in ascending order,
            // the order read_scene also insists on. A track without keys gets 0 for both.
            const float first = track.times.empty() ? 0.0f : track.times.front();
            const float last = track.times.empty() ? 0.0f : track.times.back();
            const int input = w.add(track.times.data(), track.times.size() * sizeof(float), FLOAT,
                                    track.times.size(), "SCALAR", Json::array({first}), Json::array({last}));
            const int output = w.add(values.data(), values.size() * sizeof(float), FLOAT, track.values.size(),
                                     turn ? "VEC4" : "VEC3");
            // The sampler goes in before its channel, because the channel refers to it as the last
            // one in the list.
            samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
            const char* path = turn                                   ? "rotation"
                               : track.path == TrackPath::translation ? "translation"
                                                                      : "scale";
            channels.push_back(
                {{"sampler", samplers.size() - 1}, {"target", {{"node", track.node}, {"path", path}}}});
        }
        animations.push_back({{"name", animation.name}, {"channels", channels}, {"samplers", samplers}});
    }
    root["animations"] = animations;
    // Copies the lists as they stand, so every Writer::add call has to come before this point.
    root["accessors"] = w.accessors;
    root["bufferViews"] = w.views;
    while (w.bin.size() % 4 != 0) w.bin.push_back(0);
    // Measured after the padding, so the buffer length in the JSON equals the length of the binary
    // chunk written below.
    root["buffers"] = Json::array({Json{{"byteLength", w.bin.size()}}});

    // Chunks must end on a multiple of 4. The JSON is filled up with spaces, which a parser skips,
    // where the binary chunk takes zeros.
    std::string text = dump_json(root);
    while (text.size() % 4 != 0) text.push_back(' ');
    std::vector<std::uint8_t> out;
    put_u32(out, MAGIC);
    put_u32(out, 2);
    // The total counts the 12-byte header, both 8-byte chunk headers and both bodies: 100 bytes of
    // JSON and 40 of data give 12 + 8 + 100 + 8 + 40 = 168. read_glb refuses a file whose size
    // differs from this number.
    put_u32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + w.bin.size()));
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    put_u32(out, CHUNK_JSON);
    out.insert(out.end(), text.begin(), text.end());
    put_u32(out, static_cast<std::uint32_t>(w.bin.size()));
    put_u32(out, CHUNK_BIN);
    out.insert(out.end(), w.bin.begin(), w.bin.end());
    return out;
}

namespace {

// Reads the JSON part against the binary chunk; every failure throws `Unreadable`.
struct Unreadable {};

// Borrows the JSON root and the binary bytes without owning them, so both must outlive it. Its
// checks throw at the first value that does not fit.
struct Reader {
    const Json& root;
    std::span<const std::uint8_t> bin;

    // A missing list counts as empty, since glTF leaves unused lists out, but a value of another
    // type is an error. The reference returned points into root or at the shared empty array.
    const Json& list(std::string_view key) const {
        const Json& v = json_at(root, key);
        if (v.is_null()) return empty();
        if (!v.is_array()) throw Unreadable{};
        return v;
    }
    // Static, so references to it stay valid after the call returns.
    static const Json& empty() {
        static const Json none = Json::array();
        return none;
    }
    // Accepts only whole numbers from 0 to size - 1, so an empty list accepts none. An unsigned
    // value too large for int64 turns negative in the conversion and is refused by the same test.
    static std::int64_t index(const Json& v, std::size_t size) {
        if (!v.is_number_integer() && !v.is_number_unsigned()) throw Unreadable{};
        const std::int64_t i = v.get<std::int64_t>();
        if (i < 0 || static_cast<std::size_t>(i) >= size) throw Unreadable{};
        return i;
    }
    // A byte offset, length or stride: a whole number from 0 up, or `absent` when the key is
    // missing (a negative `absent` makes the key required).
    static std::uint64_t byte_count(const Json& v, std::int64_t absent) {
        if (v.is_null() && absent >= 0) return static_cast<std::uint64_t>(absent);
        // Tested before the signed branch so that values above the int64 range keep their size and
        // are then caught by the range checks in accessor.
        if (v.is_number_unsigned()) return v.get<std::uint64_t>();
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0) throw Unreadable{};
        return static_cast<std::uint64_t>(v.get<std::int64_t>());
    }
    static float number(const Json& v) {
        if (!v.is_number()) throw Unreadable{};
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw Unreadable{};
        return static_cast<float>(d);
    }
    // Demands the exact count, so callers can index the result without a check of their own.
    static std::vector<float> numbers(const Json& v, std::size_t count) {
        if (!v.is_array() || v.size() != count) throw Unreadable{};
        std::vector<float> out;
        for (const Json& item : v) out.push_back(number(item));
        return out;
    }

    // The components of an accessor as floats (or as whole numbers for unsigned types).
    std::vector<double> accessor(const Json& which, int want_width) const {
        // The result is flat: component c of item i sits at i * width + c. Doubles are used
        // because they hold every 32-bit index exactly, which a float does not above 16777216.
        const Json& accessors = list("accessors");
        const Json& a = accessors[index(which, accessors.size())];
        // A sparse accessor keeps replacement values elsewhere, which are not read here, so it is
        // refused rather than returned with wrong values.
        if (!a.is_object() || json_has(a, "sparse")) throw Unreadable{};
        const std::string type = json_string(a, "type", "");
        // An unlisted type gets width 0 and is refused. The caller's width must match too, since
        // callers step through the result by it.
        const int width = type == "SCALAR" ? 1 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
        if (width == 0 || width != want_width) throw Unreadable{};
        const int component = static_cast<int>(json_int(a, "componentType", 0));
        const std::size_t size = component == FLOAT || component == UNSIGNED_INT ? 4
                                 : component == UNSIGNED_SHORT                   ? 2
                                 : component == UNSIGNED_BYTE                    ? 1
                                                                                 : 0;
        if (size == 0) throw Unreadable{};
        const std::int64_t count = json_int(a, "count", -1);
        if (count < 0 || count > (1 << 24)) throw Unreadable{};
        const Json& views = list("bufferViews");
        const Json& view = views[index(json_at(a, "bufferView"), views.size())];
        // Only buffer 0 is accepted, and it is taken to be the binary chunk.
        if (json_int(view, "buffer", 0) != 0) throw Unreadable{};
        // Every range is checked as a length left over, never as a sum or product that could wrap.
        const std::uint64_t element = static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(width);
        const std::uint64_t view_offset = byte_count(json_at(view, "byteOffset"), 0);
        const std::uint64_t view_length = byte_count(json_at(view, "byteLength"), -1);
        const std::uint64_t inner_offset = byte_count(json_at(a, "byteOffset"), 0);
        // Without a stride the items are tightly packed. A stride below the element size,
        // including an explicit 0, would make items overlap and is refused.
        const std::uint64_t stride =
            byte_count(json_at(view, "byteStride"), static_cast<std::int64_t>(element));
        if (stride < element) throw Unreadable{};
        // The offset is tested first, so the subtraction after it cannot wrap below zero.
        if (view_offset > bin.size() || view_length > bin.size() - view_offset) throw Unreadable{};
        if (inner_offset > view_length) throw Unreadable{};
        const std::uint64_t room = view_length - inner_offset;
        const auto items = static_cast<std::uint64_t>(count);
        // The last item needs only its own element, not a full stride. With 12-byte elements, a
        // stride of 16 and 3 items, a room of 44 passes as (44 - 12) / 2 = 16, while 43 gives 15
        // and fails. The test for more than one item also keeps the divisor above zero.
        if (items > 0 && (element > room || (items > 1 && stride > (room - element) / (items - 1))))
            throw Unreadable{};
        const std::uint64_t offset = view_offset + inner_offset;
        std::vector<double> out;
        // Bounded by now: the room check has tied the count to the bytes present, so a small file
        // cannot ask for a huge reservation.
        out.reserve(static_cast<std::size_t>(count * width));
        for (std::int64_t i = 0; i < count; ++i) {
            for (int c = 0; c < width; ++c) {
                const std::size_t at = static_cast<std::size_t>(
                    offset + static_cast<std::uint64_t>(i) * stride + static_cast<std::uint64_t>(c) * size);
                // The bits are assembled from bytes and copied into the float, which works at any
                // alignment and on any host byte order. NaN and infinity are refused here, so no
                // later step meets them.
                if (component == FLOAT) {
                    float f;
                    const std::uint32_t raw = get_u32(bin, at);
                    std::memcpy(&f, &raw, 4);
                    if (!std::isfinite(f)) throw Unreadable{};
                    out.push_back(f);
                } else if (component == UNSIGNED_INT) {
                    out.push_back(get_u32(bin, at));
                } else if (component == UNSIGNED_SHORT) {
                    out.push_back(bin[at] | (bin[at + 1] << 8));
                } else {
                    out.push_back(bin[at]);
                }
            }
        }
        return out;
    }
};

// Sections are read so that a list exists before anything refers to it: materials before meshes,
// meshes before nodes. If a check throws, the half-built scene is dropped with the stack.
Scene3D read_scene(const Json& root, std::span<const std::uint8_t> bin) {
    Reader r{root, bin};
    Scene3D scene;
    for (const Json& m : r.list("materials")) {
        if (!m.is_object()) throw Unreadable{};
        SceneMaterial material;
        material.name = json_string(m, "name", "");
        const Json& pbr = json_at(m, "pbrMetallicRoughness");
        // Factors missing from the file leave the defaults of SceneMaterial in place.
        if (json_has(pbr, "baseColorFactor")) {
            const auto c = Reader::numbers(json_at(pbr, "baseColorFactor"), 4);
            material.albedo = {c[0], c[1], c[2], c[3]};
        }
        if (json_has(pbr, "roughnessFactor"))
            material.roughness = Reader::number(json_at(pbr, "roughnessFactor"));
        if (json_has(pbr, "metallicFactor"))
            material.metallic = Reader::number(json_at(pbr, "metallicFactor"));
        scene.materials.push_back(material);
    }
    for (const Json& m : r.list("meshes")) {
        if (!m.is_object() || !json_at(m, "primitives").is_array()) throw Unreadable{};
        SceneMesh mesh;
        mesh.name = json_string(m, "name", "");
        for (const Json& p : json_at(m, "primitives")) {
            // Mode 4 is a triangle list and also what glTF assumes when the key is missing.
            // Strips, fans, lines and points are refused because the index checks below count in
            // threes.
            if (json_int(p, "mode", 4) != 4) throw Unreadable{};
            SceneSurface surface;
            const auto positions = r.accessor(json_at(json_at(p, "attributes"), "POSITION"), 3);
            for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
                surface.positions.push_back({static_cast<float>(positions[i]),
                                             static_cast<float>(positions[i + 1]),
                                             static_cast<float>(positions[i + 2])});
            if (json_has(p, "indices")) {
                for (double i : r.accessor(json_at(p, "indices"), 1))
                    surface.indices.push_back(static_cast<std::uint32_t>(i));
            } else {
                // Without indices the corners are used in order, so six positions give the
                // triangles 0 1 2 and 3 4 5.
                for (std::size_t i = 0; i < surface.positions.size(); ++i)
                    surface.indices.push_back(static_cast<std::uint32_t>(i));
            }
            // Guarantees whole triangles whose corners all exist, so users of the surface can look
            // up positions by index directly.
            if (surface.indices.size() % 3 != 0) throw Unreadable{};
            for (std::uint32_t i : surface.indices)
                if (i >= surface.positions.size()) throw Unreadable{};
            if (json_has(p, "material"))
                surface.material =
                    static_cast<int>(Reader::index(json_at(p, "material"), scene.materials.size()));
            mesh.surfaces.push_back(std::move(surface));
        }
        scene.meshes.push_back(std::move(mesh));
    }
    const Json& nodes = r.list("nodes");
    // Holds the parent of each node, or -1 for none. It is sized from the JSON list, so a child
    // may come later in the list than its parent.
    std::vector<int> parents(nodes.size(), -1);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Json& j = nodes[n];
        if (!j.is_object()) throw Unreadable{};
        SceneNode node;
        node.name = json_string(j, "name", "");
        // Only separate translation, rotation and scale are read; ignoring a matrix would silently
        // put the node in the wrong place.
        if (json_has(j, "matrix")) throw Unreadable{};
        if (json_has(j, "translation")) {
            const auto t = Reader::numbers(json_at(j, "translation"), 3);
            node.translation = {t[0], t[1], t[2]};
        }
        if (json_has(j, "rotation")) {
            const auto q = Reader::numbers(json_at(j, "rotation"), 4);
            node.rotation = Quat{q[0], q[1], q[2], q[3]}.normalized();
        }
        if (json_has(j, "scale")) {
            const auto s = Reader::numbers(json_at(j, "scale"), 3);
            node.scale = {s[0], s[1], s[2]};
        }
        if (json_has(j, "mesh"))
            node.mesh = static_cast<int>(Reader::index(json_at(j, "mesh"), scene.meshes.size()));
        const Json& children = json_at(j, "children");
        if (!children.is_null() && !children.is_array()) throw Unreadable{};
        for (const Json& c : children.is_array() ? children : Reader::empty()) {
            const int child = static_cast<int>(Reader::index(c, nodes.size()));
            // A node may have one parent only, so a child listed twice, even by the same parent,
            // is refused, as is a node listing itself.
            if (parents[child] != -1 || child == static_cast<int>(n)) throw Unreadable{};
            parents[child] = static_cast<int>(n);
            node.children.push_back(child);
        }
        scene.nodes.push_back(std::move(node));
    }
    // Every node must reach a node without a parent: a loop never does.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        int at = static_cast<int>(n);
        for (std::size_t steps = 0; parents[at] != -1; ++steps) {
            // A chain without a loop takes at most one step fewer than there are nodes, so
            // exceeding the node count proves a loop. With nodes 0 and 1 as each other's child,
            // the walk never meets -1 and stops here.
            if (steps > nodes.size()) throw Unreadable{};
            at = parents[at];
        }
    }
    const Json& scenes = r.list("scenes");
    // A file without scenes still loads, with roots left empty. With scenes but no chosen one, the
    // first is used.
    if (!scenes.empty()) {
        const Json& chosen =
            scenes[Reader::index(json_has(root, "scene") ? json_at(root, "scene") : Json(0), scenes.size())];
        const Json& roots = json_at(chosen, "nodes");
        if (!roots.is_null() && !roots.is_array()) throw Unreadable{};
        for (const Json& n : roots.is_array() ? roots : Reader::empty()) {
            const int node = static_cast<int>(Reader::index(n, nodes.size()));
            // A root with a parent would be reached twice, once as a root and once as a child.
            if (parents[node] != -1) throw Unreadable{};
            scene.roots.push_back(node);
        }
    }
    for (const Json& a : r.list("animations")) {
        if (!a.is_object() || !json_at(a, "channels").is_array() || !json_at(a, "samplers").is_array())
            throw Unreadable{};
        SceneAnimation animation;
        animation.name = json_string(a, "name", "");
        const Json& samplers = json_at(a, "samplers");
        for (const Json& c : json_at(a, "channels")) {
            const Json& sampler = samplers[Reader::index(json_at(c, "sampler"), samplers.size())];
            // Other interpolations are refused; cubic keys, for one, store three values per key
            // and would break the count check below.
            if (json_string(sampler, "interpolation", "LINEAR") != "LINEAR") throw Unreadable{};
            const Json& target = json_at(c, "target");
            SceneTrack track;
            track.node = static_cast<int>(Reader::index(json_at(target, "node"), nodes.size()));
            const std::string path = json_string(target, "path", "");
            if (path == "rotation")
                track.path = TrackPath::rotation;
            else if (path == "translation")
                track.path = TrackPath::translation;
            else if (path == "scale")
                track.path = TrackPath::scale;
            else
                throw Unreadable{};
            const int width = track.path == TrackPath::rotation ? 4 : 3;
            for (double t : r.accessor(json_at(sampler, "input"), 1))
                track.times.push_back(static_cast<float>(t));
            const auto values = r.accessor(json_at(sampler, "output"), width);
            // Each time needs exactly one key: 5 times in a rotation track need 20 numbers. This
            // also keeps the indexing below in range.
            if (values.size() != track.times.size() * width) throw Unreadable{};
            for (std::size_t i = 1; i < track.times.size(); ++i)
                if (track.times[i] < track.times[i - 1]) throw Unreadable{};
            for (std::size_t i = 0; i < track.times.size(); ++i) {
                // Translation and scale fill three places and leave the fourth at 0; write_glb
                // drops it again.
                std::array<float, 4> v{0, 0, 0, 0};
                for (int k = 0; k < width; ++k) v[k] = static_cast<float>(values[i * width + k]);
                track.values.push_back(v);
            }
            animation.tracks.push_back(std::move(track));
        }
        scene.animations.push_back(std::move(animation));
    }
    return scene;
}

}  // namespace

// Accepts version 2 files with a JSON chunk first and at most one binary chunk read after it. The
// bytes are needed only during the call, for parsing and for filling the scene.
std::optional<Scene3D> read_glb(std::span<const std::uint8_t> bytes) {
    // 20 bytes are the file header and the first chunk header. The size test comes first because
    // get_u32 does not check its range, and the last read below ends at exactly 20.
    if (bytes.size() < 20 || get_u32(bytes, 0) != MAGIC || get_u32(bytes, 4) != 2) return std::nullopt;
    if (get_u32(bytes, 8) != bytes.size()) return std::nullopt;
    const std::size_t json_length = get_u32(bytes, 12);
    if (get_u32(bytes, 16) != CHUNK_JSON || json_length > bytes.size() - 20) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + 20), json_length);
    std::span<const std::uint8_t> bin;
    const std::size_t after = 20 + json_length;
    // The binary chunk is optional. Without it bin stays empty, and any accessor that has items
    // fails its range check.
    if (after != bytes.size()) {
        if (bytes.size() - after < 8) return std::nullopt;
        const std::size_t bin_length = get_u32(bytes, after);
        // The 8 header bytes are known to be there, so the subtraction cannot wrap. Bytes left
        // after this chunk are ignored.
        if (get_u32(bytes, after + 4) != CHUNK_BIN || bin_length > bytes.size() - after - 8)
            return std::nullopt;
        bin = bytes.subspan(after + 8, bin_length);
    }
    const std::optional<Json> root = parse_json(text);
    if (!root || !root->is_object()) return std::nullopt;
    // Only failed scene checks become an empty result; other exceptions, such as running out of
    // memory, pass through to the caller.
    try {
        return read_scene(*root, bin);
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

}  // namespace tolvane
