#pragma once
// Checks a hand-written JSON file member by member (device files, scenario files).
// The first error wins; it names the file, the place in it ("answers.205[1].delay")
// and what was expected there.
#include "engine/core/ClassRegistry.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace native {

class JsonChecker {
public:
    explicit JsonChecker(std::string file) : file_(std::move(file)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    // Records "<file>: <place>: expected <expected>" unless an error is already
    // recorded; returns false so that callers can `return fail(...)`.
    bool fail(const std::string& place, const std::string& expected);

    // Fails on the first member of the object `j` that is not in `allowed`.
    bool onlyMembers(const engine::Json& j, const std::string& place, std::initializer_list<const char*> allowed);
    // Fails with `expected` unless `j` is an object, then as onlyMembers does.
    bool object(const engine::Json& j, const std::string& place, const std::string& expected,
                std::initializer_list<const char*> allowed);

    // Typed reads; on a wrong type they fail with `expected` and return nullopt.
    std::optional<double> number(const engine::Json& j, const std::string& place, const std::string& expected,
                                 double min = -1e300);
    std::optional<int64_t> integer(const engine::Json& j, const std::string& place, const std::string& expected,
                                   int64_t min = INT64_MIN, int64_t max = INT64_MAX);
    std::optional<std::string> text(const engine::Json& j, const std::string& place, const std::string& expected);

private:
    std::string file_;
    std::string error_;
};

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

// Parses a text, or reads a whole file, as JSON (with a depth limit). On failure
// returns a discarded value and sets `error` to "<displayName>: <what went wrong>";
// on success clears `error`.
engine::Json ReadJsonText(const std::string& text, const std::string& displayName, std::string& error);
engine::Json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName, std::string& error);

}  // namespace native
