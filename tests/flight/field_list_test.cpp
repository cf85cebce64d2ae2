// The field lists of the flight's state groups and records: every list names every member, the
// digest sees every field a list names, and every reset puts every field of its group back.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "effects/aircraft_halo.h"
#include "effects/space_starfield.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "flight/flight.h"
#include "flight/flight_digest.h"
#include "flight_test_support.h"
#include "story/prologue.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// A key that the table does not hold yet.
template <typename K, typename Table>
K fresh_key(const Table& table) {
    if constexpr (std::is_same_v<K, std::string>) {
        std::string key = "~";
        while (table.contains(key)) key += "~";
        return key;
    } else {
        K key = 987654;
        while (table.contains(key)) ++key;
        return key;
    }
}

template <typename T>
T made() {
    if constexpr (is_shared_ptr<T>::value) {
        return std::make_shared<std::remove_const_t<typename T::element_type>>();
    } else {
        return T{};
    }
}

// Changes one field so that any faithful hash of it changes.
template <typename T>
void perturb(T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        field = !field;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        field = static_cast<T>(static_cast<U>(field) == 0 ? 1 : 0);
    } else if constexpr (std::is_arithmetic_v<T>) {
        field = static_cast<T>(field + 1);
    } else if constexpr (std::is_same_v<T, std::string>) {
        field += "~";
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Geometry::Point>) {
        field.x += 1;
    } else if constexpr (std::is_same_v<T, Rect2>) {
        field.position.x += 1.0f;
    } else if constexpr (std::is_same_v<T, Color>) {
        field.r += 0.5f;
    } else if constexpr (std::is_same_v<T, Json>) {
        if (field.is_object()) {
            field[fresh_key<std::string>(field)] = 1;
        } else {
            field = Json::object();
        }
    } else if constexpr (std::is_same_v<T, SeededStreams>) {
        field.set(Stream::orb_split, field.state(Stream::orb_split) + 5);
    } else if constexpr (is_optional<T>::value) {
        if (field) {
            field.reset();
        } else {
            field.emplace();
        }
    } else if constexpr (is_vector<T>::value) {
        field.push_back(made<typename T::value_type>());
    } else if constexpr (is_map<T>::value) {
        using K = std::remove_const_t<typename T::value_type::first_type>;
        using V = typename T::value_type::second_type;
        field[fresh_key<K>(field)] = made<V>();
    } else if constexpr (is_set<T>::value) {
        field.insert(fresh_key<typename T::key_type>(field));
    } else if constexpr (std::is_same_v<T, std::shared_ptr<const Json>>) {
        field = std::make_shared<const Json>(Json{{"~", 1}});
    } else if constexpr (std::is_same_v<T, EnemyRef>) {
        // A reference to an enemy: another enemy.
        auto other = std::make_shared<EnemyRecord>();
        other->serial = field ? field->serial + 1000 : 1000;
        field = other;
    } else if constexpr (std::is_same_v<T, std::shared_ptr<PrologueDriver>>) {
        field = field ? nullptr : std::make_shared<Prologue>(2);
    } else if constexpr (is_shared_ptr<T>::value) {
        // A shared record (an attack profile, a round): a changed copy in its place.
        using Record = std::remove_const_t<typename T::element_type>;
        auto copy = field ? std::make_shared<Record>(*field) : std::make_shared<Record>();
        perturb(*copy);
        field = copy;
    } else if constexpr (is_unique_ptr<T>::value) {
        if (field) {
            field.reset();
        } else {
            field = std::make_unique<typename T::element_type>();
        }
    } else if constexpr (HasFieldList<T>) {
        bool done = false;
        T::visit(field, [&](std::string_view, auto& member, auto... marks) {
            if constexpr (is_simulation<decltype(marks)...>) {
                if (!done) perturb(member);
                done = true;
            }
        });
    } else {
        static_assert(sizeof(T) == 0, "no way to change a field of this type");
    }
}

// Walks every simulation field the lists reach, the records of every list included (through
// the first record of each list), calling `leaf(path, field)`.
template <typename Leaf>
struct Walker {
    Leaf& leaf;

    template <typename T>
    void field(const std::string& path, T& value) {
        leaf(path, value);
        if constexpr (is_vector<T>::value) {
            if (!value.empty()) element(path + "[0]", value.front());
        } else if constexpr (is_map<T>::value) {
            if (!value.empty()) element(path + "[0]", value.begin()->second);
        }
    }

    template <typename T>
    void element(const std::string& path, T& value) {
        if constexpr (is_shared_ptr<T>::value) {
            if (value) element(path, *value);
        } else if constexpr (HasFieldList<T>) {
            T::visit(value, [&](std::string_view name, auto& member, auto... marks) {
                if constexpr (is_simulation<decltype(marks)...>)
                    field(path + "." + std::string(name), member);
            });
        }
    }
};

template <typename Leaf>
void walk_groups(Flight& flight, Leaf&& leaf) {
    Walker<std::remove_reference_t<Leaf>> walker{leaf};
    Flight::visit_groups(flight, [&](std::string_view group_name, auto& group) {
        using Group = std::remove_cvref_t<decltype(group)>;
        Group::visit(group, [&](std::string_view name, auto& member, auto... marks) {
            if constexpr (is_simulation<decltype(marks)...>) {
                walker.field(std::string(group_name) + ":" + std::string(name), member);
            }
        });
    });
}

// One record in every list of the flight and in every list of those records, so the walk reaches
// every record's fields.
void fill_every_list(Flight& flight) {
    auto enemy = std::make_shared<EnemyRecord>();
    enemy->serial = 41;
    // A boss's plan, queued skill and dash, so the walk reaches their fields.
    enemy->special_warning = SpecialWarning{};
    enemy->boss_skill = BossSkill{};
    enemy->dash = DashRecord{};
    // A salvo plan with a round, an action and a dash, a turret's last shot, a posed hull with one
    // module and unfolded parts.
    SalvoPlan plan;
    plan.shots.push_back({});
    plan.actions.push_back({});
    plan.dash = SalvoDash{};
    enemy->fleet_cycle = plan;
    enemy->weapon_mount_states[0] = MountShot{};
    enemy->fleet_pose = FleetPose{};
    enemy->fleet_pose->parts.push_back(ModulePart{});
    enemy->transform_pose = TransformPose{};
    flight.enemies.push_back(enemy);
    flight.spawn_plan.push_back(std::make_shared<SpawnRequest>());
    auto salvo = std::make_shared<FireRequest>();
    salvo->owner = enemy;
    flight.fire_plan.push_back(salvo);
    flight.hostile_groups["G1"] = std::make_shared<HostileGroup>();
    auto hazard = std::make_shared<EnemyHazard>();
    hazard->owner = enemy;
    flight.enemy_hazards.push_back(hazard);
    auto bullet = std::make_shared<ProjectileRecord>();
    bullet->captured[enemy->serial] = GravityCapture{};
    flight.bullets.push_back(bullet);
    flight.shots.push_back(std::make_shared<ProjectileRecord>());
    // A saw disc with its group, and a drone shot with its statistics.
    auto saw_group = std::make_shared<SawGroup>();
    flight.active_orbits["W10"] = saw_group;
    auto disc = std::make_shared<ProjectileRecord>();
    disc->saw_group = saw_group;
    disc->drone_stats = std::make_shared<const DroneStats>();
    flight.shots.insert(flight.shots.begin(), disc);
    flight.queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>());
    // A wreck with one shard, so the walk reaches the wreck's and the shard's fields.
    auto wreck = std::make_shared<DebrisWreck>();
    wreck->shards.push_back({});
    auto effect = std::make_shared<EffectRecord>();
    effect->wreck = wreck;
    flight.fx.push_back(effect);
    flight.ice_mist.push_back({});
    flight.pulse_fields.push_back(std::make_shared<PulseField>());
    flight.pickups.push_back(std::make_shared<PickupRecord>());
}

template <typename T>
void expect_complete_list() {
    EXPECT_EQ(listed_count<T>(), member_count<T>()) << typeid(T).name();
}

template <typename... T>
void expect_complete_lists() {
    (expect_complete_list<T>(), ...);
}

// A record whose list forgets two of its members.
struct ForgetfulRecord {
    std::int64_t listed = 0;
    std::optional<Vec2> forgotten;
    Json also_forgotten;
    template <typename Self, typename V>
    static void visit(Self& s, V&& v) {
        v("listed", s.listed);
    }
};

TEST(FieldLists, EveryListNamesEveryMember) {
    expect_complete_lists<FlightMade, FlightRunState, FlightWaveState, FlightOpeningState,
                          FlightFinalBossState, SpawnRequest, EnemyRecord, HostileGroup, FireRequest,
                          EnemyHazard, GravityCapture, ProjectileRecord, QueuedPlayerShot, EffectRecord,
                          PickupRecord, MistParticle, PulseField, RunResult, TelemetrySnapshot, AttackProfile,
                          CrossingAim, EnemyFireTraits, RoundMotion, ExpansionPath, ExpansionShot,
                          ExpansionPlan, ExpansionRush, TurretBurst, TrailPoint, CardDetails, PulseTile,
                          SawGroup, DroneStats, FireLane, RayLock, DebrisShard, DebrisWreck, SpecialWarning,
                          BossSkill, DashRecord, MountShot, SalvoRound, SalvoAction, SalvoDash, SalvoPlan,
                          ModulePart, FleetPose, TransformPose, GroundBunker, GroundConvoy>();
}

TEST(FieldLists, AMemberMissingFromItsListIsCaught) {
    // The count the check above relies on sees a member that a list leaves out.
    EXPECT_EQ(member_count<ForgetfulRecord>(), 3u);
    EXPECT_EQ(listed_count<ForgetfulRecord>(), 1u);
}

TEST(FieldLists, ChangingAnyListedFieldChangesTheDigest) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;

    std::vector<std::string> paths;
    ASSERT_TRUE(flight.begin("S01", 7, "receipt"));
    fill_every_list(flight);
    walk_groups(flight, [&](const std::string& path, auto&) { paths.push_back(path); });
    ASSERT_GT(paths.size(), 400u);

    std::vector<std::string> unseen;
    for (const std::string& target : paths) {
        ASSERT_TRUE(flight.begin("S01", 7, "receipt"));
        fill_every_list(flight);
        const std::uint64_t before = flight_digest(flight);
        walk_groups(flight, [&](const std::string& path, auto& field) {
            if (path == target) perturb(field);
        });
        if (flight_digest(flight) == before) unseen.push_back(target);
    }
    EXPECT_TRUE(unseen.empty()) << "the digest misses " << unseen.size() << " fields, first "
                                << (unseen.empty() ? "" : unseen.front());
}

// The player's fire is part of the run: its shots, its queue and its due ticks are hashed.
TEST(FieldLists, TheDigestReadsThePlayersFire) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 7, "receipt"));
    flight.fire_due = 0;
    for (int i = 0; i < 2; ++i) flight._fire_player_weapons();
    ASSERT_FALSE(flight.shots.empty());
    flight.queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>());
    flight.weapon_due["W06"] = 9;
    std::set<std::string> fields;
    for (const DigestPart& part : digest_parts(flight)) fields.insert(part.field);
    for (const char* name :
         {"shots[0].id", "shots[0].pos", "shots[0].dir", "shots[0].age", "shots[0].hits_left",
          "queued_player_shots[0].due", "queued_player_shots[0].offset", "weapon_due", "fire_due"}) {
        bool found = false;
        for (const std::string& field : fields)
            found = found || field == name || field.starts_with(std::string(name) + ".") ||
                    field.starts_with(std::string(name) + "[");
        EXPECT_TRUE(found) << name;
    }
}

// The desert chapter's map and ground units are part of the run: every ground unit with its
// ground keys (those returning or still in their tunnel too), each convoy and the map's scroll.
TEST(FieldLists, TheDigestReadsTheDesertGroundAndItsUnits) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S10", 7, "receipt"));
    ASSERT_TRUE(flight.desert_units);
    flight.desert_units->open_wave(2);
    for (int i = 0; i < 9000 && flight.desert_units->convoys().empty(); ++i) {
        ++flight.run_tick;
        flight.desert_units->advance(flight, *flight.desert_ground);
    }
    ASSERT_FALSE(flight.desert_units->convoys().empty());
    std::set<std::string> fields;
    for (const DigestPart& part : digest_parts(flight)) fields.insert(part.field);
    for (const char* key : {"id", "serial", "pos", "turret_angle", "ground_phase", "returning", "emerging"}) {
        const std::string name = "desert_units.actors[0]." + std::string(key);
        EXPECT_TRUE(fields.count(name)) << name;
    }
    EXPECT_TRUE(fields.count("desert_units"));
    EXPECT_TRUE(fields.count("desert_ground"));
    // A vehicle still in its tunnel is in no other list, yet a change to it shows.
    const EnemyRef inside = flight.desert_units->convoys().front().members.back();
    ASSERT_TRUE(inside->emerging);
    const std::uint64_t before = flight_digest(flight);
    inside->turret_angle += 0.5;
    const std::uint64_t turned = flight_digest(flight);
    EXPECT_NE(turned, before);
    // The convoy's travel and the map's scroll are read too.
    flight.desert_units->advance(flight, *flight.desert_ground);
    const std::uint64_t moved = flight_digest(flight);
    EXPECT_NE(moved, turned);
}

// The digest parts of the groups a run start or a wave opening resets.
std::vector<DigestPart> reset_parts(const Flight& flight) {
    std::vector<DigestPart> parts;
    for (const DigestPart& part : digest_parts(flight)) {
        if (!part.field.starts_with("state") && !part.field.starts_with("arena") &&
            !part.field.starts_with("player_area") && !part.field.starts_with("finger_position") &&
            !part.field.starts_with("ordinary_fire")) {
            parts.push_back(part);
        }
    }
    return parts;
}

TEST(FieldLists, BeginResetsEveryFieldOfTheRun) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 7, "receipt"));
    const std::vector<DigestPart> clean = reset_parts(flight);

    // Junk in every field of every group that begin resets, then a new run of the same chapter.
    fill_every_list(flight);
    walk_groups(flight, [&](const std::string& path, auto& field) {
        if (!path.starts_with("made:")) perturb(field);
    });
    ASSERT_TRUE(flight.begin("S01", 7, "receipt"));
    const std::vector<DigestPart> again = reset_parts(flight);
    EXPECT_EQ(first_difference({clean}, {again}, 0), "");
}

}  // namespace
}  // namespace tolvane
