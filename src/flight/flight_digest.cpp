/*
 * Turns a flight's state into a list of named 64-bit hashes and folds that list into one number.
 * The walk goes through the state groups by their field lists and hands the simulation fields to a
 * PartWriter, which splits random streams and lists or tables of records into several parts and
 * hashes any other field as a single part. Each part starts a fresh Hasher, so a change in one
 * field leaves the hashes of its neighbours alone. The final digest chains names and hashes in
 * list order, so two runs compare equal only if both were walked in the same order.
 */
#include "flight/flight_digest.h"

#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "flight/flight.h"
#include "flight/prologue_driver.h"

namespace tolvane {

namespace {

// These are the start value and multiplier of 64-bit FNV-1a. Changing either changes the digests,
// so values kept from earlier runs would no longer compare.
constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

// Both owning pointers are treated alike below: null becomes a fixed marker, anything else is
// followed to the object it holds.
template <typename T>
struct is_pointer_like : std::bool_constant<is_shared_ptr<T>::value || is_unique_ptr<T>::value> {};

// A record held in a list of the flight: its fields become parts of their own.
template <typename T>
struct record_of {
    using type = void;
};
template <typename T>
requires HasFieldList<T>
struct record_of<T> {
    using type = T;
};
// A shared pointer to a record counts as the record itself. There is no such case for unique_ptr,
// so a vector of those is hashed whole as one part.
template <typename T>
requires HasFieldList<T>
struct record_of<std::shared_ptr<T>> {
    using type = T;
};
template <typename T>
using record_of_t = typename record_of<T>::type;

// A list or table of records (enemies, requests, groups ...).
template <typename T>
struct is_record_list : std::false_type {};
template <typename T, typename A>
struct is_record_list<std::vector<T, A>> : std::bool_constant<!std::is_void_v<record_of_t<T>>> {};
template <typename T>
struct is_record_table : std::false_type {};
// The mapped type alone decides whether a table is split; the key only ends up in the part's name.
template <typename K, typename V>
struct is_record_table<OrderedMap<K, V>> : std::bool_constant<!std::is_void_v<record_of_t<V>>> {};
template <typename K, typename V, typename C, typename A>
struct is_record_table<std::map<K, V, C, A>> : std::bool_constant<!std::is_void_v<record_of_t<V>>> {};

// Keeps one running hash that its methods feed in call order, so the same values fed in another
// order give another result.
class Hasher {
  public:
    // The byte is mixed in before the multiplication, as FNV-1a requires. Numbers arrive as they
    // lie in memory, so digests agree only between machines of the same byte order.
    Hasher& bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= FNV_PRIME;
        }
        return *this;
    }
    Hasher& add(std::int64_t v) { return bytes(&v, sizeof v); }
    // The bit pattern is hashed, without tolerance: 0.0 and -0.0 differ, and so do two results
    // that are one rounding step apart.
    Hasher& add(double v) { return add(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v))); }
    Hasher& add(float v) { return add(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v))); }
    // The length goes first so that neighbouring texts cannot run together: "ab","c" feeds
    // 2,ab,1,c while "a","bc" feeds 1,a,2,bc.
    Hasher& add(std::string_view text) {
        add(static_cast<std::int64_t>(text.size()));
        return bytes(text.data(), text.size());
    }
    std::uint64_t value() const { return value_; }

    void json(const Json& value) {
        // The type tag keeps values of equal content apart, such as true, the integer 1 and the
        // float 1.0. A null is told by its tag alone.
        add(static_cast<std::int64_t>(value.type()));
        switch (value.type()) {
            case Json::value_t::object:
                add(static_cast<std::int64_t>(value.size()));
                for (const auto& [key, item] : value.items()) {
                    add(std::string_view(key));
                    json(item);
                }
                break;
            case Json::value_t::array:
                add(static_cast<std::int64_t>(value.size()));
                for (const Json& item : value) json(item);
                break;
            case Json::value_t::string:
                add(std::string_view(value.get_ref<const std::string&>()));
                break;
            case Json::value_t::boolean:
                add(static_cast<std::int64_t>(value.get<bool>()));
                break;
            case Json::value_t::number_integer:
                add(value.get<std::int64_t>());
                break;
            case Json::value_t::number_unsigned:
                add(static_cast<std::int64_t>(value.get<std::uint64_t>()));
                break;
            case Json::value_t::number_float:
                add(value.get<double>());
                break;
            default:
                break;
        }
    }

    // Any field of a record or group, `depth` records deep.
    template <typename T>
    void value(const T& v, int depth) {
        // The first matching branch wins. Integers, flags and enums are widened to 64 bits, so
        // changing a field's width does not change its hash as long as the value stays the same.
        if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T> || std::is_integral_v<T>) {
            add(static_cast<std::int64_t>(v));
        } else if constexpr (std::is_same_v<T, double>) {
            add(v);
        } else if constexpr (std::is_same_v<T, float>) {
            add(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            add(std::string_view(v));
        } else if constexpr (std::is_same_v<T, Vec2>) {
            add(v.x).add(v.y);
        } else if constexpr (std::is_same_v<T, Color>) {
            add(v.r).add(v.g).add(v.b).add(v.a);
        } else if constexpr (std::is_same_v<T, Rect2>) {
            add(v.position.x).add(v.position.y).add(v.size.x).add(v.size.y);
        } else if constexpr (std::is_same_v<T, Geometry::Point>) {
            add(v.x).add(v.y);
        } else if constexpr (std::is_same_v<T, Json>) {
            json(v);
        } else if constexpr (std::is_same_v<T, SeededStreams>) {
            add(static_cast<std::int64_t>(v.streams().size()));
            for (const SeededStreams::Entry& stream : v.streams()) {
                add(static_cast<std::int64_t>(stream.id)).add(stream.state);
            }
        } else if constexpr (is_optional<T>::value) {
            // The presence flag separates an empty optional, which feeds 0, from one holding 0,
            // which feeds 1 and then 0.
            add(static_cast<std::int64_t>(v.has_value()));
            if (v) value(*v, depth);
        } else if constexpr (is_vector<T>::value || is_set<T>::value) {
            add(static_cast<std::int64_t>(v.size()));
            for (const auto& item : v) value(item, depth);
        } else if constexpr (is_map<T>::value) {
            add(static_cast<std::int64_t>(v.size()));
            for (const auto& [key, item] : v) {
                value(key, depth);
                value(item, depth);
            }
        } else if constexpr (is_pair<T>::value) {
            value(v.first, depth);
            value(v.second, depth);
        } else if constexpr (is_pointer_like<T>::value) {
            using Pointee = std::remove_const_t<typename T::element_type>;
            if (!v) {
                add(std::int64_t{-1});
            } else if constexpr (std::is_same_v<Pointee, EnemyRecord>) {
                // Inside a record an enemy is a reference (a salvo's owner, a captured hull): its
                // serial names it; the enemy itself is hashed where the enemy list holds it.
                if (depth > 0) {
                    add(v->serial);
                } else {
                    value(*v, depth + 1);
                }
            } else if constexpr (std::is_same_v<Pointee, PrologueDriver>) {
                json(v->digest_state());
            } else {
                value(*v, depth + 1);
            }
        } else if constexpr (HasFieldList<T>) {
            // The marks are tested at compile time, and a field without the simulation mark adds
            // nothing. Field names are not fed here, only values.
            T::visit(v, [&](std::string_view, const auto& field, auto... marks) {
                if constexpr (is_simulation<decltype(marks)...>) value(field, depth + 1);
            });
        } else {
            // The condition depends on T, so it fires only when this branch is instantiated. A new
            // field type without a branch above stops the build instead of dropping out of the
            // digest unnoticed.
            static_assert(sizeof(T) == 0, "a field of a type the digest cannot hash");
        }
    }

  private:
    std::uint64_t value_ = FNV_OFFSET;
};

class PartWriter {
  public:
    explicit PartWriter(std::vector<DigestPart>& parts) : parts_(parts) {}

    template <typename T>
    void field(const std::string& name, const T& value) {
        if constexpr (std::is_same_v<T, SeededStreams>) {
            for (const SeededStreams::Entry& stream : value.streams()) {
                // Each stream gets its own part under the stream's name, and the field's name is
                // dropped.
                part("rng." + std::string(stream.name()), [&](Hasher& h) { h.add(stream.state); });
            }
        } else if constexpr (is_record_list<T>::value) {
            // The size comes before the records, so a list of 3 against one of 4 shows up as a
            // differing size and not as a mismatch at some later index.
            part(name + ".size", [&](Hasher& h) { h.add(static_cast<std::int64_t>(value.size())); });
            for (std::size_t i = 0; i < value.size(); ++i)
                record(name + "[" + std::to_string(i) + "]", value[i]);
        } else if constexpr (is_record_table<T>::value) {
            part(name + ".size", [&](Hasher& h) { h.add(static_cast<std::int64_t>(value.size())); });
            for (const auto& [key, item] : value) record(name + "[" + key_text(key) + "]", item);
        } else {
            part(name, [&](Hasher& h) { h.value(value, 0); });
        }
    }

  private:
    template <typename K>
    static std::string key_text(const K& key) {
        if constexpr (std::is_same_v<K, std::string>) {
            return key;
        } else {
            return std::to_string(key);
        }
    }

    template <typename R>
    void record(const std::string& prefix, const R& item) {
        // A null entry yields one part with the bare index as its name; otherwise the call repeats
        // on the object behind the pointer under the same prefix.
        if constexpr (is_pointer_like<R>::value) {
            if (!item) {
                part(prefix, [](Hasher& h) { h.add(std::int64_t{-1}); });
                return;
            }
            record(prefix, *item);
        } else {
            R::visit(item, [&](std::string_view name, const auto& field, auto... marks) {
                if constexpr (is_simulation<decltype(marks)...>) {
                    part(prefix + "." + std::string(name), [&](Hasher& h) { h.value(field, 1); });
                }
            });
        }
    }

    template <typename F>
    void part(std::string name, F&& fill) {
        Hasher hasher;
        // The callback runs at once, which is why callers may capture locals by reference.
        fill(hasher);
        parts_.push_back({std::move(name), hasher.value()});
    }

    std::vector<DigestPart>& parts_;
};

}  // namespace

std::vector<DigestPart> digest_parts(const Flight& flight) {
    std::vector<DigestPart> parts;
    // The figures are only an estimate to spare reallocations; the vector still grows if there are
    // more parts.
    parts.reserve(256 + flight.enemies.size() * 96 + flight.spawn_plan.size() * 48);
    PartWriter writer(parts);
    Flight::visit_groups(flight, [&](std::string_view, const auto& group) {
        using Group = std::remove_cvref_t<decltype(group)>;
        Group::visit(group, [&](std::string_view name, const auto& field, auto... marks) {
            if constexpr (is_simulation<decltype(marks)...>) writer.field(std::string(name), field);
        });
    });
    // The desert ground units in full: those returning or still in their tunnel are in no other list.
    if (flight.desert_units) writer.field("desert_units.actors", flight.desert_units->actors());
    return parts;
}

std::uint64_t flight_digest(const std::vector<DigestPart>& parts) {
    Hasher hasher;
    for (const DigestPart& p : parts) {
        hasher.add(std::string_view(p.field));
        hasher.add(static_cast<std::int64_t>(p.hash));
    }
    return hasher.value();
}

std::uint64_t flight_digest(const Flight& flight) {
    return flight_digest(digest_parts(flight));
}

std::string digest_hex(std::uint64_t digest) {
    // Sixteen digits plus the terminator. Small values are padded, so 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

std::string first_difference(const std::vector<std::vector<DigestPart>>& a,
                             const std::vector<std::vector<DigestPart>>& b, std::int64_t ticks_between) {
    for (std::size_t c = 0; c < std::min(a.size(), b.size()); ++c) {
        const std::string at = "tick " + std::to_string(static_cast<std::int64_t>(c) * ticks_between);
        for (std::size_t i = 0; i < std::min(a[c].size(), b[c].size()); ++i) {
            // Names are checked before hashes, since hashes of different fields say nothing about
            // each other. With ticks_between 60, a difference at index 2 is reported as tick 120.
            if (a[c][i].field != b[c][i].field)
                return at + ": field " + a[c][i].field + " against " + b[c][i].field;
            if (a[c][i].hash != b[c][i].hash) return at + ": field " + a[c][i].field + " differs";
        }
        // The lengths are compared after the shared parts, so a differing field is named in
        // preference to a mere difference in count.
        if (a[c].size() != b[c].size()) return at + ": the runs hold different numbers of fields";
    }
    if (a.size() != b.size()) return "the runs stopped at different checkpoints";
    return "";
}

}  // namespace tolvane
