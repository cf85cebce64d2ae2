/*
 * Looks up sprite frames for weapons and effects in two JSON tables and draws them from images
 * loaded on first use. A draw call finds the entry, picks a frame index from angles or age,
 * fetches the image through the cache and draws the region; a false result means nothing was
 * drawn. All of it works on one shared state, which attach fills with its sources and which is
 * reset when the sources change or the last holder detaches. Tables are read once per attachment,
 * while images come and go with a cache limit that spares those used in the current and the
 * previous frame.
 */
#include "effects/visual_assets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/log.h"
#include "services/runtime_diagnostics.h"

namespace tolvane::VisualAssets {

namespace {

// The module-wide state: the tables and the reported texts stay for the app run, the images and
// frame sets until `clear`.
struct Atlases {
    Sources sources;
    std::int64_t holders = 0;  // attachments of these sources not yet detached
    bool prepared = false;
    std::map<std::string, Entry, std::less<>> tables[2];
    std::unordered_map<std::string, TextureRef> images;
    // The request number of the latest use of each key; it outlives the image and is also set for
    // ids that have none.
    std::unordered_map<std::string, std::uint64_t> stamps;
    std::uint64_t requests = 0;
    std::set<std::string, std::less<>> this_frame;
    std::set<std::string, std::less<>> last_frame;
    std::set<std::string, std::less<>> reported;
    // No real frame has this number, so the first begin_draw after a reset or clear always starts
    // a new one.
    std::int64_t frame = -1;
};

Atlases& atlases() {
    static Atlases state;
    return state;
}

// Lives outside Atlases because attach and detach replace that whole object, which would set the
// count back to zero.
std::uint64_t& attachment_count() {
    static std::uint64_t count = 0;
    return count;
}

const Entry& empty_entry() {
    static const Entry none;
    return none;
}

std::size_t slot(Kind kind) {
    return kind == Kind::weapon ? 0 : 1;
}

std::string key_of(Kind kind, std::string_view id) {
    // The kind prefix keeps a weapon and an effect with the same id apart in the image cache.
    std::string key(to_text(kind));
    key += ':';
    key += id;
    return key;
}

// The whole number nearest to x, halves away from zero.
std::int64_t nearest(double x) {
    return static_cast<std::int64_t>(std::llround(x));
}

std::int64_t posmod(std::int64_t value, std::int64_t divisor) {
    // The remainder in C++ takes the sign of the value; adding the divisor brings it into range,
    // so -1 by 4 gives 3.
    return ((value % divisor) + divisor) % divisor;
}

std::optional<Rect2> region_of(const Json& frame) {
    const Json& region = json_at(frame, "region");
    if (!region.is_array() || region.size() != 4) return std::nullopt;
    for (const Json& n : region)
        if (!n.is_number() || !std::isfinite(n.get<double>())) return std::nullopt;
    return Rect2(region[0].get<float>(), region[1].get<float>(), region[2].get<float>(),
                 region[3].get<float>());
}

// Lenient reading: a missing or unusable field takes a default instead of rejecting the entry, and
// only the fields of the given kind are filled.
Entry entry_from_json(Kind kind, const Json& value) {
    Entry out;
    out.present = true;
    out.texture = json_string(value, "texture", "");
    const Json& frames = json_at(value, "frames");
    if (frames.is_array()) {
        for (const Json& frame : frames) {
            // A frame without a readable region draws nothing: it keeps its place with size 0.
            out.frames.push_back(region_of(frame).value_or(Rect2()));
        }
    }
    if (kind == Kind::effect) {
        out.frame_ticks = json_int(value, "frame_ticks", 1);
        out.loop = json_bool(value, "loop", false);
    } else {
        out.spin_tilt = json_string(value, "axis", "") == SPIN_TILT_AXIS;
        out.capture_scale = json_real(value, "capture_scale", 1.0);
    }
    return out;
}

// The frame start: a new frame number turns this frame's keys into the last frame's.
void trim() {
    Atlases& a = atlases();
    // Each pass drops the image whose last request is oldest, passing over keys of the two
    // protected frames. A pass either erases one image or returns, so the loop ends.
    while (a.images.size() > CACHE_CAP) {
        auto oldest = a.images.end();
        std::uint64_t oldest_stamp = 0;
        for (auto it = a.images.begin(); it != a.images.end(); ++it) {
            if (a.this_frame.contains(it->first) || a.last_frame.contains(it->first)) continue;
            const auto stamp = a.stamps.find(it->first);
            const std::uint64_t value = stamp == a.stamps.end() ? 0 : stamp->second;
            if (oldest == a.images.end() || value < oldest_stamp) {
                oldest = it;
                oldest_stamp = value;
            }
        }
        // Everything cached is in use in one of the two frames: stay above the cap for now.
        if (oldest == a.images.end()) return;
        a.images.erase(oldest);
    }
}

// Draws one frame of an entry (shared by both kinds).
bool draw_frame(Canvas& canvas, Kind kind, std::string_view id, const Entry& found,
                std::optional<std::size_t> frame, Vec2 at, Vec2 size, double yaw, Color tint) {
    // The frame and size tests come before the texture request, so a draw that cannot succeed
    // loads no image.
    if (!frame || *frame >= found.frames.size()) return false;
    // The negated comparisons also turn away NaN sizes.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return false;
    const TextureRef image = texture(kind, id);
    if (!image) return false;
    const Rect2 region = found.frames[*frame];
    // The region can only be checked against the picture once that is loaded. Zero-size regions
    // kept for unreadable frames end up here as well and are reported.
    const bool inside = region.size.x > 0.0f && region.size.y > 0.0f && region.position.x >= 0.0f &&
                        region.position.y >= 0.0f && region.end().x <= static_cast<float>(image->width()) &&
                        region.end().y <= static_cast<float>(image->height());
    if (!inside) {
        report_once(found.texture + std::string(REGION_SUFFIX));
        return false;
    }
    // Moves the origin to the target point and turns about it, which is why the rectangle is
    // centred on zero: 40 x 20 starts at (-20, -10).
    canvas.push_transform(Transform2D::translation(at) * Transform2D::rotation(static_cast<float>(yaw)));
    canvas.draw_texture_region(image, Rect2(size * -0.5f, size), region, tint);
    canvas.pop_transform();
    return true;
}

}  // namespace

std::string_view to_text(Kind kind) {
    return kind == Kind::weapon ? "weapon" : "effect";
}

std::string table_path(Kind kind) {
    return "data/" + std::string(to_text(kind)) + "_poses.json";
}

// Returns the first problem found, or nothing for a usable entry. Types are tested before values
// are read, and regions are not compared with the image, whose size is unknown here.
std::optional<std::string> entry_problem(Kind kind, const Json& entry) {
    if (!entry.is_object()) return "not an object";
    const Json& texture = json_at(entry, "texture");
    if (!texture.is_string() || texture.get<std::string>().empty()) return "no texture";
    const Json& frames = json_at(entry, "frames");
    if (!frames.is_array()) return "no frames";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::optional<Rect2> region = region_of(frames[i]);
        if (!region || !(region->size.x > 0.0f) || !(region->size.y > 0.0f) || region->position.x < 0.0f ||
            region->position.y < 0.0f)
            return "frame " + std::to_string(i) + " has no region of positive size";
    }
    if (kind == Kind::effect) {
        if (frames.empty()) return "no frames";
        const Json& ticks = json_at(entry, "frame_ticks");
        if (!ticks.is_number_integer() || ticks.get<std::int64_t>() < 1) return "frame_ticks below 1";
        if (!json_at(entry, "loop").is_boolean()) return "no loop flag";
    } else {
        if (static_cast<std::int64_t>(frames.size()) != WEAPON_FRAMES)
            return "weapon frames " + std::to_string(frames.size()) + ", not 108";
        const Json& scale = json_at(entry, "capture_scale");
        if (!scale.is_number() || !(scale.get<double>() > 0.0)) return "no positive capture_scale";
    }
    return std::nullopt;
}

namespace {
bool same(const Sources& a, const Sources& b) {
    return a.content == b.content && a.log == b.log && a.diagnostics == b.diagnostics && a.host == b.host;
}
}  // namespace

void attach(const Sources& sources) {
    Atlases& a = atlases();
    // The same sources only add a holder, leaving tables, images and the attachment count as they
    // are.
    if (a.holders > 0 && same(a.sources, sources)) {
        ++a.holders;
        return;
    }
    // Other sources take over at once, even while earlier holders remain. If A attached twice and
    // B then attaches, there is one holder, and A's later detaches no longer match and are
    // ignored.
    a = Atlases{};
    a.sources = sources;
    a.holders = 1;
    ++attachment_count();
}

void detach(const Sources& sources) {
    Atlases& a = atlases();
    if (a.holders == 0 || !same(a.sources, sources)) return;
    if (--a.holders == 0) {
        a = Atlases{};
        // The count rises both when new sources take over and when the last holder leaves, so a
        // caller can compare it with a remembered value to notice that the state was replaced.
        ++attachment_count();
    }
}

void report_once(std::string_view text) {
    Atlases& a = atlases();
    // The text is recorded before anything is written, so a fault met on every frame gives one
    // warning per attachment.
    if (!a.reported.emplace(text).second) return;
    if (a.sources.log) a.sources.log->warning(std::string(UNAVAILABLE) + std::string(text));
    if (a.sources.diagnostics)
        a.sources.diagnostics->write_event(FALLBACK_EVENT, Json{{"path", std::string(text)}});
}

const ContentFiles* content() {
    return atlases().sources.content;
}

std::uint64_t attachments() {
    return attachment_count();
}

void prepare() {
    Atlases& a = atlases();
    if (a.prepared) return;
    // Set before reading, so a table that failed is not tried again until the state is reset.
    a.prepared = true;
    for (const Kind kind : {Kind::weapon, Kind::effect}) {
        const std::string path = table_path(kind);
        std::optional<Json> table;
        if (a.sources.content) {
            if (const std::optional<std::string> text = a.sources.content->read_text(path))
                table = parse_json(*text);
        }
        if (!table || !table->is_object()) {
            report_once(path);
            // One unreadable table leaves its own kind empty and the other still loads.
            continue;
        }
        for (const auto& [id, value] : table->items())
            a.tables[slot(kind)].emplace(id, entry_from_json(kind, value));
    }
}

// The reference points into the table or to the shared empty entry. Loading images does not
// disturb it, but attach or detach can replace the tables.
const Entry& entry(Kind kind, std::string_view id) {
    prepare();
    const auto& table = atlases().tables[slot(kind)];
    const auto it = table.find(id);
    return it == table.end() ? empty_entry() : it->second;
}

void begin_draw() {
    Atlases& a = atlases();
    // Without a host the number is 0 each time, so after the first call all requests count as one
    // frame.
    const std::int64_t now = a.sources.host ? a.sources.host->counters().frames : 0;
    if (now == a.frame) return;
    a.frame = now;
    a.last_frame = std::move(a.this_frame);
    // A moved-from set has unspecified contents, so it is emptied explicitly.
    a.this_frame.clear();
    trim();
}

// Releases the cached images only; tables, reported texts and request stamps stay, so the next
// request loads the image again without rereading the JSON.
void clear() {
    Atlases& a = atlases();
    a.images.clear();
    a.this_frame.clear();
    a.last_frame.clear();
    a.frame = -1;
}

TextureRef texture(Kind kind, std::string_view id) {
    begin_draw();
    Atlases& a = atlases();
    std::string key = key_of(kind, id);
    // Stamped before the lookup, so cache hits also count as recent use.
    a.stamps[key] = ++a.requests;
    const Entry& found = entry(kind, id);
    if (!found.present) return nullptr;
    if (const auto cached = a.images.find(key); cached != a.images.end()) {
        a.this_frame.insert(key);
        return cached->second;
    }
    // Only an existence check when the file is absent: a missing image is looked for again on
    // every request, without decoding anything and without a new report.
    std::optional<Image> image;
    if (a.sources.content && !found.texture.empty() && a.sources.content->exists(found.texture))
        image = a.sources.content->load_image(found.texture);
    if (!image || image->empty()) {
        report_once(found.texture);
        return nullptr;
    }
    TextureRef loaded = make_texture(std::move(*image), found.texture);
    a.images.emplace(key, loaded);
    // Marking the key as used before trimming protects the image just loaded from being dropped at
    // once. The key is moved here because this is its last use.
    a.this_frame.insert(std::move(key));
    trim();
    return loaded;
}

std::optional<std::size_t> weapon_frame(std::string_view id, double roll, double pitch, double spin,
                                        double tilt) {
    const Entry& found = entry(Kind::weapon, id);
    if (!found.present) return std::nullopt;
    std::int64_t row = 0;
    std::int64_t column = 0;
    // The entry's axis decides which pair of angles counts; the other pair is ignored. Rows are
    // clamped, while columns wrap round.
    if (found.spin_tilt) {
        // Tilt 50 gives 1.43 and so row 1; tilt 60 gives 1.71 and so row 2.
        row = std::clamp<std::int64_t>(nearest(tilt / 35.0), 0, 2);
        column = posmod(nearest(spin / 10.0), WEAPON_COLUMNS);
    } else {
        // Pitch -20, 0 and 20 map to rows 0, 1 and 2. A roll of -10 gives -1, which wraps to the
        // last column.
        row = std::clamp<std::int64_t>(nearest(pitch / 20.0), -1, 1) + 1;
        column = posmod(nearest(roll / 10.0), WEAPON_COLUMNS);
    }
    const auto index = static_cast<std::size_t>(row * WEAPON_COLUMNS + column);
    if (index >= found.frames.size()) return std::nullopt;
    return index;
}

std::optional<std::size_t> effect_frame(std::string_view id, std::int64_t age, bool quiet) {
    const Entry& found = entry(Kind::effect, id);
    // Also keeps the division below from meeting a zero and the clamp from getting an empty range.
    if (!found.present || found.frames.empty() || found.frame_ticks < 1) return std::nullopt;
    const auto count = static_cast<std::int64_t>(found.frames.size());
    // floor of age / frame_ticks, also for negative ages
    std::int64_t n = quiet ? QUIET_FRAME : age / found.frame_ticks - (age % found.frame_ticks < 0 ? 1 : 0);
    // With 3 ticks per frame, age 7 gives 2 and age -1 gives -1; over 4 frames a loop turns -1
    // into 3, a single run holds frame 0. The quiet frame passes through here too, so it stays in
    // range for short entries.
    n = found.loop ? posmod(n, count) : std::clamp<std::int64_t>(n, 0, count - 1);
    return static_cast<std::size_t>(n);
}

bool draw_effect(Canvas& canvas, std::string_view id, Vec2 at, Vec2 size, std::int64_t age, bool quiet,
                 double yaw, Color tint) {
    const Entry& found = entry(Kind::effect, id);
    return draw_frame(canvas, Kind::effect, id, found, effect_frame(id, age, quiet), at, size, yaw, tint);
}

bool draw_weapon(Canvas& canvas, std::string_view id, Vec2 at, Vec2 size, double roll, double pitch,
                 double spin, double tilt, double yaw, Color tint) {
    const Entry& found = entry(Kind::weapon, id);
    if (!found.present) return false;
    // Enlarges the quad around the same centre, so the scale does not shift the weapon.
    const Vec2 drawn = size * static_cast<float>(found.capture_scale);
    return draw_frame(canvas, Kind::weapon, id, found, weapon_frame(id, roll, pitch, spin, tilt), at, drawn,
                      yaw, tint);
}

std::vector<std::string> cached_keys() {
    std::vector<std::string> keys;
    // The keys come in hash order, so a caller that needs a stable order has to sort them.
    for (const auto& [key, image] : atlases().images) keys.push_back(key);
    return keys;
}

}  // namespace tolvane::VisualAssets
