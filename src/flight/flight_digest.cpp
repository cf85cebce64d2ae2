#include "flight/flight_digest.h"

#include <bit>
#include <cstdio>

#include "flight/flight.h"

namespace tolvane {

namespace {

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

class Hasher {
  public:
    Hasher& bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= FNV_PRIME;
        }
        return *this;
    }
    Hasher& add(std::int64_t v) { return bytes(&v, sizeof v); }
    Hasher& add(double v) { return add(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v))); }
    Hasher& add(float v) { return add(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v))); }
    Hasher& add(Vec2 v) { return add(v.x).add(v.y); }
    Hasher& add(const std::string& text) {
        add(static_cast<std::int64_t>(text.size()));
        return bytes(text.data(), text.size());
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = FNV_OFFSET;
};

template <typename T>
void part(std::vector<DigestPart>& parts, std::string field, const T& value) {
    parts.push_back({std::move(field), Hasher().add(value).value()});
}

}  // namespace

std::vector<DigestPart> digest_parts(const Flight& flight) {
    std::vector<DigestPart> parts;
    parts.reserve(20 + flight.spawn_plan.size() * 5);
    part(parts, "tick", flight.tick);
    part(parts, "run_tick", flight.run_tick);
    part(parts, "state", flight.state);
    part(parts, "wave_index", flight.wave_index);
    for (const SeededStreams::Stream& stream : flight.rng.streams())
        part(parts, "rng." + stream.name, stream.state);
    part(parts, "score", flight.kill_score + flight.combo_score);
    part(parts, "player", flight.player);
    part(parts, "target", flight.target);
    part(parts, "player_roll", flight.player_roll);
    part(parts, "player_pitch", flight.player_pitch);
    part(parts, "player_hp", flight.player_hp);
    part(parts, "spawn_plan.size", static_cast<std::int64_t>(flight.spawn_plan.size()));
    for (std::size_t i = 0; i < flight.spawn_plan.size(); ++i) {
        const SpawnRequest& request = *flight.spawn_plan[i];
        const std::string prefix = "spawn_plan[" + std::to_string(i) + "].";
        part(parts, prefix + "due", request.due);
        part(parts, prefix + "enemy", request.enemy);
        part(parts, prefix + "pos", request.pos);
        part(parts, prefix + "sequence", request.sequence);
        part(parts, prefix + "source_wave", request.source_wave.value_or(-1));
    }
    return parts;
}

std::uint64_t flight_digest(const std::vector<DigestPart>& parts) {
    Hasher hasher;
    for (const DigestPart& p : parts) {
        hasher.add(p.field);
        hasher.add(static_cast<std::int64_t>(p.hash));
    }
    return hasher.value();
}

std::uint64_t flight_digest(const Flight& flight) {
    return flight_digest(digest_parts(flight));
}

std::string digest_hex(std::uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace tolvane
