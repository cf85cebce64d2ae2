#pragma once
// One list of fields per record and per state group of the flight. Each record names its fields
// once, in a static `visit(self, visitor)`, and everything that walks a record uses that list: the
// run digest, the reset tests and the diagnostic details. A field that only serves the picture
// (a scroll offset, a cache, the redraw flag) is listed as presentation so the digest passes it
// over; a test checks that every list names every member of its record.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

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
    return requires { T{((void)I, AnyMember{})...}; };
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
