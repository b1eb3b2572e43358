#pragma once
// Checks a JSON value read from outside member by member (device files, scenario
// files, the catalog). The first error wins; it names the file, the place in it
// ("answers.205[1].delay") and what was expected there:
//   "<file>: <place>: expected <expected>".
#include "engine/json/JsonValue.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

class JsonReader {
public:
    explicit JsonReader(std::string file) : file_(std::move(file)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    // Records the error unless one is already recorded; returns false so that
    // callers can `return fail(...)`.
    bool fail(const std::string& place, const std::string& expected);

    // Fails on the first member of the object `j` that is not in `allowed`.
    bool onlyMembers(const Json& j, const std::string& place, std::initializer_list<const char*> allowed);
    // Fails with `expected` unless `j` is an object, then as onlyMembers does.
    bool object(const Json& j, const std::string& place, const std::string& expected,
                std::initializer_list<const char*> allowed);
    // Fails with `expected` unless `j` is a list.
    bool list(const Json& j, const std::string& place, const std::string& expected);

    // Typed reads; on a wrong type or a value out of range they fail with `expected`
    // and return nullopt.
    std::optional<double> number(const Json& j, const std::string& place, const std::string& expected,
                                 double min = -1e300);
    std::optional<int64_t> integer(const Json& j, const std::string& place, const std::string& expected,
                                   int64_t min = INT64_MIN, int64_t max = INT64_MAX);
    std::optional<std::string> text(const Json& j, const std::string& place, const std::string& expected);
    std::optional<bool> boolean(const Json& j, const std::string& place, const std::string& expected);

private:
    std::string file_;
    std::string error_;
};

}  // namespace engine
