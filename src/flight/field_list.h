#pragma once
// One list of fields per record and per state group of the flight. Each record names its fields
// once, in a static `visit(self, visitor)`, and everything that walks a record uses that list: the
// run digest, the reset tests and the diagnostic details. A field that only serves the picture
// (a scroll offset, a cache, the redraw flag) is listed as presentation so the digest passes it
// over; a test checks that every list names every member of its record.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ordered_map.h"

namespace tolvane {

// The mark of a field that is only what is drawn: `v("render_dirty", s.render_dirty, PRESENTATION)`.
// Every other field is part of the run: two runs that agree on all of them agree. The mark is a
// type, so a visitor that skips such fields never even compiles code for them.
struct Presentation {};
inline constexpr Presentation PRESENTATION{};

// True for a field visited without the presentation mark: `is_simulation<decltype(marks)...>`.
template <typename... Marks>
inline constexpr bool is_simulation = sizeof...(Marks) == 0;

namespace field_list_detail {

// Stands for any member in an aggregate initialiser, so the number of members can be counted.
struct AnyMember {
    template <typename T>
    operator T() const&;
};

template <typename T, std::size_t... I>
constexpr bool initialisable_with(std::index_sequence<I...>) {
    return requires {
        T{((void)I, AnyMember{})...};
    };
}

template <typename T, std::size_t N>
constexpr std::size_t count_members() {
    if constexpr (N > 256) {
        return 0;
    } else if constexpr (!initialisable_with<T>(std::make_index_sequence<N + 1>{})) {
        return N;
    } else {
        return count_members<T, N + 1>();
    }
}

}  // namespace field_list_detail

// What kind of value a field holds, for the code that walks field lists.
template <typename T>
struct is_vector : std::false_type {};
template <typename T, typename A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct is_set : std::false_type {};
template <typename T, typename C, typename A>
struct is_set<std::set<T, C, A>> : std::true_type {};
// A std::map or an OrderedMap.
template <typename T>
struct is_map : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct is_map<std::map<K, V, C, A>> : std::true_type {};
template <typename K, typename V>
struct is_map<OrderedMap<K, V>> : std::true_type {};
template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};
template <typename T>
struct is_pair : std::false_type {};
template <typename A, typename B>
struct is_pair<std::pair<A, B>> : std::true_type {};
template <typename T>
struct is_shared_ptr : std::false_type {};
template <typename T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct is_unique_ptr : std::false_type {};
template <typename T, typename D>
struct is_unique_ptr<std::unique_ptr<T, D>> : std::true_type {};

namespace field_list_detail {
struct NoFields {
    template <typename F, typename... Marks>
    void operator()(std::string_view, const F&, Marks...) {}
};
}  // namespace field_list_detail

// A record (or a module's state) that lists its fields.
template <typename T>
concept HasFieldList = requires(const T& record) {
    T::visit(record, field_list_detail::NoFields{});
};

// The number of members of an aggregate record (its declared fields).
template <typename T>
constexpr std::size_t member_count() {
    static_assert(std::is_aggregate_v<T>, "only plain records have a field list");
    return field_list_detail::count_members<T, 0>();
}

namespace field_list_detail {

struct FieldCounter {
    std::size_t count = 0;
    template <typename F, typename... Marks>
    void operator()(std::string_view, const F&, Marks...) {
        ++count;
    }
};

}  // namespace field_list_detail

// The number of fields a record's list names.
template <typename T>
std::size_t listed_count() {
    field_list_detail::FieldCounter counter;
    const T record{};
    T::visit(record, counter);
    return counter.count;
}

}  // namespace tolvane
