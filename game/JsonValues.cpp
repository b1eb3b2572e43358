/*
 * Turns preference values and floats into JSON values, and JSON into one-line text, with
 * PrefValueJson passing floats through FloatJson.
 */
#include "game/JsonValues.h"

#include "engine/core/Math.h"
#include "engine/json/Json.h"

#include <cmath>

engine::Json FloatJson(double value) {
    if (!std::isfinite(value)) return engine::FormatDefault(value);  // JSON has no infinities: say it in words
    // Narrowing to float comes first, so the text is that of the stored float and not of the wider
    // double.
    return std::stod(engine::FormatDefault(static_cast<float>(value)));
}

std::string DumpJson(const engine::Json& value) {
    return value.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

const char* PrefTypeName(engine::PrefType type) {
    switch (type) {
        case engine::PrefType::Int: return "int";
        case engine::PrefType::Float: return "float";
        case engine::PrefType::Text: return "text";
    }
    // Reached only by a value outside the three enumerators.
    return "int";
}

engine::Json PrefValueJson(const engine::PrefEntry& p) {
    switch (p.type) {
        case engine::PrefType::Int: return p.intValue;
        case engine::PrefType::Float: return FloatJson(p.floatValue);
        case engine::PrefType::Text: return p.text;
    }
    return nullptr;
}
