#include "platform/json.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace tolvane {

namespace {
const Json& null_json() {
    static const Json null_value;
    return null_value;
}

// 2^63 as a double: every double at or above it is beyond int64.
constexpr double kTwoTo63 = 9223372036854775808.0;
}  // namespace

namespace {

// Builds the parsed value as the parser reports it. nlohmann's own builder adds each member of a
// record through the record's operator[], which in an ordered record searches all earlier keys,
// so a record of n keys cost n²/2 comparisons. Here a member is appended, and a key given twice is
// found by a scan while the record is small and through a hash index of its member positions once
// it has grown; either way it keeps its place and takes the later value, as before.
class ValueBuilder {
  public:
    using object_t = Json::object_t;
    using string_t = Json::string_t;

    explicit ValueBuilder(std::size_t max_values) : max_values_(max_values) {}

    bool null() { return place(nullptr) != nullptr; }
    bool boolean(bool value) { return place(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return place(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value) != nullptr; }
    bool number_float(Json::number_float_t value, const string_t&) { return place(value) != nullptr; }
    bool string(string_t& value) { return place(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& key) {
        Frame& frame = frames_.back();
        Members& members = frame.members;
        if (!frame.index && members.size() < kScanLimit) {
            for (auto& member : members) {
                if (member.first == key) {
                    member_ = &member.second;
                    return true;
                }
            }
            members.emplace_back(std::move(key), nullptr);
            member_ = &members.back().second;
            return true;
        }
        if (!frame.index) frame.index = std::make_unique<KeyIndex>(members);
        members.emplace_back(std::move(key), nullptr);
        const std::size_t at = frame.index->insert(members, members.size() - 1);
        if (at != members.size() - 1) members.pop_back();
        member_ = &members[at].second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        if (error_.empty()) error_ = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

    const std::string& error() const { return error_; }
    Json& result() { return root_; }

  private:
    // The members of an open record. Their keys can be moved while the list grows (a record's own
    // keys are const, so growing it would copy every key each time); the record takes them at its
    // end, in one allocation.
    using Members = std::vector<std::pair<string_t, Json>>;

    // Records up to this many keys find a repeated key by a scan, which beats hashing at that
    // size; larger ones build their index once.
    static constexpr std::size_t kScanLimit = 16;

    // The member positions of one large record by the hash of their keys: open addressing over a
    // power-of-two table of (hash, position + 1) slots, kept at most half full. A key is compared
    // only with members whose full hash matches, and growing never reads a key again.
    class KeyIndex {
      public:
        explicit KeyIndex(const Members& members) {
            slots_.resize(64);
            for (std::size_t i = 0; i < members.size(); ++i) insert(members, i);
        }
        // Indexes the member at `position` unless an earlier member has its key; gives the
        // position of the member that holds the key.
        std::size_t insert(const Members& members, std::size_t position) {
            if ((used_ + 1) * 2 > slots_.size()) grow();
            const string_t& key = members[position].first;
            const std::size_t hash = std::hash<string_t>{}(key);
            const std::size_t mask = slots_.size() - 1;
            for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
                Slot& slot = slots_[at];
                if (slot.position == 0) {
                    slot = {hash, position + 1};
                    ++used_;
                    return position;
                }
                if (slot.hash == hash && members[slot.position - 1].first == key) return slot.position - 1;
            }
        }

      private:
        struct Slot {
            std::size_t hash = 0;
            std::size_t position = 0;  // 0 for an empty slot
        };
        void grow() {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            const std::size_t mask = slots_.size() - 1;
            for (const Slot& slot : old) {
                if (slot.position == 0) continue;
                std::size_t at = slot.hash & mask;
                while (slots_[at].position != 0) at = (at + 1) & mask;
                slots_[at] = slot;
            }
        }
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
    };

    struct Frame {
        Json* container;
        Members members;  // of a record
        std::unique_ptr<KeyIndex> index;
    };

    // Puts a value where the text has it; nullptr once the value bound is passed. A container
    // below never gains a sibling while it is open, so the pointers kept in `frames_` stay valid.
    Json* place(Json value) {
        if (++values_ > max_values_) {
            if (error_.empty()) error_ = "holds more than " + std::to_string(max_values_) + " values";
            return nullptr;
        }
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *frames_.back().container;
        if (container.is_array()) {
            auto& elements = container.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    bool open(Json empty) {
        if (frames_.size() >= static_cast<std::size_t>(MAX_JSON_DEPTH)) {
            if (error_.empty()) error_ = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
            return false;
        }
        Json* container = place(std::move(empty));
        if (container == nullptr) return false;
        frames_.push_back({container, {}, nullptr});
        return true;
    }

    bool close() {
        Frame& frame = frames_.back();
        if (frame.container->is_object()) {
            auto& record = frame.container->get_ref<object_t&>();
            record.reserve(frame.members.size());
            for (auto& [key, value] : frame.members) record.emplace_back(std::move(key), std::move(value));
        }
        frames_.pop_back();
        return true;
    }

    std::size_t max_values_;
    std::size_t values_ = 0;
    Json root_;
    std::vector<Frame> frames_;
    Json* member_ = nullptr;
    std::string error_;
};

}  // namespace

JsonParse parse_json_reporting(std::string_view text, std::size_t max_values) {
    ValueBuilder builder(max_values);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const Json::exception& failure) {
        return {std::nullopt, std::string("not JSON (") + failure.what() + ")"};
    }
    if (!parsed) return {std::nullopt, builder.error().empty() ? "not JSON" : builder.error()};
    return {std::move(builder.result()), ""};
}

std::optional<Json> parse_json(std::string_view text) {
    return std::move(parse_json_reporting(text).value);
}

std::string dump_json(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json& json_at(const Json& value, std::string_view key) {
    if (!value.is_object()) return null_json();
    auto found = value.find(key);
    if (found == value.end()) return null_json();
    return *found;
}

bool json_has(const Json& value, std::string_view key) {
    return value.is_object() && value.find(key) != value.end();
}

std::int64_t clamp_to_int64(double value, std::int64_t fallback) {
    if (std::isnan(value)) return fallback;
    if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t json_int(const Json& value, std::int64_t fallback) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto raw = value.get<std::uint64_t>();
            return raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(raw);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) return clamp_to_int64(value.get<double>(), fallback);
    return fallback;
}

std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback) {
    return json_int(json_at(object, key), fallback);
}

std::int64_t json_round(const Json& value, std::int64_t fallback) {
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (std::isnan(real)) return fallback;
        return clamp_to_int64(std::round(real), fallback);
    }
    return json_int(value, fallback);
}

std::int64_t json_round(const Json& object, std::string_view key, std::int64_t fallback) {
    return json_round(json_at(object, key), fallback);
}

double json_real(const Json& value, double fallback) {
    if (!value.is_number()) return fallback;
    const double real = value.get<double>();
    return std::isfinite(real) ? real : fallback;
}

double json_real(const Json& object, std::string_view key, double fallback) {
    return json_real(json_at(object, key), fallback);
}

bool json_bool(const Json& value, bool fallback) {
    return value.is_boolean() ? value.get<bool>() : fallback;
}

bool json_bool(const Json& object, std::string_view key, bool fallback) {
    return json_bool(json_at(object, key), fallback);
}

std::string json_string(const Json& value, std::string_view fallback) {
    return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

std::string json_string(const Json& object, std::string_view key, std::string_view fallback) {
    return json_string(json_at(object, key), fallback);
}

}  // namespace tolvane
