#pragma once
// Typed reads of one JSON value, shared by every reader of outside JSON. Each gives
// nullopt where the value is not of the type or does not fit it; none throws and none
// converts silently (2.9 is not an integer, "5" is not a number).
#include "engine/json/JsonParse.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// An integer written without a fraction or exponent that fits T.
template <std::integral T>
std::optional<T> JsonInteger(const Json& j) {
    if (!j.is_number_integer()) return std::nullopt;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(u);
    }
    const int64_t v = j.get<int64_t>();
    if constexpr (std::is_signed_v<T>) {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return std::nullopt;
    } else {
        if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max()) return std::nullopt;
    }
    return static_cast<T>(v);
}

// Any finite number.
inline std::optional<double> JsonNumber(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// A finite number within the range of a float (1e300 is not one).
inline std::optional<float> JsonFloat(const Json& j) {
    const std::optional<double> v = JsonNumber(j);
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*v);
}

inline std::optional<std::string> JsonText(const Json& j) {
    if (!j.is_string()) return std::nullopt;
    return j.get<std::string>();
}

inline std::optional<bool> JsonBool(const Json& j) {
    if (!j.is_boolean()) return std::nullopt;
    return j.get<bool>();
}

// The member `name` of an object, or nullptr when `j` is not an object or has none.
inline const Json* JsonMember(const Json& j, std::string_view name) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

// A whole text as a number of type T ("205", "2.5"), or nullopt: no blanks, no
// trailing characters, no infinities.
template <class T>
std::optional<T> ParseNumberText(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace engine
