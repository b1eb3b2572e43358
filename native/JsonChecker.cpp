/*
 * Checks JSON values against an expected type and range and keeps the first failure as a readable
 * message. Each check reports through fail(), which stores the text in error_, so a caller can run
 * several checks and look at the outcome once. ReadJsonFile loads a whole file and passes it to
 * ReadJsonText, which parses it and puts the display name before the parser's message.
 */
#include "native/JsonChecker.h"

#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace native {

// Later failures leave the first message in place, as they may only follow from it. The false
// result lets a bool check report and return in one statement.
bool JsonChecker::fail(const std::string& place, const std::string& expected) {
    if (error_.empty()) error_ = file_ + ": " + place + ": expected " + expected;
    return false;
}

bool JsonChecker::onlyMembers(const engine::Json& j, const std::string& place,
                              std::initializer_list<const char*> allowed) {
    // A value that is not an object passes here; object() tests the type before calling.
    for (auto it = j.begin(); j.is_object() && it != j.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
            std::string list;
            // Gives "at", "text" for two names, with the comma before each name but the first.
            for (const char* a : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
            return fail(place, "no member \"" + it.key() + "\" (members here: " + list + ")");
        }
    return true;
}

bool JsonChecker::object(const engine::Json& j, const std::string& place, const std::string& expected,
                         std::initializer_list<const char*> allowed) {
    if (!j.is_object()) return fail(place, expected);
    return onlyMembers(j, place, allowed);
}

std::optional<double> JsonChecker::number(const engine::Json& j, const std::string& place,
                                          const std::string& expected, double min) {
    // The finite test is needed beside the minimum: NaN < min is false, so NaN would otherwise
    // pass.
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < min) {
        fail(place, expected);
        return std::nullopt;
    }
    return j.get<double>();
}

// Both min and max are allowed values. The unsigned test has to come before get<int64_t>(), where
// 2^63 would turn negative and could pass a negative min.
std::optional<int64_t> JsonChecker::integer(const engine::Json& j, const std::string& place,
                                            const std::string& expected, int64_t min, int64_t max) {
    // A large unsigned JSON number is not an int64; it fails the range check below.
    if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) ||
        j.get<int64_t>() < min || j.get<int64_t>() > max) {
        fail(place, expected);
        return std::nullopt;
    }
    return j.get<int64_t>();
}

std::optional<std::string> JsonChecker::text(const engine::Json& j, const std::string& place,
                                             const std::string& expected) {
    if (!j.is_string()) {
        fail(place, expected);
        return std::nullopt;
    }
    return j.get<std::string>();
}

engine::Json ReadJsonText(const std::string& text, const std::string& displayName, std::string& error) {
    std::string jsonError;
    engine::Json j = engine::ParseJsonText(text, jsonError);
    // Written on success too, as an empty text, so callers can test `error` even if it held an
    // older message.
    error = jsonError.empty() ? std::string() : displayName + ": " + jsonError;
    return j;
}

engine::Json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName, std::string& error) {
    // Binary mode hands the parser the file's bytes without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = displayName + ": cannot read the file";
        // Discarded differs from null, which a readable file may validly contain.
        return engine::Json(engine::Json::value_t::discarded);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ReadJsonText(text.str(), displayName, error);
}

}  // namespace native
