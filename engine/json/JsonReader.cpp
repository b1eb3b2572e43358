/*
 * Checks parsed JSON values against what a caller expects and turns a mismatch into an error text.
 * Each failed check goes through fail(), which keeps the first message, so several reads can run
 * in a row before the error is looked at. Typed reads give an empty optional on a mismatch,
 * structural ones false.
 */
#include "engine/json/JsonReader.h"

#include <algorithm>

namespace engine {

bool JsonReader::fail(const std::string& place, const std::string& expected) {
    // Later failures still return false but leave the text alone. File "a.json", place "size" and
    // expected "a number" give "a.json: size: expected a number".
    if (error_.empty()) error_ = file_ + ": " + place + ": expected " + expected;
    return false;
}

bool JsonReader::onlyMembers(const Json& j, const std::string& place, std::initializer_list<const char*> allowed) {
    // key() throws on a non-object, hence the is_object() test inside the loop condition; a
    // non-object therefore passes here, and object() rejects it beforehand.
    for (auto it = j.begin(); j.is_object() && it != j.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
            std::string names;
            for (const char* a : allowed) names += (names.empty() ? "\"" : ", \"") + std::string(a) + "\"";
            // Worded to follow the "expected " that fail() puts in front.
            return fail(place, "no member \"" + it.key() + "\" (members here: " + names + ")");
        }
    return true;
}

bool JsonReader::object(const Json& j, const std::string& place, const std::string& expected,
                        std::initializer_list<const char*> allowed) {
    if (!j.is_object()) return fail(place, expected);
    return onlyMembers(j, place, allowed);
}

bool JsonReader::list(const Json& j, const std::string& place, const std::string& expected) {
    return j.is_array() || fail(place, expected);
}

namespace {
template <class T>
std::optional<T> Checked(JsonReader& r, std::optional<T> v, const std::string& place, const std::string& expected) {
    if (!v) r.fail(place, expected);
    return v;
}
}  // namespace

std::optional<double> JsonReader::number(const Json& j, const std::string& place, const std::string& expected,
                                         double min) {
    std::optional<double> v = JsonNumber(j);
    // Too small a number is reported like a wrong type, so `expected` should mention the bound.
    if (v && *v < min) v.reset();
    return Checked(*this, v, place, expected);
}

std::optional<int64_t> JsonReader::integer(const Json& j, const std::string& place, const std::string& expected,
                                           int64_t min, int64_t max) {
    std::optional<int64_t> v = JsonInteger<int64_t>(j);
    // Both bounds are inclusive: with min 1 and max 8, 8 passes and 9 fails.
    if (v && (*v < min || *v > max)) v.reset();
    return Checked(*this, v, place, expected);
}

std::optional<std::string> JsonReader::text(const Json& j, const std::string& place, const std::string& expected) {
    return Checked(*this, JsonText(j), place, expected);
}

std::optional<bool> JsonReader::boolean(const Json& j, const std::string& place, const std::string& expected) {
    return Checked(*this, JsonBool(j), place, expected);
}

}  // namespace engine
