#pragma once
// Chosen fields of a record, written as a JSON record through the record's field list, so the
// diagnostic log names a field exactly as the record and the run digest do. A text left empty or an
// optional key left unset is a key the record does not carry and is left out; with
// `omit_false_flags`, so is a flag that is off.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "flight/field_list.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

namespace field_json_detail {

// The field as a JSON value; nullopt for a key the record does not carry.
template <typename T>
std::optional<Json> value_of(const T& field, bool omit_false_flags) {
    if constexpr (std::is_same_v<T, bool>) {
        if (omit_false_flags && !field) return std::nullopt;
        return Json(field);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(std::string(to_text(field)));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(static_cast<std::int64_t>(field));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<double>(field));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (field.empty()) return std::nullopt;
        return Json(field);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return Json::array({static_cast<double>(field.x), static_cast<double>(field.y)});
    } else if constexpr (std::is_same_v<T, Json>) {
        return field;
    } else if constexpr (is_optional<T>::value) {
        if (!field) return std::nullopt;
        return value_of(*field, false);
    } else if constexpr (is_vector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
        // A list of plain values (points, indices) is written whole; a list of records is not.
        Json out = Json::array();
        for (const auto& element : field) {
            auto value = value_of(element, false);
            if (!value) return std::nullopt;
            out.push_back(std::move(*value));
        }
        return out;
    } else if constexpr (HasFieldList<T>) {
        // A small record held by value (an aim, a pose) is written as its fields.
        Json out = Json::object();
        T::visit(field, [&](std::string_view name, const auto& member, auto...) {
            if (auto value = value_of(member, false)) out[std::string(name)] = std::move(*value);
        });
        return out;
    } else {
        return std::nullopt;  // references are not written field by field
    }
}

}  // namespace field_json_detail

template <typename Record>
Json fields_json(const Record& record, std::initializer_list<std::string_view> names,
                 bool omit_false_flags = false) {
    Json out = Json::object();
    for (const std::string_view wanted : names) {
        Record::visit(record, [&](std::string_view name, const auto& field, auto...) {
            if (name != wanted) return;
            if (auto value = field_json_detail::value_of(field, omit_false_flags))
                out[std::string(name)] = *value;
        });
    }
    return out;
}

// Every field of the record's list that the record carries (an empty record or list of JSON is
// not carried either), in list order.
template <typename Record>
Json all_fields_json(const Record& record, bool omit_false_flags = true) {
    Json out = Json::object();
    Record::visit(record, [&](std::string_view name, const auto& field, auto...) {
        auto value = field_json_detail::value_of(field, omit_false_flags);
        if (!value || value->is_null() || ((value->is_object() || value->is_array()) && value->empty()))
            return;
        out[std::string(name)] = std::move(*value);
    });
    return out;
}

}  // namespace tolvane
